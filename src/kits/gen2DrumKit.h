#pragma once
// A kit of the TD-20, TD-20EXP or TD-12: a 148-byte common block and one
// 136-byte record per pad (head layer bytes 1-68, rim layer 69-136). In SysEx
// the image travels in 7-bit groups, 112 image bytes per part; while a kit is
// assembled from its parts the image lives in `kitDataBlock`, and once it is
// full (or when something needs the kit) it is split into the common block
// and the pad records, from which everything else works.

#include "kits/drumKit.h"
#include "kits/gen2Layout.h"

#include <array>


class gen2DrumKit : public drumKit {
public:
    // "TD-20" and "TD-20EXP" (letter case ignored) give 15 pads and a
    // 2188-byte image; any other name 12 pads and 1780 bytes.
    explicit gen2DrumKit(const QString& module);

    // Decodes one packed part (index from 0) into the image; F7h bytes are
    // skipped and bytes past the image end dropped. The first part (index 0)
    // sets the name.
    // The kit is split once every image byte has been written; a part that
    // arrives twice is counted once.
    void addSysex(qint64 part, const QByteArray& data) override;
    // Stores the block as it is, takes the name from bytes 1-12 and marks the
    // kit complete.
    void setCommon(const QByteArray& data) override;
    // The image packed in 7-bit groups, F7h after each 112-byte part.
    QByteArray toSysex() override;
    // The image's parts of 112 bytes (the last may be shorter), each a
    // grouped block: the same messages toSysex() gives, packed in place.
    SysexRendering sysexRendering() override;
    // What toSysex() cuts an image of `imageSize` bytes into: the number of
    // parts, and the data bytes of part `part` (a group byte per 7 image
    // bytes or fewer: 128 for a whole part, fewer for the last; 0 past the
    // image). The reader judges a received part by the same numbers.
    static constexpr int sysexPartCount(qsizetype imageSize)
    {
        return static_cast<int>((imageSize + gen2Layout::kPartLength - 1) / gen2Layout::kPartLength);
    }
    static constexpr PacketLength sysexPartLength(qsizetype imageSize, qint64 part)
    {
        const qsizetype left = imageSize - part * gen2Layout::kPartLength;
        const qsizetype bytes = left <= 0 ? 0 : left < gen2Layout::kPartLength ? left : gen2Layout::kPartLength;
        const qsizetype packed = bytes + (bytes + kGroupBytes - 1) / kGroupBytes;
        return {packed, packed};
    }
    static constexpr qsizetype kGroupBytes = 7;   // image bytes per 7-bit group
    // Writes the name into bytes 1-12, padded with blanks or cut to 12.
    void changeName(const QString& newName) override;
    // The common block followed by every non-empty pad record.
    QByteArray toBinary() override;
    DrumKitPtr clone() override;
    QString getInstrName(qint64 pad, bool head) override;
    // Common byte 22: 1 when `on` is non-zero, else 0.
    void setPadMasterSwitch(quint8 on) override;
    // Both pad pattern numbers become 0.
    void erasePattern(qint64 pad) override;
    // Head and rim change places; bytes 25-28 and 93-96 stay.
    void swapHeadAndRim(qint64 pad) override;
    // Mode 0 whole pad, 1 head only, 2 rim only; the destination keeps its
    // bytes 25-28 and 93-96.
    void pasteInstrument(qint64 pad, const QByteArray& source, qint64 mode) override;
    bool isChangeableRide(qint64 pad) override;
    void changeInstrument(qint64 pad, bool head, qint64 instrumentId) override;
    DrumKitPtr emptyKit() const override;

    // --- pads --------------------------------------------------------------------
    qint64 getInstrNumber(qint64 pad, bool head) const;
    qint64 getPadPattern(qint64 pad, bool head) const;
    // Rewrites both pad pattern numbers for the renumbered pattern list.
    void patternRemap(qint64 pad);
    qint64 getPadCompressorType(qint64 pad, bool head) const;
    void setPadCompressorType(qint64 pad, bool head, qint64 code);
    // Writes the instrument names into the records and moves the compressor
    // codes to the TD-20EXP layout. The module type is kept.
    void convertToExpandedTD20();

    // Any pad-record field through its descriptor; a pad outside the kit
    // reads 0 and is never written.
    qint64 padField(qint64 pad, bool head, const KitField& field) const;
    void setPadField(qint64 pad, bool head, const KitField& field, qint64 value);

    // --- COSM --------------------------------------------------------------------
    // 0..11 from the layer's instrument (gen2Layout::cosmType).
    qint64 getCOSMType(qint64 pad, bool head) const;
    QString getCOSMMicPosition(qint64 pad, bool head);
    QString getCOSMBeaterType(qint64 pad, bool head);
    QString getCOSMCymbalSizzle(qint64 pad, bool head);
    QString getCOSMHHTamb(qint64 pad, bool head);
    QString getCOSMSnareBuzz(qint64 pad, bool head);
    // The choices of the parameter named by `key`, without "N/A"; "N/A" when
    // it offers none.
    QString getCOSMChoices(qint64 pad, bool head, const QString& key) const;
    // Stores the choice `value` of the parameter named by `key`.
    void setCOSMData(qint64 pad, bool head, const QString& value, const QString& key);
    // A stored head type beyond the list is repaired to "Clear".
    QString getCOSMHead(qint64 pad, bool head);
    QString getCOSMMuffling(qint64 pad, bool head);
    // A choice on kick and tom; on a snare the depth 1.0..10.0 as a number.
    QString getCOSMDepth(qint64 pad, bool head);
    QString getCOSMSnareStrainer(qint64 pad, bool head);
    QString getHeadTuning(qint64 pad, bool head) const;
    // Stores the low 16 bits (two's complement); no range check.
    void setHeadTuning(qint64 pad, bool head, qint64 value);

    bool isTD20() const;
    qint64 padCount() const { return kitInstrument.size(); }
    qsizetype imageSize() const { return kitDataBlock.size(); }

    QByteArray kitDataBlock;   // the image while assembled from SysEx
    qint64 bytesWritten = 0;   // distinct image bytes decoded so far
    bool isComplete = false;   // the common block and records hold the kit
    QString modType;           // the module name given to the constructor

private:
    void initFromMemoryBlock();
    // Splits the image when the kit is still being assembled, so that a change
    // made now is not lost at the split.
    void ensureComplete();
    bool validPad(qint64 pad) const { return pad >= 1 && pad <= padCount(); }
    // The current text of a choice parameter (the common part of the getters).
    QString cosmChoice(qint64 pad, bool head, const char* key);

    // Per part: how many bytes from its start on were decoded so far (the
    // first partCount_ entries are used).
    static constexpr qsizetype kMaxParts = (gen2Layout::kTD20ImageSize + gen2Layout::kPartLength - 1)
        / gen2Layout::kPartLength;
    std::array<qsizetype, kMaxParts> partReach_{};
    qsizetype partCount_ = 0;
    // Some part ran on past its own bytes into the next part's.
    bool partSpilled_ = false;
};
