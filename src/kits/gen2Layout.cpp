/*
 * Turns instrument IDs and stored codes into the meanings used for the pad fields. The number from
 * cosmType links the pieces: it is the bit index into the masks of cosmParameters and the argument
 * of each parameter's list functions, so one byte can mean different things on different
 * instruments. Separate lookups translate old pattern numbers and compressor codes. The tables are
 * constant, and no function here changes a kit.
 */
#include "kits/gen2Layout.h"


namespace gen2Layout {

const QList<KitField>& padFields()
{
    // The list holds copies, whereas the COSM parameters point at the named descriptors
    // themselves, so compare fields by content and not by address.
    static const QList<KitField> fields = {instrumentName, instrumentId,  padPattern, compressorType,
                                           headTuning,     headType,      micPosition, mufflingEtc,
                                           shellDepth,     snareBuzz,     beaterStrainer};
    return fields;
}

// --- COSM --------------------------------------------------------------------------

int cosmType(qint64 instrumentId, bool expanded)
{
    struct Range {
        qint64 first, last;
        int type, expandedType;
    };
    // n = ID + 1. The five main ranges move to the extended types on a
    // "TD-20EXP" kit; the upper ranges are the same on every kit.
    static const Range kRanges[] = {
        {1, 42, 1, 6},       {43, 70, 0, 0},      {71, 108, 2, 7},     {109, 150, 0, 0},
        {151, 268, 3, 8},    {269, 292, 0, 0},    {293, 310, 4, 9},    {311, 383, 5, 10},
        {384, 561, 0, 0},    {562, 581, 6, 6},    {582, 620, 11, 11},  {621, 650, 7, 7},
        {651, 690, 11, 11},  {691, 740, 8, 8},    {741, 760, 11, 11},  {761, 780, 9, 9},
        {781, 831, 10, 10},
    };
    // ID 70 gives n = 71, the first snare entry: type 2, or 7 when expanded.
    const qint64 n = instrumentId + 1;
    for (const Range& r : kRanges) {
        if (n >= r.first && n <= r.last)
            return expanded ? r.expandedType : r.type;
    }
    // Reached for IDs below 0 or above 830, since the ranges leave no gaps between 1 and 831.
    return 0;
}

namespace {

constexpr quint16 types(std::initializer_list<int> list)
{
    quint16 mask = 0;
    // Type t sets bit t, so types({1, 6}) is 0x42; a type above 15 would be lost in the 16-bit
    // mask.
    for (int t : list)
        mask = static_cast<quint16>(mask | (1u << t));
    return mask;
}

constexpr quint16 kAllTypes = 0x0FFF;

QString headList(int) { return QStringLiteral("N/A,Clear,Coated,Pinstripe"); }

QString mufflingList(int t)
{
    if (t == 1 || t == 6)
        return QStringLiteral("N/A,Off,Tape1,Tape2,Blanket,Weight");
    if (t == 2 || t == 7)
        return QStringLiteral("N/A,Off,Tape1,Tape2,Donuts1,Donuts2");
    return QStringLiteral("N/A,Off,Tape1,Tape2,Felt1,Felt2");
}

QString depthList(int) { return QStringLiteral("N/A,Normal,Deep1,Deep2"); }

bool extendedMic(int t) { return t == 6 || t == 7 || t == 8; }

// Codes 0..4 run from outermost to innermost as on the five-position list;
// codes 5..8 are the positions between them.
QString micCodeList(int t)
{
    if (extendedMic(t))
        return QStringLiteral("N/A,Outside4,Outside2,Standard,Inside2,Inside4,Outside3,Outside1,Inside1,Inside3");
    return QStringLiteral("N/A,Outside2,Outside1,Standard,Inside1,Inside2");
}

// The same positions in the order they lie on the drum.
QString micChoiceList(int t)
{
    // Position and code part ways here: Outside3 is entry 2 of this list but entry 6 of the code
    // list, hence code 5. A choice must be matched by its text in the code list, not by its
    // position.
    if (extendedMic(t))
        return QStringLiteral("N/A,Outside4,Outside3,Outside2,Outside1,Standard,Inside1,Inside2,Inside3,Inside4");
    return micCodeList(t);
}

QString snareBuzzList(int) { return QStringLiteral("N/A,Off,1,2,3,4,5,6,7,8"); }
QString beaterList(int) { return QStringLiteral("N/A,Felt,Wood,Plastic"); }
QString strainerList(int) { return QStringLiteral("N/A,Off,Loose,Medium,Tight"); }

QString tambList(int t)
{
    return t == 9 ? QStringLiteral("N/A,Off,Tamb,Cabasa,Cowbell") : QStringLiteral("N/A,Off,Tamb");
}

QString sizzleList(int t)
{
    return t == 10 ? QStringLiteral("N/A,Off,Rivets,Chain,Beads") : QStringLiteral("N/A,Off,Rivets,Chain");
}

} // namespace

const QList<CosmParameter>& cosmParameters()
{
    // Several rows share a byte: beater and strainer use one, and sizzle, Tamb and muffling
    // another. Their typesRead masks must stay disjoint, or one stored code would be read with two
    // meanings. Depth is read on snare types 2 and 7 too, but no list is offered there because the
    // value is a number.
    static const QList<CosmParameter> params = {
        {"beater", &beaterStrainer, types({1, 6}), kAllTypes, beaterList, beaterList},
        {"sizzle", &mufflingEtc, types({5, 10}), kAllTypes, sizzleList, sizzleList},
        {"micPosition", &micPosition, static_cast<quint16>(kAllTypes & ~1u), kAllTypes, micCodeList,
         micChoiceList},
        {"Tamb", &mufflingEtc, types({4, 9}), kAllTypes, tambList, tambList},
        {"snareBuzz", &snareBuzz, types({1, 3, 6, 8}), kAllTypes, snareBuzzList, snareBuzzList},
        {"strainer", &beaterStrainer, types({2, 7}), kAllTypes, strainerList, strainerList},
        {"head", &headType, types({1, 2, 3, 6, 7, 8}), kAllTypes, headList, headList},
        {"muffling", &mufflingEtc, types({1, 2, 3, 6, 7, 8}), types({1, 2, 3, 6, 7, 8}), mufflingList,
         mufflingList},
        {"depth", &shellDepth, types({1, 2, 3, 6, 7, 8}), types({1, 3, 6, 8}), depthList, depthList},
    };
    return params;
}

// The result points into the static table, so it stays valid and must not be freed.
const CosmParameter* cosmParameter(const QString& key)
{
    for (const CosmParameter& p : cosmParameters()) {
        if (key.compare(QLatin1String(p.key), Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

qint64 remapPatternNumber(qint64 stored)
{
    static const QList<QPair<qint64, qint64>> kMoved = {
        {10, 101}, {17, 102}, {19, 103}, {38, 104}, {48, 105},  {49, 106},
        {60, 107}, {68, 108}, {78, 109}, {84, 110}, {95, 111}, {98, 112},
    };
    for (const auto& m : kMoved) {
        if (m.first == stored)
            return m.second;
    }
    // Only 113..149 pass unchanged. The new numbers 101..112 are not accepted as input: 10 becomes
    // 101, but a second pass would turn 101 into 0, so remap a stored number once.
    if (stored >= 113 && stored <= 149)
        return stored;
    return 0;
}

qint64 expandedCompressorCode(qint64 code)
{
    // Indexed by the old code. Several old codes merge, for example 2, 3 and 4 all become 2, so
    // the step cannot be reversed.
    static const qint64 kCodes[12] = {0, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 5};
    if (code < 0 || code >= 12)
        return -1;
    return kCodes[code];
}

} // namespace gen2Layout
