#pragma once
// Stand-in kits and row builders for the writer tests: a kit that renders
// fixed bytes, and the rows a kit list holds (setup row, kit rows, the child
// rows of an expanded row).

#include "backup/TD0SetupInfo.h"
#include "formats/LibraryWriter.h"
#include "kits/drumKit.h"
#include "library/KitRowModel.h"

#include <QStringList>
#include <memory>

namespace WriterTest {

// A kit whose every rendering is fixed by the test.
class StandInKit : public drumKit {
public:
    QByteArray image;        // toBinary
    QByteArray sysex;        // toSysex
    QByteArray extra;        // toSysexExtra
    QStringList heads;       // one per instrument record
    QStringList rims;        // empty text: the pad has no rim

    QByteArray toBinary() override { return image; }
    QByteArray toSysex() override { return sysex; }
    QByteArray toSysexExtra() override { return extra; }
    qint64 instrumentCount() const override { return heads.size(); }
    QString getInstrName(qint64 n, bool head) override
    {
        if (n < 1 || n > heads.size())
            return QString();
        return head ? heads[n - 1] : rims.value(n - 1);
    }
    bool hasRim(qint64 n) override { return !rims.value(n - 1).isEmpty(); }
    DrumKitPtr emptyKit() const override { return std::make_shared<StandInKit>(); }
};

inline std::shared_ptr<StandInKit> kit(const QString& name, const QByteArray& image = QByteArray(),
                                       const QString& comment = QString())
{
    auto k = std::make_shared<StandInKit>();
    k->name = name;
    k->comment = comment;
    k->image = image;
    return k;
}

// Appends a kit row: name, comment, kit number; the kit in the column-0 tag.
inline int addKitRow(KitRowModel& list, const DrumKitPtr& k, const QString& number)
{
    const int row = list.addRow({k->getName(), k->getComment(), number}, true, 0);
    CellTag tag;
    tag.kit = k;
    list.setCellTag(row, 0, tag);
    return row;
}

inline int addKitRow(KitRowModel& list, const DrumKitPtr& k, qint64 number)
{
    return addKitRow(list, k, QString::number(number));
}

// Puts a setup row at row 0.
inline void addSetupRow(KitRowModel& list, const std::shared_ptr<TD0SetupInfo>& setup)
{
    list.insertRow(0, {setup->folderName, setup->getInternalName(), QStringLiteral("TD0")}, true, 0);
    CellTag tag;
    tag.setup = setup;
    list.setCellTag(0, 1, tag);
}

// Inserts `count` child rows (pad rows or setup item rows) under `row`, as
// expanding it does.
inline void addChildRows(KitRowModel& list, int row, int count)
{
    for (int i = 0; i < count; ++i)
        list.insertRow(row + 1 + i, {QStringLiteral("child"), QString(), QString()}, false, 1);
}

inline LibraryWriter::WriterContext context(const QString& model, int maxKits = 100)
{
    LibraryWriter::WriterContext c;
    c.model = model;
    c.maxKitCount = maxKits;
    return c;
}

} // namespace WriterTest
