// Every model's shipped blank kit loads into its kit class, every
// instrument it holds has a name in that model's instrument list, and every
// parameter lies in the range its module accepts.

#include "backup/BackupLayouts.h"
#include "backup/Resources.h"
#include "backup/TD0SetupInfo.h"
#include "kits/drumUtilities.h"
#include "kits/gen1Fields.h"
#include "kits/gen2Layout.h"
#include "kits/td3DrumKit.h"
#include "kits/td9DrumKit.h"

#include <gtest/gtest.h>

// Builds the blank kit of one module after another from the resource folder and checks it in three
// ways: by its name and instrument names, by the slots it fills when a backup is read, and by the
// values of its parameters. The selected model and the instrument list are state shared through
// drumUtilities, so the loops that build kits reset it, select their model and only then ask
// Resources for the kit. Each test also resets that state when it runs to its end. An ASSERT
// leaves the whole test at the first model that fails it, while an EXPECT lets the remaining
// checks run.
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
    // The folder is set again in each test, so a test run alone or in another order still finds
    // the resources.
    Resources::setFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
    for (const char* model : {"TD-50", "TD-30", "TD-20EXP", "TD-20", "TD-17", "TD-15", "TD-11", "TD-9", "TD-9v2"}) {
        SCOPED_TRACE(model);
        drumUtilities::resetState();
        drumUtilities::setSelectedModel(model);
        DrumKitPtr blank = Resources::newBlankKit(model);
        ASSERT_NE(blank, nullptr);
        // The version is four characters, and both uses put it at offset 12: after twelve spaces
        // in the header that picks the layout, and in the file itself. Replacing four bytes by
        // four leaves the file's length as computed.
        const QByteArray version = QByteArray(model) == "TD-20EXP" ? "2.00" : "1.00";
        const BackupLayouts::Layout& layout = *BackupLayouts::forModel(model, QByteArray(12, ' ') + version);
        // The filler 55h makes an untouched slot show: bytes kept from the file would not match
        // the blank kit's image. The length comes from the layout, with 20000 bytes to spare after
        // the slots.
        QByteArray file(layout.kitStart() + layout.slotsLength() + layout.extraAfterSlots + 20000, '\x55');
        file.replace(12, 4, version);
        TD0SetupInfo s;
        ASSERT_TRUE(s.readBackup(model, file, blank));
        const QByteArray image = blank->toBinary();
        // The slots are cut by the layout's lengths, so the comparison below means something only
        // if the image is exactly kitLength long.
        ASSERT_EQ(image.size(), layout.kitLength);
        // Slots count from 1, so this takes the first and the last; a wrong stride between slots
        // would show in the last one.
        for (qint64 n : {qint64(1), layout.kitCount}) {
            QByteArray slot = s.drumKits.mid(layout.commonOffset(n), layout.kitCommon);
            // A split layout keeps a kit's common part and its rest at separate offsets, so the
            // two are joined before comparing. Otherwise the first cut alone has to yield the
            // whole kit.
            if (layout.split())
                slot += s.drumKits.mid(layout.restOffset(n), layout.kitLength - layout.kitCommon);
            EXPECT_EQ(slot, image) << "slot " << n;
        }
    }
    drumUtilities::resetState();
}

// Every parameter of every shipped blank kit holds a value its module
// accepts: each model's field table is walked over the blank kit's blocks
// (every field the model keeps, head and rim halves, every pad).
namespace {

// Gathers out-of-range values as text instead of failing at once, so one run reports all of a
// model's faults together.
struct RangeWalk {
    QStringList faults;

    void check(const KitField& f, qint64 value, const QString& where)
    {
        // Both limits are allowed values: with a range of 0 to 3, 3 passes and 4 is recorded.
        if (value < f.editorMinimum() || value > f.editorMaximum())
            faults << QStringLiteral("%1 %2 = %3, outside %4..%5")
                          .arg(where, QLatin1String(f.name))
                          .arg(value)
                          .arg(f.editorMinimum())
                          .arg(f.editorMaximum());
    }
    // A pad field on each half that has a copy of it, for every pad.
    void pads(const KitField& f, const DrumKitPtr& kit)
    {
        for (qint64 pad = 1; pad <= kit->instrumentCount(); ++pad) {
            for (const bool head : {true, false}) {
                // A field without a copy per half is read once, through the head. The rim pass
                // depends on the field alone; hasRim is not asked here.
                if (!head && !f.perHalf())
                    continue;
                check(f, f.read(kit->getInstrument(pad), head),
                      QStringLiteral("pad %1 %2").arg(pad).arg(head ? "head" : "rim"));
            }
        }
    }
};

} // namespace

