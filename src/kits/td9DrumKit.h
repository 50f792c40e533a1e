#pragma once
// A kit of the TD-9 or TD-9v2: a 76-byte common block (name in bytes 1-8,
// subtitle in bytes 9-24, kit settings from byte 25) and eleven 96-byte pad
// records, head half in bytes 1-48 and rim half in bytes 49-96. These kits
// live in .td9 backups only; they have no SysEx form.

#include "kits/drumKit.h"
#include "kits/KitField.h"

#include <QString>

class td9DrumKit : public drumKit {
public:
    static constexpr qint64 padCount = 11;
    static constexpr qint64 commonLength = 76;
    static constexpr qint64 halfLength = 48;
    static constexpr qint64 nameLength = 8;
    static constexpr qint64 commentLength = 16;

    td9DrumKit();

    DrumKitPtr emptyKit() const override;

    // --- kit operations ---------------------------------------------------
    void setCommon(const QByteArray& data) override;
    void changeName(const QString& text) override;
    // Common block, then each stored pad record; pads without rim give their
    // head half only. 1036 bytes for a complete kit.
    QByteArray toBinary() override;
    DrumKitPtr clone() override;
    QString getInstrName(qint64 pad, bool head) override;
    void swapHeadAndRim(qint64 pad) override;
    // Mode 0 whole pad, 1 head only, 2 rim only; a pasted half keeps the
    // destination's bytes 15-16 (the MIDI note among them).
    void pasteInstrument(qint64 pad, const QByteArray& record, qint64 mode) override;
    bool isChangeableRide(qint64 pad) override;
    void changeInstrument(qint64 pad, bool head, qint64 instrumentId) override;
    bool hasRim(qint64 pad) override;
    void changeComment(const QString& text) override;

    // Instrument ID of a half (bytes 3-4 or 51-52); 0 for a pad outside 1..11.
    qint64 getInstrId(qint64 pad, bool head) const;
    // Display number of the half's instrument in the instrument list.
    qint64 getInstrNumber(qint64 pad, bool head) const;

    // --- parameters as data -----------------------------------------------
    enum class PadParam {
        Volume,
        AmbienceSend,
        Tuning,
        CymbalSize,
        DecaySustain,
        Muffling,
        Pan,        // value is the position 0-30 in the pan list (stored as position - 15)
        FixedHiHat,
        MidiNote,
        Count
    };
    enum class CommonParam {
        MasterVolume,
        HHPedalVolume,
        XStickVolume,
        XStickThreshold,
        XStickSwitch,
        RoomType,
        RoomSize,
        WallType,
        MicPosition,
        RoomShape,
        StudioLevel,
        EQSwitch,
        EQLoFreq,
        EQLoGain,
        EQHiFreq,
        EQHiGain,
        HHClosedBowNote,
        HHClosedEdgeNote,
        HHPedalNote,
        XStickNote,
        Count
    };
    // Pad fields give the head position; the rim field sits halfLength bytes on.
    static const KitField& padField(PadParam param);
    static const KitField& commonField(CommonParam param);

    // A pad outside 1..11 reads as a record of zero bytes and is never written.
    qint64 padValue(qint64 pad, bool head, PadParam param) const;
    void setPadValue(qint64 pad, bool head, PadParam param, qint64 value);
    qint64 commonValue(CommonParam param) const;
    void setCommonValue(CommonParam param, qint64 value);

    // Instrument class of a half, from its instrument's display number:
    // 1 kick (and unknown), 2 snare, 3 tom, 4 hi-hat, 5 cymbal, 0 other.
    qint64 getCOSMType(qint64 pad, bool head) const;
    static qint64 cosmTypeForNumber(qint64 displayNumber);

    // --- pad parameters ---------------------------------------------------
    qint64 getInstrVolume(qint64 pad, bool head) const { return padValue(pad, head, PadParam::Volume); }
    void setInstrVolume(qint64 pad, bool head, qint64 v) { setPadValue(pad, head, PadParam::Volume, v); }
    qint64 getInstrAmbSend(qint64 pad, bool head) const { return padValue(pad, head, PadParam::AmbienceSend); }
    void setInstrAmbSend(qint64 pad, bool head, qint64 v) { setPadValue(pad, head, PadParam::AmbienceSend, v); }
    qint64 getInstrTuning(qint64 pad, bool head) const { return padValue(pad, head, PadParam::Tuning); }
    void setInstrTuning(qint64 pad, bool head, qint64 v) { setPadValue(pad, head, PadParam::Tuning, v); }
    qint64 getCymbalSize(qint64 pad, bool head) const { return padValue(pad, head, PadParam::CymbalSize); }
    void setCymbalSize(qint64 pad, bool head, qint64 v) { setPadValue(pad, head, PadParam::CymbalSize, v); }
    qint64 getDecay_Sustain(qint64 pad, bool head) const { return padValue(pad, head, PadParam::DecaySustain); }
    void setDecay_Sustain(qint64 pad, bool head, qint64 v) { setPadValue(pad, head, PadParam::DecaySustain, v); }
    qint64 getInstrMuffling(qint64 pad, bool head) const { return padValue(pad, head, PadParam::Muffling); }
    void setInstrMuffling(qint64 pad, bool head, qint64 v) { setPadValue(pad, head, PadParam::Muffling, v); }
    qint64 getFixedHiHat(qint64 pad, bool head) const { return padValue(pad, head, PadParam::FixedHiHat); }
    void setFixedHiHat(qint64 pad, bool head, qint64 v) { setPadValue(pad, head, PadParam::FixedHiHat, v); }
    qint64 getMidiNote(qint64 pad, bool head) const { return padValue(pad, head, PadParam::MidiNote); }
    void setMIDINote(qint64 pad, bool head, qint64 v) { setPadValue(pad, head, PadParam::MidiNote, v); }
    // "L15".."L1", "Center", "R1".."R15" (and beyond, as stored).
    QString getInstrPanning(qint64 pad, bool head) const;
    // Takes the position 0-30 in the pan list.
    void setInstrPanning(qint64 pad, bool head, qint64 v) { setPadValue(pad, head, PadParam::Pan, v); }

