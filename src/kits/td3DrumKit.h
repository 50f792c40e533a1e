#pragma once
// A kit of the TD-3: a 10-byte common block (ambience, then the pan of pads
// 1-9) and nine 8-byte pad records (head: instrument, volume, MIDI note as two
// nibbles; the rim the same in bytes 5-8). The module's kit data carries no
// name: a kit is named after its kit number, and the program's own SysEx
// files carry the name in a second message under status F4.
//
// Everything a TD-3 kit sends travels as SysEx data, so the setters never
// store a byte above 7Fh: they refuse or limit such values.

#include "kits/drumKit.h"
#include "kits/KitField.h"

#include <QString>

class td3DrumKit : public drumKit {
public:
    static constexpr qint64 padCount = 9;
    static constexpr qint64 commonLength = 10;
    static constexpr qint64 halfLength = 4;
    static constexpr qint64 nameLength = 16;
    // Data bytes of the kit message: common block, nine heads, five rims.
    static constexpr qint64 kitMessageLength = 66;

    // The data bytes of packet `packet`: the kit message (0), then this
    // program's own name message (1); a kit carries no other packet.
    static constexpr PacketLength sysexPacketLength(qint64 packet)
    {
        return packet == 0 ? PacketLength{kitMessageLength, kitMessageLength}
            : packet == 1  ? PacketLength{nameLength, nameLength}
                           : PacketLength{};
    }

    td3DrumKit();

    DrumKitPtr emptyKit() const override;

    // Message 0: kit-number byte, the kit message's data, F7.
    // Message 1: the name message's data, F7.
    void addSysex(qint64 part, const QByteArray& message) override;
    // Kit-number byte followed by the common block; the number names the kit.
    void setCommon(const QByteArray& data) override;
    // The kit message's data followed by F7.
    QByteArray toSysex() override;
    void changeName(const QString& text) override;
    // The kit message's data bytes.
    QByteArray toBinary() override;
    DrumKitPtr clone() override;
    QString getInstrName(qint64 pad, bool head) override;
    void swapHeadAndRim(qint64 pad) override;
    // Mode 0 both halves, 1 head, 2 rim: instrument and volume are taken, the
    // destination's MIDI notes stay.
    void pasteInstrument(qint64 pad, const QByteArray& record, qint64 mode) override;
    bool isChangeableRide(qint64 pad) override;
    void changeInstrument(qint64 pad, bool head, qint64 instrumentId) override;
    // The name message's data (the 16-character name) followed by F7.
    QByteArray toSysexExtra() override;
    bool hasRim(qint64 pad) override;
    void pasteSpecial(const DrumKitPtr& source, const QVector<qint64>& codes) override;
    bool supportsPasteSpecial() override;

    // The name the module gives kit `number`: a preset name (1-32),
    // "User Kit" (101) or "Untitled #" and the number's last two digits.
    static QString kitNameForNumber(qint64 number);

    // --- parameters as data -----------------------------------------------
    enum class PadParam { Instrument, Volume, MidiNote, Count };
    // Head and rim positions in the pad record (the rim's are 4 bytes on).
    static const KitField& padField(PadParam param);
    // Common byte 1.
    static const KitField& ambienceField();
    // Pan of pad 1 (common byte 2); pad p sits p - 1 bytes on.
    static const KitField& panField();

    // A pad outside 1..9 reads as 0 and is never written.
    qint64 padValue(qint64 pad, bool head, PadParam param) const;
    void setPadValue(qint64 pad, bool head, PadParam param, qint64 value);

    qint64 getInstrIndex(qint64 pad, bool head) const { return padValue(pad, head, PadParam::Instrument); }
    qint64 getInstrVolume(qint64 pad, bool head) const { return padValue(pad, head, PadParam::Volume); }
    // Values outside 0-127 change nothing.
    void setInstrVolume(qint64 pad, bool head, qint64 v) { setPadValue(pad, head, PadParam::Volume, v); }
    qint64 getMidiNote(qint64 pad, bool head) const { return padValue(pad, head, PadParam::MidiNote); }
    // Limited to 0-127.
    void setMidiNote(qint64 pad, bool head, qint64 note) { setPadValue(pad, head, PadParam::MidiNote, note); }

    // Pan code 0-30 of a pad as text: "L15".."L1", "Center", "R1".."R15";
    // empty for a pad outside 1..9.
    QString getInstrPanning(qint64 pad) const;
    qint64 getPanCode(qint64 pad) const;
    // Code 0 = L15, 15 = centre, 30 = R15; codes outside 0-127 change nothing.
    void setInstrPanning(qint64 pad, qint64 code);

    // Ambience type 0-14; a stored value above 14 reads as 14.
    qint64 getKitAmbience() const;
    // Values outside 0-14 change nothing.
    void setKitAmbience(qint64 value);

private:
    bool validPad(qint64 pad) const { return pad >= 1 && pad <= instrumentCount(); }
};