TEST(ShippedBlankKits, EveryFieldWithinItsRange)
{
    Resources::setFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
    const char* models[] = {"TD-6", "TD-8", "TD-20", "TD-20EXP", "TD-12", "TD-3", "TD-9", "TD-9v2"};
    for (const char* model : models) {
        SCOPED_TRACE(model);
        drumUtilities::resetState();
        drumUtilities::setSelectedModel(model);
        const DrumKitPtr kit = Resources::newBlankKit(model);
        ASSERT_NE(kit, nullptr);
        // A new walk for each model keeps one model's faults out of the next one's report.
        RangeWalk walk;
        const QString m = QString::fromLatin1(model);
        if (m == "TD-6" || m == "TD-8") {
            // Both models share one field table; each entry's models mask tells which of them keep
            // it, and this bit selects the entries to walk.
            const unsigned bit = m == "TD-6" ? gen1Fields::TD6 : gen1Fields::TD8;
            int kept = 0;
            for (const gen1Fields::Field* f = gen1Fields::begin(); f != gen1Fields::end(); ++f) {
                if (!(f->models & bit))
                    continue;
                ++kept;
                if (f->block == KitField::Block::Common)
                    walk.check(*f, f->read(kit->getCommon()), QStringLiteral("common"));
                else
                    walk.pads(*f, kit);
            }
            // Without this count, a mask that matched too few entries would skip fields and the
            // range check would still pass.
            EXPECT_EQ(kept, m == "TD-6" ? 24 : 31) << "fields the model keeps";
        } else if (m.startsWith("TD-20") || m == "TD-12") {
            walk.check(gen2Layout::padMasterSwitch, gen2Layout::padMasterSwitch.read(kit->getCommon()),
                       QStringLiteral("common"));
            for (const KitField& f : gen2Layout::padFields())
                walk.pads(f, kit);
        } else if (m == "TD-3") {
            // The accessors used below belong to the concrete class, hence the cast. The pointer
            // is only borrowed: kit keeps the object alive.
            auto* td3 = dynamic_cast<td3DrumKit*>(kit.get());
            ASSERT_NE(td3, nullptr);
            walk.check(td3DrumKit::ambienceField(), td3->getKitAmbience(), QStringLiteral("common"));
            for (qint64 pad = 1; pad <= td3->instrumentCount(); ++pad) {
                walk.check(td3DrumKit::panField(), td3->getPanCode(pad), QStringLiteral("pad %1").arg(pad));
                for (int p = 0; p < int(td3DrumKit::PadParam::Count); ++p) {
                    const auto param = td3DrumKit::PadParam(p);
                    for (const bool head : {true, false}) {
                        // The head is read on each pad, the rim only where the kit says there is
                        // one.
                        if (head || td3->hasRim(pad))
                            walk.check(td3DrumKit::padField(param), td3->padValue(pad, head, param),
                                       QStringLiteral("pad %1 %2").arg(pad).arg(head ? "head" : "rim"));
                    }
                }
            }
        } else {
            // This branch takes whatever the earlier ones leave, here TD-9 and TD-9v2. A model
            // added to the list without a branch of its own lands here too, and the assertion
            // stops it if its kit is of another class.
            auto* td9 = dynamic_cast<td9DrumKit*>(kit.get());
            ASSERT_NE(td9, nullptr);
            for (int c = 0; c < int(td9DrumKit::CommonParam::Count); ++c) {
                const auto param = td9DrumKit::CommonParam(c);
                walk.check(td9DrumKit::commonField(param), td9->commonValue(param), QStringLiteral("common"));
            }
            for (qint64 pad = 1; pad <= td9->instrumentCount(); ++pad) {
                for (int p = 0; p < int(td9DrumKit::PadParam::Count); ++p) {
                    const auto param = td9DrumKit::PadParam(p);
                    // Unlike the TD-3 branch, this reads both halves of each pad without asking
                    // hasRim, so unused rim values must be in range too.
                    for (const bool head : {true, false})
                        walk.check(td9DrumKit::padField(param), td9->padValue(pad, head, param),
                                   QStringLiteral("pad %1 %2").arg(pad).arg(head ? "head" : "rim"));
                }
            }
        }
        EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join(QLatin1Char('\n')).toStdString();
    }
    drumUtilities::resetState();
}
