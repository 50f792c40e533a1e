#pragma once
// A TD-11 or TD-15 kit (the two modules share the layout): a 128-byte common
// block opening with the 12-byte name and the 14-byte comment, and eleven
// 40-byte pad records of a 20-byte head half and a 20-byte rim half. The kick
// (pad 1) and the bell (pad 10) have no rim; the kit image carries only their
// head half.

#include "kits/KitField.h"
#include "kits/drumKit.h"

class td15DrumKit : public drumKit {
public:
    static constexpr qint64 padCount = 11;
    static constexpr qsizetype commonLength = 128;
    static constexpr qsizetype halfLength = 20;
    static constexpr qsizetype recordLength = 2 * halfLength;
    static constexpr qsizetype nameLength = 12;
    static constexpr qsizetype commentLength = 14;
    static constexpr qsizetype imageLength = 528;

    td15DrumKit();

    DrumKitPtr emptyKit() const override;
    void setCommon(const QByteArray& data) override;
    void changeName(const QString& text) override;
    void changeComment(const QString& text) override;
    QByteArray toBinary() override;
    DrumKitPtr clone() override;
    QString getInstrName(qint64 pad, bool head) override;
    void swapHeadAndRim(qint64 pad) override;
    void pasteInstrument(qint64 pad, const QByteArray& record, qint64 mode) override;
    bool isChangeableRide(qint64 pad) override;
    void changeInstrument(qint64 pad, bool head, qint64 instrumentId) override;
    bool hasRim(qint64 pad) override;

    // The instrument list's displayed number of the pad's head or rim instrument.
    virtual qint64 getInstrNumber(qint64 pad, bool head);

private:
    // Instrument ID of the head and of the rim half, high byte first; a byte
    // past the end of a short record reads as 0 and is not written.
    static constexpr KitField instrumentIdField =
        KitField{"Instrument", KitField::Block::Pad, 3, 3 + halfLength, KitField::Encoding::U16BE, 0, 0, 65535,
                 KitField::OutOfRange::LowBits}
            .withShortData(KitField::ShortData::Bytewise);
    // The last four bytes of each half stay with the pad when an instrument
    // is pasted onto it.
    static constexpr qsizetype padBoundOffset = 16;

    // Instrument ID of a pad's head or rim; 0 for a pad outside the kit.
    qint64 instrumentId(qint64 pad, bool head) const;
    bool validPad(qint64 pad) const { return pad >= 1 && pad <= padCount; }
};
