// A pop-up of very many entries opens its menu reading only the entries it
// draws, under the Fusion style and the plain Windows one, and the menu
// still marks the current entry and answers the keys.

#include "widgets/PopupComboBox.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// "n - Kit n" for n from 1, counting what is asked of the entries.
class CountingEntries : public QAbstractListModel {
public:
    explicit CountingEntries(int count) : m_count(count) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_count; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::SizeHintRole)
            ++reads;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QStringLiteral("%1 - Kit %1").arg(index.row() + 1);
        return QVariant();
    }
    mutable int reads = 0;

private:
    int m_count;
};

// The application's style for the life of the test, the one before after.
struct AppStyle {
    explicit AppStyle(const QString& name) : was(QApplication::style()->name())
    {
        QApplication::setStyle(QStyleFactory::create(name));
    }
    ~AppStyle() { QApplication::setStyle(QStyleFactory::create(was)); }
    QString was;
};

} // namespace

TEST(PopupComboBox, ManyEntriesOpenReadingOnlyWhatTheMenuDraws)
{
    constexpr int kEntries = 3000;
    for (const char* styleName : {"Fusion", "Windows"}) {
        SCOPED_TRACE(styleName);
        if (!QStyleFactory::keys().contains(QLatin1String(styleName), Qt::CaseInsensitive))
            continue;
        AppStyle style{QLatin1String(styleName)};
        CountingEntries entries(kEntries);
        PopupComboBox selector;
        selector.setModel(&entries);
        selector.setManyEntries();
        selector.resize(selector.fontMetrics().horizontalAdvance(QStringLiteral("30000 - WWWWWWWWWWWW")), 22);
        selector.setCurrentIndex(1500);
        selector.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&selector));

        entries.reads = 0;
        selector.showPopup();
        QApplication::processEvents();
        QAbstractItemView* menu = selector.view();
        ASSERT_TRUE(menu->isVisible());
        EXPECT_LT(entries.reads, 200) << "the menu read entries it does not draw";
        EXPECT_GE(menu->window()->width(), selector.width()) << "narrower than the pop-up";
        EXPECT_EQ(selector.count(), kEntries);
        EXPECT_EQ(menu->currentIndex().row(), 1500) << "the current entry is not marked";
        EXPECT_TRUE(menu->visualRect(menu->currentIndex()).intersects(menu->viewport()->rect()));

        // The keys pick in the open menu as ever.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(selector.currentIndex(), 1502);
        EXPECT_EQ(selector.currentText(), QStringLiteral("1503 - Kit 1503"));
        selector.showPopup();
        QTest::keyClick(menu, Qt::Key_End);
        QTest::keyClick(menu, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(selector.currentIndex(), kEntries - 1);
        selector.hidePopup();
    }
}
