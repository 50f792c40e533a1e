#pragma once
// The byte layout of TD-20, TD-20EXP and TD-12 kits, as data: where each
// field of the common block and of a pad record sits, how it is encoded, its
// range and what a setter does with a value outside it; and the COSM
// parameters with their choice lists. The kit class reads and writes through
// these descriptors, and editors build their grids from the same tables.

#include "kits/KitField.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace gen2Layout {

constexpr qsizetype kCommonLength = 148;
constexpr qsizetype kRecordLength = 136;  // one pad: head layer, then rim layer
constexpr qsizetype kLayerLength = 68;    // a rim field lies this far after its head field
constexpr qsizetype kNameLength = 12;     // kit name and instrument names
constexpr qsizetype kPartLength = 112;    // image bytes per SysEx part
constexpr int kTD20Pads = 15;
constexpr int kTD12Pads = 12;
constexpr qsizetype kTD20ImageSize = kCommonLength + kTD20Pads * kRecordLength; // 2188
constexpr qsizetype kTD12ImageSize = kCommonLength + kTD12Pads * kRecordLength; // 1780

constexpr KitField::Block kCommon = KitField::Block::Common;
constexpr KitField::Block kPad = KitField::Block::Pad;
constexpr KitField::Encoding kU8 = KitField::Encoding::U8;
constexpr KitField::OutOfRange kLowBits = KitField::OutOfRange::LowBits;
constexpr KitField::OutOfRange kRefuse = KitField::OutOfRange::Refuse;

// Common block.
inline constexpr KitField kitName{"name", kCommon, 1, 0, kU8, 0, 0, 255, kLowBits};
inline constexpr KitField padMasterSwitch{"padPatternSwitch", kCommon, 22, 0, kU8, 0, 0, 1, kLowBits};

// Pad record: the rim's copy of a field lies kLayerLength bytes after the head's.
constexpr KitField layerField(const char* name, int headPos, KitField::Encoding encoding,
                              qint64 minValue, qint64 maxValue, KitField::OutOfRange outOfRange)
{
    return {name, kPad, headPos, static_cast<int>(headPos + kLayerLength), encoding, 0, minValue, maxValue,
            outOfRange};
}

inline constexpr KitField instrumentName = layerField("instrumentName", 1, kU8, 0, 255, kLowBits);
inline constexpr KitField instrumentId = layerField("instrument", 13, KitField::Encoding::U16LE, 0, 65535, kLowBits);
inline constexpr KitField padPattern = layerField("padPattern", 29, kU8, 0, 255, kLowBits);
inline constexpr KitField compressorType = layerField("compressor", 39, kU8, 0, 255, kLowBits);
// The editor keeps tuning within -480..480; stored values are not checked.
inline constexpr KitField headTuning = layerField("tuning", 57, KitField::Encoding::S16LE, -480, 480, kLowBits);
inline constexpr KitField headType = layerField("head", 59, kU8, 0, 2, kRefuse);
inline constexpr KitField micPosition = layerField("micPosition", 60, kU8, 0, 8, kRefuse);
// Muffling (kick, snare, tom), tambourine (hi-hat) or sizzle (cymbal).
inline constexpr KitField mufflingEtc = layerField("muffling", 61, kU8, 0, 4, kRefuse);
// Shell depth: a choice on kick and tom, a number 1.0..10.0 on a snare.
inline constexpr KitField shellDepth = layerField("depth", 62, kU8, 0, 18, kRefuse);
inline constexpr KitField snareBuzz = layerField("snareBuzz", 63, kU8, 0, 8, kRefuse);
// Beater (kick) or strainer (snare).
inline constexpr KitField beaterStrainer = layerField("beater", 64, kU8, 0, 3, kRefuse);

// Every pad-record field, in record order.
const QList<KitField>& padFields();

// --- COSM --------------------------------------------------------------------------

// The COSM type of a layer from its instrument ID: 0 (none), 1..5 kick,
// snare, tom, hi-hat, cymbal; 6..10 the same with the extended choices;
// 11 an instrument with a mic position only. `expanded` is true on a
// "TD-20EXP" kit.
int cosmType(qint64 instrumentId, bool expanded);

// One COSM parameter: its key (as the editor passes it), its byte, the types
// on which the getter reads the byte, the types for which a choice list is
// offered, and its lists. Lists begin with "N/A"; the entry at position k
// stands for code k - 1.
struct CosmParameter {
    const char* key;
    const KitField* field;
    quint16 typesRead;     // bit t: read on type t
    quint16 typesOffered;  // bit t: a list is offered on type t
    QString (*codeList)(int type);    // in code order: read and written through it
    QString (*choiceList)(int type);  // as offered to the user
};

// The parameters in the order their keys are matched: "beater", "sizzle",
// "micPosition", "Tamb", "snareBuzz", "strainer", "head", "muffling", "depth".
const QList<CosmParameter>& cosmParameters();
// The parameter named by `key` (letter case ignored), or null.
const CosmParameter* cosmParameter(const QString& key);

// The pad pattern number stored after a remap of old pattern numbers.
qint64 remapPatternNumber(qint64 stored);
// The compressor type code of the expanded layout; -1 when the code is not
// rewritten (12 and above).
qint64 expandedCompressorCode(qint64 code);

} // namespace gen2Layout
