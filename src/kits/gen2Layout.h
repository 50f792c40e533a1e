#pragma once
// The byte layout of TD-20, TD-20EXP and TD-12 kits, as data: where each
// field of the common block and of a pad record sits, how it is encoded, its
// range and what a setter does with a value outside it; and the COSM
// parameters with their choice lists. The kit class reads and writes through
// these descriptors, and editors build their grids from the same tables.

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

enum class Encoding {
    Unsigned8,     // one byte, 0..255
    Unsigned16LE,  // two bytes, low byte first
    Signed16LE,    // two bytes, two's complement, low byte first
};

// What a setter does with a value outside [minimum, maximum].
enum class OutOfRange {
    StoreLowBits,  // the value's low 8 or 16 bits are stored
    Clamp,         // the nearest bound is stored
    Refuse,        // nothing changes
};

struct Field {
    const char* key;
    qsizetype position;  // 1-based byte; in a pad record, the head layer's byte
    Encoding encoding;
    qint64 minimum;
    qint64 maximum;
    OutOfRange outOfRange;
};

// Common block.
inline constexpr Field kitName{"name", 1, Encoding::Unsigned8, 0, 255, OutOfRange::StoreLowBits};
inline constexpr Field padMasterSwitch{"padPatternSwitch", 22, Encoding::Unsigned8, 0, 1,
                                       OutOfRange::StoreLowBits};

// Pad record, head layer positions (the rim adds kLayerLength).
inline constexpr Field instrumentName{"instrumentName", 1, Encoding::Unsigned8, 0, 255,
                                      OutOfRange::StoreLowBits};
inline constexpr Field instrumentId{"instrument", 13, Encoding::Unsigned16LE, 0, 65535,
                                    OutOfRange::StoreLowBits};
inline constexpr Field padPattern{"padPattern", 29, Encoding::Unsigned8, 0, 255,
                                  OutOfRange::StoreLowBits};
inline constexpr Field compressorType{"compressor", 39, Encoding::Unsigned8, 0, 255,
                                      OutOfRange::StoreLowBits};
// The editor keeps tuning within -480..480; stored values are not checked.
inline constexpr Field headTuning{"tuning", 57, Encoding::Signed16LE, -480, 480,
                                  OutOfRange::StoreLowBits};
inline constexpr Field headType{"head", 59, Encoding::Unsigned8, 0, 2, OutOfRange::Refuse};
inline constexpr Field micPosition{"micPosition", 60, Encoding::Unsigned8, 0, 8, OutOfRange::Refuse};
// Muffling (kick, snare, tom), tambourine (hi-hat) or sizzle (cymbal).
inline constexpr Field mufflingEtc{"muffling", 61, Encoding::Unsigned8, 0, 4, OutOfRange::Refuse};
// Shell depth: a choice on kick and tom, a number 1.0..10.0 on a snare.
inline constexpr Field shellDepth{"depth", 62, Encoding::Unsigned8, 0, 18, OutOfRange::Refuse};
inline constexpr Field snareBuzz{"snareBuzz", 63, Encoding::Unsigned8, 0, 8, OutOfRange::Refuse};
// Beater (kick) or strainer (snare).
inline constexpr Field beaterStrainer{"beater", 64, Encoding::Unsigned8, 0, 3, OutOfRange::Refuse};

// Every pad-record field, in record order.
const QList<Field>& padFields();

// 1-based byte position of a pad-record field on the given layer.
constexpr qsizetype layerPosition(const Field& f, bool head)
{
    return head ? f.position : f.position + kLayerLength;
}

// The field's value in `bytes` at `position` (1-based); 0 when the bytes are
// too short to hold it.
qint64 readAt(const QByteArray& bytes, const Field& f, qsizetype position);
// A copy of `bytes` with the field at `position` set to `value`, following
// the field's out-of-range rule. Bytes too short for the field come back
// unchanged; the length never changes.
QByteArray writeAt(const QByteArray& bytes, const Field& f, qsizetype position, qint64 value);

inline qint64 read(const QByteArray& record, const Field& f, bool head)
{
    return readAt(record, f, layerPosition(f, head));
}
inline QByteArray write(const QByteArray& record, const Field& f, bool head, qint64 value)
{
    return writeAt(record, f, layerPosition(f, head), value);
}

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
    const Field* field;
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
