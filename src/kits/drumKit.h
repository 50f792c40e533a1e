#pragma once
// A drum kit held as the module's own bytes: one common block and one record
// per instrument (pad), plus the decoded name and comment. Every model's kit
// class derives from drumKit and replaces what depends on its byte layout.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QVector>
#include <memory>

class drumKit;
using DrumKitPtr = std::shared_ptr<drumKit>;

// One SysEx data block of a kit with the part number it travels under (the
// third address byte of its DT1 message); the data end in F7.
struct SysexBlock {
    qint64 part = 0;
    QByteArray data;
};

// The SysEx blocks of a kit as a writer takes them to build each message in
// place: views of the bytes that `held` keeps (shared with the kit where it
// has them, not copied). A plain block's bytes travel as they are, like a
// SysexBlock's data: cut after each F7h, message by message, from its part
// number on. A grouped block holds 8-bit image bytes that travel as one
// message in 7-bit groups.
struct SysexBlockView {
    qint64 part = 0;
    QByteArrayView data;
    bool grouped = false;
};
struct SysexRendering {
    QList<QByteArray> held;
    QList<SysexBlockView> blocks;
};

// How many data bytes (the checksum not counted) one SysEx packet of a kit
// carries, from `least` to `most`. The two are equal where the module's
// layout is known; where no document gives a block's length, `least` is
// what the kit itself reads of the block.
struct PacketLength {
    qsizetype least = 0;
    qsizetype most = 0;
    constexpr bool holds(qsizetype n) const { return n >= least && n <= most; }
};

class drumKit {
public:
    virtual ~drumKit() = default;

    // One received SysEx data block of the kit; the part index says which.
    virtual void addSysex(qint64 part, const QByteArray& data);
    virtual QByteArray getCommon() const;
    // Record of instrument n (1-based); empty outside 1..instrumentCount().
    virtual QByteArray getInstrument(qint64 n) const;
    // The name without trailing white space.
    virtual QString getName() const;
    // Moves the record at 0-based index `from` to `to`, shifting those between.
    virtual void moveInstrument(qint64 from, qint64 to);
    virtual void setCommon(const QByteArray& data);
    virtual void setInstrument(qint64 n, const QByteArray& data);
    // The kit as the data blocks of its SysEx messages (model specific framing).
    virtual QByteArray toSysex();
    virtual void changeName(const QString& name);
    // The kit's binary image as stored in backups and .bin files.
    virtual QByteArray toBinary();
    virtual qint64 instrumentCount() const;
    virtual DrumKitPtr clone();
    virtual QString getInstrName(qint64 n, bool head);
    virtual void setPadMasterSwitch(quint8 value);
    virtual void erasePattern(qint64 n);
    virtual void swapHeadAndRim(qint64 n);
    // mode 0 whole record, 1 head (first half) only, 2 rim (second half) only.
    virtual void pasteInstrument(qint64 pad, const QByteArray& record, qint64 mode);
    virtual bool isChangeableRide(qint64 n);
    virtual void changeRideBell(qint64 n);
    virtual void changeInstrument(qint64 n, bool head, qint64 instrumentId);
    virtual QByteArray toSysexExtra();
    virtual bool hasRim(qint64 n);
    // The comment without trailing white space.
    virtual QString getComment() const;
    virtual void changeComment(const QString& comment);
    // Fills the kit from a blank-kit resource of length-prefixed records.
    virtual void initBlankKit(const QByteArray& resource);
    // Pastes layers of `source` through layer codes (two per destination pad:
    // 0 untouched, -1 no rim, 2q-1 head of source pad q, 2q its rim).
    virtual void pasteSpecial(const DrumKitPtr& source, const QVector<qint64>& codes);
    virtual bool supportsPasteSpecial();
    // Reads `count` instrument records from the stream's current position;
    // an instrument without rim is read once and stored twice.
    virtual void loadInstruments(QIODevice& stream, qint64 halfLength, qint64 count);
    virtual void setPadInstrument(qint64 pad, const QByteArray& data);
    virtual QByteArray getPadInstrument(qint64 pad);
    virtual QString getPadInstrName(qint64 pad, bool head);

    // The kit's SysEx blocks, without copying them. The base cuts toSysex()
    // after each F7 and numbers the blocks from 0 (bytes after the last F7
    // make a last block); a kit that may lack blocks numbers its own, and a
    // kit whose image travels in 7-bit groups gives the image's parts.
    virtual SysexRendering sysexRendering();
    // The same blocks as bytes, each with its part number: a grouped block
    // packed in its 7-bit groups and closed by F7h.
    QList<SysexBlock> toSysexBlocks();

    // A new, empty kit of this kit's class (and module type).
    virtual DrumKitPtr emptyKit() const = 0;

    // The kit records, numbered from 1 through the accessors above.
    QList<QByteArray> kitInstrument;
    QString name;
    QByteArray kitCommon;
    QString comment;

protected:
    drumKit() = default;
    drumKit(const drumKit&) = default;
    drumKit& operator=(const drumKit&) = default;
    // Sizes the record store for a model with `count` instruments.
    void sizeInstruments(qint64 count);
};
