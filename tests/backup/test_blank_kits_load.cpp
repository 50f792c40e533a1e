// Every model's shipped blank kit loads into its kit class, and every
// instrument it holds has a name in that model's instrument list.

#include "backup/Resources.h"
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
