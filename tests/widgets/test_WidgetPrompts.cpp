// The Save dialog knows the extension it will add to a name typed without
// one, so its own question about replacing a file sees the real name.

#include "widgets/WidgetPrompts.h"
#include "kits/FileTypes.h"

#include <QComboBox>
#include <QFileDialog>
#include <QTest>
#include <gtest/gtest.h>

TEST(SaveDialog, SuffixOfAFilterEntry)
{
    const struct {
        QString filter;
        const char* suffix;
    } cases[] = {
        {FileTypes::Td0().filter(), "td0"},
        {FileTypes::syx().filter(), "syx"},
        {QStringLiteral("TD-20 Files (*.td0 *.TD0 *.syx *.SYX)"), "td0"},
        {QStringLiteral("All Files (*)"), ""},
        {QStringLiteral("No patterns"), ""},
        {QString(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidgetPrompts::suffixOfFilter(c.filter), QLatin1String(c.suffix)) << qPrintable(c.filter);
}

TEST(SaveDialog, DefaultSuffixFollowsTheChosenFilter)
{
    const QString filter = FileTypes::syx().filter() + QStringLiteral(";;") + FileTypes::Td0().filter();
    QFileDialog dialog(nullptr, QString(), QString(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    WidgetPrompts::followChosenFilter(dialog);
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("syx"));
    // The user picks the backup type in the dialog's type pop-up, then the
    // dump type again.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    QTest::keyClick(types, Qt::Key_Down);
    EXPECT_EQ(dialog.selectedNameFilter(), FileTypes::Td0().filter());
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("td0"));
    QTest::keyClick(types, Qt::Key_Up);
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("syx"));
}