    // --- kit-common parameters --------------------------------------------
    qint64 getMasterVolume() const { return commonValue(CommonParam::MasterVolume); }
    void setMasterVolume(qint64 v) { setCommonValue(CommonParam::MasterVolume, v); }
    qint64 getHHPedalVolume() const { return commonValue(CommonParam::HHPedalVolume); }
    void setHHPedalVolume(qint64 v) { setCommonValue(CommonParam::HHPedalVolume, v); }
    qint64 getXStickVol() const { return commonValue(CommonParam::XStickVolume); }
    void setXStickVol(qint64 v) { setCommonValue(CommonParam::XStickVolume, v); }
    qint64 getXStickThresh() const { return commonValue(CommonParam::XStickThreshold); }
    void setXStickThresh(qint64 v) { setCommonValue(CommonParam::XStickThreshold, v); }
    qint64 getXStickSwitch() const { return commonValue(CommonParam::XStickSwitch); }
    void setXStickSwitch(qint64 v) { setCommonValue(CommonParam::XStickSwitch, v); }
    qint64 getRoomType() const { return commonValue(CommonParam::RoomType); }
    void setRoomType(qint64 v) { setCommonValue(CommonParam::RoomType, v); }
    qint64 getRoomSize() const { return commonValue(CommonParam::RoomSize); }
    void setRoomSize(qint64 v) { setCommonValue(CommonParam::RoomSize, v); }
    qint64 getWallType() const { return commonValue(CommonParam::WallType); }
    void setWallType(qint64 v) { setCommonValue(CommonParam::WallType, v); }
    qint64 getMicPosition() const { return commonValue(CommonParam::MicPosition); }
    void setMicPosition(qint64 v) { setCommonValue(CommonParam::MicPosition, v); }
    qint64 getRoomShape() const { return commonValue(CommonParam::RoomShape); }
    void setRoomShape(qint64 v) { setCommonValue(CommonParam::RoomShape, v); }
    qint64 getStudioLevel() const { return commonValue(CommonParam::StudioLevel); }
    void setStudioLevel(qint64 v) { setCommonValue(CommonParam::StudioLevel, v); }
    qint64 getEQSwitch() const { return commonValue(CommonParam::EQSwitch); }
    void setEQSwitch(qint64 v) { setCommonValue(CommonParam::EQSwitch, v); }
    qint64 getEQLoFreq() const { return commonValue(CommonParam::EQLoFreq); }
    void setEQLoFreq(qint64 v) { setCommonValue(CommonParam::EQLoFreq, v); }
    qint64 getEQLoGain() const { return commonValue(CommonParam::EQLoGain); }
    void setEQLoGain(qint64 v) { setCommonValue(CommonParam::EQLoGain, v); }
    qint64 getEQHiFreq() const { return commonValue(CommonParam::EQHiFreq); }
    void setEQHiFreq(qint64 v) { setCommonValue(CommonParam::EQHiFreq, v); }
    qint64 getEQHiGain() const { return commonValue(CommonParam::EQHiGain); }
    void setEQHiGain(qint64 v) { setCommonValue(CommonParam::EQHiGain, v); }
    qint64 getHHClosedBowNote() const { return commonValue(CommonParam::HHClosedBowNote); }
    void setHHClosedBowNote(qint64 v) { setCommonValue(CommonParam::HHClosedBowNote, v); }
    qint64 getHHClosedEdgeNote() const { return commonValue(CommonParam::HHClosedEdgeNote); }
    void setHHClosedEdgeNote(qint64 v) { setCommonValue(CommonParam::HHClosedEdgeNote, v); }
    qint64 getHHPedalNote() const { return commonValue(CommonParam::HHPedalNote); }
    void setHHPedalNote(qint64 v) { setCommonValue(CommonParam::HHPedalNote, v); }
    qint64 getXStickNote() const { return commonValue(CommonParam::XStickNote); }
    void setXStickNote(qint64 v) { setCommonValue(CommonParam::XStickNote, v); }

private:
    bool validPad(qint64 pad) const { return pad >= 1 && pad <= instrumentCount(); }
    // kitCommon rebuilt as name + comment + the block from byte 25 on.
    void rebuildNameAndComment();
};
