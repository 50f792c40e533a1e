// Every model's shipped blank kit loads into its kit class, and every
// instrument it holds has a name in that model's instrument list.

#include "backup/BackupLayouts.h"
#include "backup/Resources.h"
#include "backup/TD0SetupInfo.h"
#include "kits/drumUtilities.h"

#include <gtest/gtest.h>

TEST(ShippedBlankKits, LoadIntoTheirClassesWithNamedInstruments)
{
    Resources::setFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
    const char* withBlank[] = {"TD-50", "TD-30", "TD-20EXP", "TD-20", "TD-17", "TD-15", "TD-12",
                               "TD-11", "TD-9", "TD-9v2", "TD-8", "TD-6", "TD-3"};
    for (const char* model : withBlank) {
        drumUtilities::resetState();
        drumUtilities::setSelectedModel(model);
        const QString xml = Resources::instrumentListXml(model);
        ASSERT_FALSE(xml.isEmpty()) << model;
        drumUtilities::initInstruments(xml);
        DrumKitPtr kit = Resources::newBlankKit(model);
        ASSERT_NE(kit, nullptr) << model;
        EXPECT_EQ(kit->getName(), model == QString("TD-3") ? "User Kit" : "New Kit") << model;
        EXPECT_FALSE(kit->toBinary().isEmpty()) << model;
        for (qint64 pad = 1; pad <= kit->instrumentCount(); ++pad) {
            EXPECT_NE(kit->getInstrName(pad, true), "Invalid") << model << " pad " << pad;
            if (kit->hasRim(pad)) {
                EXPECT_NE(kit->getInstrName(pad, false), "Invalid") << model << " rim " << pad;
            }
        }
    }
    for (const char* model : {"TD-10", "TD-10EXP", "TD-25"}) {
        EXPECT_TRUE(Resources::blankKit(model).isEmpty()) << model;
        EXPECT_FALSE(Resources::instrumentListXml(model).isEmpty()) << model;
    }
    drumUtilities::resetState();
}

// The shipped blank kit of every model with backups fits its backup layout,
// so a backup read while the model is selected gets blank kits in every slot.
TEST(ShippedBlankKits, FillTheSlotsOfTheirBackups)
{
    Resources::setFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
    for (const char* model : {"TD-50", "TD-30", "TD-20EXP", "TD-20", "TD-17", "TD-15", "TD-11", "TD-9", "TD-9v2"}) {
        SCOPED_TRACE(model);
        drumUtilities::resetState();
        drumUtilities::setSelectedModel(model);
        DrumKitPtr blank = Resources::newBlankKit(model);
        ASSERT_NE(blank, nullptr);
        const QByteArray version = QByteArray(model) == "TD-20EXP" ? "2.00" : "1.00";
        const BackupLayouts::Layout& layout = *BackupLayouts::forModel(model, QByteArray(12, ' ') + version);
        QByteArray file(layout.kitStart() + layout.slotsLength() + layout.extraAfterSlots + 20000, '\x55');
        file.replace(12, 4, version);
        TD0SetupInfo s;
        ASSERT_TRUE(s.readBackup(model, file, blank));
        const QByteArray image = blank->toBinary();
        ASSERT_EQ(image.size(), layout.kitLength);
        for (qint64 n : {qint64(1), layout.kitCount}) {
            QByteArray slot = s.drumKits.mid(layout.commonOffset(n), layout.kitCommon);
            if (layout.split())
                slot += s.drumKits.mid(layout.restOffset(n), layout.kitLength - layout.kitCommon);
            EXPECT_EQ(slot, image) << "slot " << n;
        }
    }
    drumUtilities::resetState();
}
