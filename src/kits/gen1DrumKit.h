#pragma once
// Kits of the TD-6, TD-8, TD-10 and TD-10EXP, kept as the module sends them:
// one common block and one record per pad, each the data of one DT1 message
// followed by a single F7. The kit does not know its module: every operation
// that depends on the layout asks drumUtilities::selectedModel() at the time
// of the call (the lists are cleared whenever the selection changes).
//
// TD-6/TD-8 pad record: head half bytes 1-19, rim half 20-38, tail from 39
// (pan; on the TD-8 shell depth, head type, muffling, strainer at 40-43).
// TD-10 pad record: head half 1-15, rim half 16-30, tail from 31.

#include "kits/drumKit.h"
#include "kits/gen1Fields.h"

#include <limits>

class gen1DrumKit : public drumKit {
public:
    gen1DrumKit();

    DrumKitPtr emptyKit() const override;

    // --- record and SysEx form ------------------------------------------------
    // A kit travels as the common block (packet 0) and one record per pad
    // (packet n for pad n).
    static constexpr int kSysexPackets = 1 + 12;
    // Data bytes of the TD-6 and TD-8 blocks: the TD-8's trigger block is
    // 2Bh bytes, and the TD-6 record has the same length.
    static constexpr qsizetype kCommonLength = 25;
    static constexpr qsizetype kRecordLength = 43;
    static constexpr qsizetype kNameLength = 8;       // the common block's first bytes
    static constexpr qsizetype kTD6HalfLength = 19;   // a pad half, TD-6 and TD-8
    static constexpr qsizetype kTD10HalfLength = 15;
    // The data bytes of packet `packet`. `lengthsKnown`: the TD-6 and TD-8,
    // whose blocks are exactly the lengths above. No document gives the
    // TD-10's: its packets need only hold what the kit reads of them (the
    // 8-byte name, a pad's two 15-byte halves).
    static constexpr PacketLength sysexPacketLength(bool lengthsKnown, qint64 packet)
    {
        if (packet < 0 || packet >= kSysexPackets)
            return {};
        if (lengthsKnown)
            return packet == 0 ? PacketLength{kCommonLength, kCommonLength} : PacketLength{kRecordLength, kRecordLength};
        constexpr qsizetype unbounded = std::numeric_limits<qsizetype>::max();
        return packet == 0 ? PacketLength{kNameLength, unbounded} : PacketLength{2 * kTD10HalfLength, unbounded};
    }

    void addSysex(qint64 part, const QByteArray& data) override;
    void setCommon(const QByteArray& data) override;
    QByteArray toSysex() override;
    // The common block as part 0 and each pad's record as its own part; an
    // empty one is left out.
    SysexRendering sysexRendering() override;
    void changeName(const QString& newName) override;
    QByteArray toBinary() override;
    QString getInstrName(qint64 pad, bool head) override;
    // The instrument ID on a pad's head or rim; 0 outside the pads.
    qint64 getInstrId(qint64 pad, bool head);
    void changeInstrument(qint64 pad, bool head, qint64 instrumentId) override;

    // --- pad operations ---------------------------------------------------------
    void erasePattern(qint64 pad) override;
    void swapHeadAndRim(qint64 pad) override;
    void pasteInstrument(qint64 pad, const QByteArray& source, qint64 mode) override;
    bool isChangeableRide(qint64 pad) override;
    void changeRideBell(qint64 pad) override;
    bool hasRim(qint64 pad) override;
    void pasteSpecial(const DrumKitPtr& source, const QVector<qint64>& codes) override;
    bool supportsPasteSpecial() override;

    // The 4-byte nibble field of a number 0..4095: 0, then bits 8-11, 4-7, 0-3.
    static QByteArray packNibbles(qint64 value);
    // The number in a nibble field (byte 1 and the high bits are ignored); a
    // field shorter than 4 bytes reads as 0.
    static qint64 unpackNibbles(const QByteArray& field);
    // The partner sound (counted from 1) of a ride bow or bell; 0 for a
    // number that has none.
    static qint64 rideBellPartner(qint64 instrument);

