#pragma once
// A TD-30 kit: a 228-byte common block opening with the 12-byte name, and
// fifteen 248-byte pad records of a 124-byte head half and a 124-byte rim half
// that carry the instrument's name and ID. Every pad has a rim; the kit has no
// comment field.

#include "kits/drumKit.h"

class TD30DrumKit : public drumKit {
public:
    static constexpr qint64 padCount = 15;
    static constexpr qsizetype commonLength = 228;
    static constexpr qsizetype halfLength = 124;
    static constexpr qsizetype recordLength = 2 * halfLength;
    static constexpr qsizetype nameLength = 12;
    static constexpr qsizetype imageLength = 3948;

    TD30DrumKit();

    DrumKitPtr emptyKit() const override;
    void setCommon(const QByteArray& data) override;
    void changeName(const QString& text) override;
    QByteArray toBinary() override;
    DrumKitPtr clone() override;
    QString getInstrName(qint64 pad, bool head) override;
    void swapHeadAndRim(qint64 pad) override;
    void pasteInstrument(qint64 pad, const QByteArray& record, qint64 mode) override;
    bool isChangeableRide(qint64 pad) override;
    void changeInstrument(qint64 pad, bool head, qint64 instrumentId) override;

    // The instrument list's displayed number of the pad's head or rim instrument.
    virtual qint64 getInstrNumber(qint64 pad, bool head);

    qint64 bytesWritten = 0;

private:
    // Per half (1-based within the half): the instrument's name. The ID and
    // its copy are fields of the table in TD30DrumKit.cpp.
    static constexpr qsizetype instrNamePos = 1;
    static constexpr qsizetype instrNameLength = 12;
    // Bytes 49-52 of each half stay with the pad through paste and swap.
    static constexpr qsizetype padBoundStart = 48;   // 0-based within a half
    static constexpr qsizetype padBoundLength = 4;

    qint64 instrumentId(qint64 pad, bool head) const;
    bool validPad(qint64 pad) const { return pad >= 1 && pad <= padCount; }
    // `source` half with the pad-bound bytes of `bound` half put in.
    static QByteArray withPadBound(const QByteArray& source, const QByteArray& bound);
};
