#pragma once
// Everything of a module backup file but its kits: the chunks ("items") in
// file order, the kit block between them and where the backup's internal
// name and version lie, so that a library of kits can be written back as a
// complete backup of the same model, with its MD5 digest where the format
// has one. One record serves every backup format; the per-model readers
// (writeTD20 ... writeTD17, named after the files they serve) fill it.

#include "backup/BackupLayouts.h"
#include "kits/drumKit.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TD0SetupInfo;
using TD0SetupInfoPtr = std::shared_ptr<TD0SetupInfo>;

class TD0SetupInfo {
public:
    // The whole backup file image; also writes the internal name into the
    // first item. Empty when the record holds no items.
    QByteArray toString();
    // The same image put together in steps, for a writer that puts each kit
    // into the file as it renders it; the record's own kit block stays as it
    // is. beginImage writes the internal name and lays out every item and the
    // kit block as toString does; putKit puts a kit image into slot n of the
    // image's kit block as setKit puts it into the record's; finishImage adds
    // the digest and what follows it. toString() is beginImage, then
    // finishImage.
    struct Image {
        QByteArray bytes;
        qsizetype blockAt = -1;   // where the kit block starts; -1: not in the image
    };
    Image beginImage();
    void putKit(Image& image, QByteArrayView kit, qint64 n) const;
    QByteArray finishImage(Image image) const;

    // The setup readers. `file` is the whole backup (or template); a short
    // file gives short or empty items. When `blankKit` is given and its image
    // fits the layout (kitLength bytes, and a kitCommon-byte common block in
    // the split layout) every slot is filled with it; otherwise the slots are
    // the file's own kit bytes.
    void writeTD20(const QByteArray& file, const DrumKitPtr& blankKit = nullptr);
    void writeTD9(const QByteArray& file, const DrumKitPtr& blankKit = nullptr);
    void writeTD30(const QByteArray& file, const DrumKitPtr& blankKit = nullptr);
    void writeTD15(const QByteArray& file, const DrumKitPtr& blankKit = nullptr);
    void writeTD50(const QByteArray& file, const DrumKitPtr& blankKit = nullptr);
    void writeTD17(const QByteArray& file, const DrumKitPtr& blankKit = nullptr);
    // The same over a stream: the whole stream is read from its start.
    void writeTD20(QIODevice& stream, const DrumKitPtr& blankKit = nullptr);
    void writeTD9(QIODevice& stream, const DrumKitPtr& blankKit = nullptr);
    void writeTD30(QIODevice& stream, const DrumKitPtr& blankKit = nullptr);
    void writeTD15(QIODevice& stream, const DrumKitPtr& blankKit = nullptr);
    void writeTD50(QIODevice& stream, const DrumKitPtr& blankKit = nullptr);
    void writeTD17(QIODevice& stream, const DrumKitPtr& blankKit = nullptr);
    // The shared reading procedure, for any layout.
    void read(const BackupLayouts::Layout& layout, const QByteArray& file,
              const DrumKitPtr& blankKit = nullptr);
    // Runs the reader of `model` ("TD-20", "TD-20EXP", "TD-9", "TD-9v2",
    // "TD-30", "TD-15", "TD-11", "TD-50", "TD-17"; letter case ignored);
    // false, and nothing read, for any other model.
    bool readBackup(const QString& model, const QByteArray& file, const DrumKitPtr& blankKit = nullptr);

    // Item n (1-based): display name, a Tab and the item name; empty outside
    // 1..itemCount.
    QString getItemName(qint64 n) const;
    QByteArray getItem(qint64 n) const;
    // Replaces item n's bytes and display name; its item name stays. Nothing
    // outside 1..itemCount.
    void setItem(qint64 n, const QByteArray& bytes, const QString& name);
    void addItem(const QString& itemName, const QByteArray& bytes, const QString& name);
    qint64 itemCount() const;

    // The pattern item (item 4, when it is named "Patt") as 7-bit SysEx
    // message bodies, each ending in F7: part "patternInfo" is its first 12400
    // bytes, "patternData" the rest. Empty for any other part or without a
    // pattern item.
    QByteArray toSysexString(const QString& part) const;
    // Decodes packed message bodies (F7 bytes skipped) and appends them to the
    // pattern item; nothing without a pattern item.
    void addSysex(const QByteArray& message);

    QString getInternalName() const;
    QString getVersion() const;
    // Trailing blanks are removed.
    void setInternalName(const QString& name);
    // Puts one kit image into slot n (1-based); nothing for an empty image, a
    // slot outside 1..kitCount or a part that does not fit the block.
    void setKit(const QByteArray& image, qint64 n);
    // MD5 of data, as 16 raw bytes.
    static QByteArray fileHash(const QByteArray& data);

    // The pattern item's split point between "patternInfo" and "patternData".
    static constexpr qint64 patternInfoLength = 12400;

    // The record. Defaults are the 50-kit TD-20 layout.
    QString internalName;
    QByteArray drumKits;        // kitCount slots (split or contiguous), then any extra bytes
    QStringList names;          // per item: display name
    QString folderName;         // caption of the setup row
    QString version;
    qint64 nameLen = 12;
    qint64 nameLocation = 1;    // 1-based, in the first item
    qint64 verLen = 4;
    qint64 verLocation = 13;    // 1-based, in the first item
    qint64 kitLength = 2188;
    qint64 kitCount = 50;
    qint64 kitCommon = 0;       // length of a common part; below kitLength: split layout
    bool hashNeeded = false;
    QStringList itemNames;      // per item: "Info", "Trig", "Perc", "Patt", "Sets", "Smpl"
    QList<QByteArray> items;    // per item: its bytes
    qint64 kitItem = 0;         // 0-based index of the item the kit block follows
    bool postHash = false;      // the last item is written after the digest

private:
    // Index of the pattern item, or -1.
    qsizetype patternIndex() const;
    // Puts a kit image into slot n of the kit block that starts at 0-based
    // `blockAt` in `bytes` and is `blockLength` bytes long (see setKit).
    void putKit(QByteArray& bytes, qsizetype blockAt, qsizetype blockLength, QByteArrayView image,
                qint64 n) const;
};