    // --- parameters through the field table -----------------------------------------
    // A field is honoured when the selected model keeps it and, on a pad,
    // the pad is 1..12. A getter answers 0 - offset otherwise; a setter
    // changes nothing. Bytes a block is too short for read as 0 and are never
    // written.
    qint64 getPadField(gen1Fields::Id id, qint64 pad, bool head) const;
    void setPadField(gen1Fields::Id id, qint64 pad, bool head, qint64 value);
    qint64 getCommonField(gen1Fields::Id id) const;
    void setCommonField(gen1Fields::Id id, qint64 value);
    bool honours(gen1Fields::Id id) const;

    // --- pad parameters (TD-6 and TD-8) ---------------------------------------------
    qint64 getDecay(qint64 pad, bool head) const { return getPadField(gen1Fields::Id::Decay, pad, head); }
    qint64 getPitch(qint64 pad, bool head) const { return getPadField(gen1Fields::Id::Pitch, pad, head); }
    void setDecay(qint64 pad, bool head, qint64 v) { setPadField(gen1Fields::Id::Decay, pad, head, v); }
    void setPitch(qint64 pad, bool head, qint64 v) { setPadField(gen1Fields::Id::Pitch, pad, head, v); }
    void setInstrPanning(qint64 pad, qint64 code) { setPadField(gen1Fields::Id::Pan, pad, true, code); }
    // "L15".."L1", "CNTR", "R1".."R15", "RAND", "ALT"; empty when not honoured.
    QString getInstrPanning(qint64 pad) const;
    qint64 getLevel(qint64 pad, bool head) const { return getPadField(gen1Fields::Id::Level, pad, head); }
    qint64 getAmbSend(qint64 pad, bool head) const { return getPadField(gen1Fields::Id::AmbSend, pad, head); }
    void setLevel(qint64 pad, bool head, qint64 v) { setPadField(gen1Fields::Id::Level, pad, head, v); }
    void setAmbSend(qint64 pad, bool head, qint64 v) { setPadField(gen1Fields::Id::AmbSend, pad, head, v); }

    qint64 getPadPatternNumber(qint64 pad, bool head) const { return getPadField(gen1Fields::Id::PadPatternNumber, pad, head); }
    qint64 getMIDIGateTime(qint64 pad, bool head) const { return getPadField(gen1Fields::Id::MIDIGateTime, pad, head); }
    qint64 getMIDINote(qint64 pad, bool head) const { return getPadField(gen1Fields::Id::MIDINote, pad, head); }
    qint64 getPadPatternVelocity(qint64 pad, bool head) const { return getPadField(gen1Fields::Id::PadPatternVelocity, pad, head); }
    qint64 getPitchControl(qint64 pad, bool head) const { return getPadField(gen1Fields::Id::PitchControl, pad, head); }
    void setPitchControl(qint64 pad, bool head, qint64 v) { setPadField(gen1Fields::Id::PitchControl, pad, head, v); }
    void setPadPatternVelocity(qint64 pad, bool head, qint64 v) { setPadField(gen1Fields::Id::PadPatternVelocity, pad, head, v); }
    void setPadPatternNumber(qint64 pad, bool head, qint64 v) { setPadField(gen1Fields::Id::PadPatternNumber, pad, head, v); }
    void setMIDINote(qint64 pad, bool head, qint64 v) { setPadField(gen1Fields::Id::MIDINote, pad, head, v); }
    void setMIDIGateTime(qint64 pad, bool head, qint64 v) { setPadField(gen1Fields::Id::MIDIGateTime, pad, head, v); }

