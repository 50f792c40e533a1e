#pragma once
// The kits of the TD-50 and the TD-17: one design in two sizes. A kit is a
// common block (name, comment, the module's other settings), one record per
// trigger zone with a main and a sub instrument layer, and one pad-data record
// per pad. In the kit image the zone records are stored field-major (field 1
// of every zone, then field 2 of every zone, ...), followed by the pad data.
//
// Every pad owns a run of consecutive zones: the kick one, the ride three,
// every other pad two. A pad's head zone is its first, its rim zone its last.

#include "kits/KitField.h"
#include "kits/drumKit.h"

#include <array>

class zoneLayerDrumKit : public drumKit {
public:
    // The sizes and positions that tell the two models apart.
    struct Layout {
        qint64 zoneCount;
        qint64 padCount;
        qint64 ridePad;                     // the pad with three zones
        qsizetype commonLength;
        qsizetype padDataLength;
        std::array<qsizetype, 5> fieldLength;   // zone, main, sub, main ext., sub ext.
        qint64 subSwitchPos;                // 1-based in the zone record
        bool pasteSpecialCopiesPadData;

        qsizetype zoneLength() const;
        // 1-based start of field f (1..5) inside a zone record.
        qint64 fieldStart(int f) const;
        qsizetype imageLength() const;
    };

    static constexpr qsizetype nameLength = 12;
    static constexpr qsizetype commentLength = 16;

    const Layout& layout() const { return *layoutData; }

    void setCommon(const QByteArray& data) override;
    void changeName(const QString& text) override;
    void changeComment(const QString& text) override;
    QByteArray toBinary() override;
    DrumKitPtr clone() override;
    // `main` true names the main layer, false the sub layer.
    QString getInstrName(qint64 zone, bool main) override;
    void swapHeadAndRim(qint64 zone) override;
    // mode 0 the whole zone, 1 the main layer, 2 (any other) the sub layer.
    void pasteInstrument(qint64 zone, const QByteArray& record, qint64 mode) override;
    bool isChangeableRide(qint64 zone) override;
    void changeInstrument(qint64 zone, bool main, qint64 instrumentId) override;
    bool hasRim(qint64 zone) override;
    void initBlankKit(const QByteArray& resource) override;
    // Copies whole zone records through a paste map (two codes per pad: head
    // zone, rim zone; code 2q-1 the head zone of source pad q, 2q its rim zone).
    void pasteSpecial(const DrumKitPtr& source, const QVector<qint64>& codes) override;
    // Reads the zone records and pad-data records of a kit image; the layout
    // is fixed, so the two numbers are not used.
    void loadInstruments(QIODevice& stream, qint64 halfLength, qint64 count) override;
    // A pad bundle: the pad-data record followed by the pad's zone records.
    void setPadInstrument(qint64 pad, const QByteArray& data) override;
    QByteArray getPadInstrument(qint64 pad) override;
    // Main-layer name of the pad's head (true) or rim (false) zone.
    QString getPadInstrName(qint64 pad, bool head) override;

    virtual qint64 getInstrNumber(qint64 zone, bool main);
    // The layer's instrument ID, or a sample number when its sample flag is set.
    virtual qint64 getInstrIndex(qint64 zone, bool main);
    // Field 1..5 of a zone record; empty for a zone or field outside the kit.
    virtual QByteArray getFieldData(qint64 zone, int field);
    virtual bool useSubInstrument(qint64 zone);

    // Pad-zone table; 0 where there is no such zone (the kick has no rim zone).
    qint64 firstZone(qint64 pad) const;
    qint64 zoneCountOfPad(qint64 pad) const;
    qint64 headZone(qint64 pad) const { return firstZone(pad); }
    qint64 rimZone(qint64 pad) const;
    // The pad (1-based) owning a zone; 0 for a zone outside the kit.
    qint64 padOfZone(qint64 zone) const;

    // The pad-data records, pad p at element p - 1.
    QList<QByteArray> kitPadData;
    qint64 bytesWritten = 0;

protected:
    explicit zoneLayerDrumKit(const Layout& layout);

private:
    const Layout* layoutData;

    bool validZone(qint64 zone) const { return zone >= 1 && zone <= layout().zoneCount; }
    bool validPad(qint64 pad) const { return pad >= 1 && pad <= layout().padCount; }
    // A layer's instrument index (low byte first) and its sample flag.
    // Their positions depend on the layout; a byte past the end of a short
    // record reads as 0 and is not written.
    KitField indexField(bool main) const;
    KitField sampleFlagField(bool main) const;
    KitField subSwitchField() const;
    QByteArray field(const QByteArray& record, int f) const;
    // The same bytes, read in place; valid while `record` lives unchanged.
    QByteArrayView fieldView(const QByteArray& record, int f) const;
    // The zone a paste-map code names, or 0.
    qint64 zoneOfCode(qint64 code) const;
};
