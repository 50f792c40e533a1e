// The two pad-map dialogs show each of their texts whole, for every pair of
// models the conversion offers a pad map for and every pad layout Paste
// Special shows: the instruction, the headings, every pad and every choice
// (clear of the pop-up marker), the buttons and the check box.

#include "PasteSpecialKit.h"
#include "dialogs/PasteSpecial.h"
#include "dialogs/wndConvertKits.h"
#include "kits/drumUtilities.h"
#include "support/ScriptedPrompts.h"
#include "support/TextFits.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// A clipboard kit whose instruments have the shipped lists' longest names.
class LongNamesKit : public PasteSpecialKit {
public:
    using PasteSpecialKit::PasteSpecialKit;
    QString getPadInstrName(qint64 pad, bool head) override
    {
        return QStringLiteral("Instrument %1").arg(head ? 1000 + pad : 2000 - pad);
    }
};

// With PELORIAN_SHOT_DIR set, the dialog is grabbed to a PNG there.
void grab(QWidget& dialog, const QString& shot)
{
    const QString dir = qEnvironmentVariable("PELORIAN_SHOT_DIR");
    if (!dir.isEmpty())
        dialog.grab().save(QDir(dir).filePath(shot + QStringLiteral(".png")));
}

} // namespace

TEST(DialogTexts, ConversionPadMapShowsEveryTextWhole)
{
    const char* pairs[][2] = {{"TD-20", "TD-12"}, {"TD-12", "TD-20"},    {"TD-12", "TD-20EXP"},
                              {"TD-20", "TD-20EXP"}, {"TD-6", "TD-8"}, {"TD-8", "TD-6"}};
    for (const auto& pair : pairs) {
        const QString from = QLatin1String(pair[0]), to = QLatin1String(pair[1]);
        SCOPED_TRACE((from + QStringLiteral(" to ") + to).toStdString());
        drumUtilities::resetState();
        ScriptedPrompts prompts;
        wndConvertKits dialog(&prompts);
        const drumUtilities::PadMapRequest request{from, to, drumUtilities::padNameList(from),
                                                   drumUtilities::padNameList(to)};
        QVector<qint64> map;
        for (int d = 0; d < request.toModuleInstruments.size(); ++d)
            map << d % request.fromModuleInstruments.size();
        bool erase = false;
        dialog.setup(request, &map, &erase);
        dialog.show();
        QApplication::processEvents();
        const QStringList cut = textFits::textsCutOff(&dialog);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        grab(dialog, QStringLiteral("convert-%1-%2").arg(from, to));
    }
    drumUtilities::resetState();
}

TEST(DialogTexts, PasteSpecialShowsEveryTextWhole)
{
    for (const char* model : {"TD-20", "TD-12", "TD-6", "TD-8", "TD-9", "TD-3", "TD-50", "TD-17", "TD-10"}) {
        SCOPED_TRACE(model);
        ScriptedPrompts prompts;
        PasteSpecial dialog(&prompts);
        const QStringList pads = drumUtilities::padNameList(QLatin1String(model));
        QVector<qint64> map;
        for (int k = 0; k < 2 * pads.size(); ++k)
            map << k + 1;
        auto kit = std::make_shared<LongNamesKit>(QSet<qint64>{}, QStringLiteral("Rock Ballad"),
                                                  QStringLiteral("Big Room"));
        dialog.setup(kit, pads, map, QLatin1String(model));
        dialog.show();
        QApplication::processEvents();
        const QStringList cut = textFits::textsCutOff(&dialog);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        grab(dialog, QStringLiteral("pastespecial-%1").arg(QLatin1String(model)));
    }
}