    // --- kit-common parameters (TD-6 and TD-8; frequencies and brush TD-8 only) ---
    // Studio number: 0 ambience off, else the studio type counted from 1
    // (the TD-8 has one type more than the TD-6, at code 0).
    qint64 getStudio() const;
    void setStudio(qint64 number);
    qint64 getWallType() const { return getCommonField(gen1Fields::Id::WallType); }
    qint64 getRoomSize() const { return getCommonField(gen1Fields::Id::RoomSize); }
    qint64 getAmbLevel() const { return getCommonField(gen1Fields::Id::StudioLevel); }
    qint64 getMasterVolume() const { return getCommonField(gen1Fields::Id::MasterVolume); }
    qint64 getHHPedalVolume() const { return getCommonField(gen1Fields::Id::HHPedalVolume); }
    qint64 getEQSwitch() const { return getCommonField(gen1Fields::Id::EQSwitch); }
    qint64 getEQLoGain() const { return getCommonField(gen1Fields::Id::EQLoGain); }
    qint64 getEQHiGain() const { return getCommonField(gen1Fields::Id::EQHiGain); }
    qint64 getPedalPitch() const { return getCommonField(gen1Fields::Id::PedalPitch); }
    void setEQSwitch(qint64 v) { setCommonField(gen1Fields::Id::EQSwitch, v); }
    void setRoomSize(qint64 v) { setCommonField(gen1Fields::Id::RoomSize, v); }
    void setWallType(qint64 v) { setCommonField(gen1Fields::Id::WallType, v); }
    void setStudioLevel(qint64 v) { setCommonField(gen1Fields::Id::StudioLevel, v); }
    void setEQLoGain(qint64 v) { setCommonField(gen1Fields::Id::EQLoGain, v); }
    void setEQHiGain(qint64 v) { setCommonField(gen1Fields::Id::EQHiGain, v); }
    void setMasterVolume(qint64 v) { setCommonField(gen1Fields::Id::MasterVolume, v); }
    void setHHPedalVolume(qint64 v) { setCommonField(gen1Fields::Id::HHPedalVolume, v); }
    void setPedalPitch(qint64 v) { setCommonField(gen1Fields::Id::PedalPitch, v); }
    bool isTD8() const;
    bool isTD6() const;
    qint64 getEQLoFreq() const { return getCommonField(gen1Fields::Id::EQLoFreq); }
    qint64 getEQHiFreq() const { return getCommonField(gen1Fields::Id::EQHiFreq); }
    qint64 getBrushSwitch() const { return getCommonField(gen1Fields::Id::BrushSwitch); }
    void setBrushSwitch(qint64 v) { setCommonField(gen1Fields::Id::BrushSwitch, v); }
    void setEQLoFreq(qint64 v) { setCommonField(gen1Fields::Id::EQLoFreq, v); }
    void setEQHiFreq(qint64 v) { setCommonField(gen1Fields::Id::EQHiFreq, v); }
    qint64 getGroupSendKit() const { return getCommonField(gen1Fields::Id::GroupSendKit); }
    qint64 getGroupSendPerc() const { return getCommonField(gen1Fields::Id::GroupSendPerc); }
    qint64 getGroupSendOther() const { return getCommonField(gen1Fields::Id::GroupSendOther); }
    void setGroupSendKit(qint64 v) { setCommonField(gen1Fields::Id::GroupSendKit, v); }
    void setGroupSendPerc(qint64 v) { setCommonField(gen1Fields::Id::GroupSendPerc, v); }
    void setGroupSendOther(qint64 v) { setCommonField(gen1Fields::Id::GroupSendOther, v); }

    // --- TD-8 COSM settings, one set per pad --------------------------------------
    // 1 kick, 2 snare, 3 tom, 0 other, from the head instrument; 0 off the TD-8.
    qint64 getCOSMType(qint64 pad) const;
    qint64 getShellDepth(qint64 pad) const { return getPadField(gen1Fields::Id::ShellDepth, pad, true); }
    qint64 getHeadType(qint64 pad) const { return getPadField(gen1Fields::Id::HeadType, pad, true); }
    qint64 getMuffling(qint64 pad) const { return getPadField(gen1Fields::Id::Muffling, pad, true); }
    qint64 getStrainer(qint64 pad) const { return getPadField(gen1Fields::Id::Strainer, pad, true); }
    void setShellDepth(qint64 pad, qint64 v) { setPadField(gen1Fields::Id::ShellDepth, pad, true, v); }
    void setHeadType(qint64 pad, qint64 v) { setPadField(gen1Fields::Id::HeadType, pad, true, v); }
    void setMuffling(qint64 pad, qint64 v) { setPadField(gen1Fields::Id::Muffling, pad, true, v); }
    void setStrainer(qint64 pad, qint64 v) { setPadField(gen1Fields::Id::Strainer, pad, true, v); }

private:
    // Length of one pad half in the selected model's layout (19 or 15).
    static qsizetype halfLength();
    static bool isSixOrEight();
    bool validPad(qint64 pad) const { return pad >= 1 && pad <= instrumentCount(); }
};
