/*
 * Keeps one kit in two forms: a flat image that SysEx parts are decoded into, and the common block
 * plus pad records that the accessors work on. addSysex() fills the image and counts distinct
 * bytes; when all are there, initFromMemoryBlock() splits it, and ensureComplete() forces that
 * split earlier when a change or an export needs the records. After the split the records are what
 * counts, and toBinary() joins them again for output. Pad accessors go through padField() and
 * setPadField(), which take a field descriptor, and the COSM getters add a lookup of text lists by
 * instrument type.
 */
#include "kits/gen2DrumKit.h"

#include "sysex/SysexCodec.h"
#include "kits/Functions.h"
#include "kits/KitText.h"
#include "kits/drumUtilities.h"

using namespace gen2Layout;

// The image starts as zeros, so bytes that no part delivers read as 0 if the kit is split early.
// The part count is rounded up: 2188 bytes make 19 whole parts of 112 and a last one of 60, so 20.
gen2DrumKit::gen2DrumKit(const QString& module) : modType(module)
{
    const bool twenty = isTD20();
    sizeInstruments(twenty ? kTD20Pads : kTD12Pads);
    const qsizetype size = twenty ? kTD20ImageSize : kTD12ImageSize;
    kitDataBlock = QByteArray(size, '\0');
    partCount_ = (size + kPartLength - 1) / kPartLength;
}

bool gen2DrumKit::isTD20() const
{
    // Names of another length never match, whatever their letter case.
    const auto is = [this](QLatin1String n) {
        return modType.size() == n.size() && modType.compare(n, Qt::CaseInsensitive) == 0;
    };
    return is(QLatin1String("TD-20EXP")) || is(QLatin1String("TD-20"));
}

// The new kit has the same module name, hence the same pad count and image size, but none of this
// kit's data.
DrumKitPtr gen2DrumKit::emptyKit() const { return std::make_shared<gen2DrumKit>(modType); }

// --- image and SysEx -----------------------------------------------------------------

void gen2DrumKit::addSysex(qint64 part, const QByteArray& data)
{
    const qsizetype size = kitDataBlock.size();
    if (part >= 0 && part < partCount_) {
        // Decoded straight into the image. A part covers the bytes from its
        // own start on, so what the kit holds is the union of those runs.
        const qsizetype offset = part * kPartLength;
        // The room handed over is everything up to the image end, not just this part's 112 bytes,
        // so a long part can run on into the next part's range.
        const qsizetype decoded = Sysex::unpackGroupsInto(data, kitDataBlock.data() + offset, size - offset);
        // A repeated part of the same length fails both tests and adds nothing to the count,
        // though its bytes have been written again.
        if (decoded > partReach_[part] && decoded <= kPartLength && !partSpilled_) {
            // Every run so far lies within its own part's bytes, this one
            // too: the runs do not overlap, and what it adds is its growth.
            bytesWritten += decoded - partReach_[part];
            partReach_[part] = decoded;
        } else if (decoded > partReach_[part]) {
            // Once a part has spilled, runs may overlap and simple addition would count bytes
            // twice, so from then on each growth recounts the whole union.
            partSpilled_ = partSpilled_ || decoded > kPartLength;
            partReach_[part] = decoded;
            qsizetype covered = 0;
            qsizetype reach = 0;
            // Parts are visited by rising start, and reach is the furthest end seen so far. With
            // 120 bytes from part 0 and 112 from part 1, the first adds 120 and the second 224 -
            // 120 = 104, giving 224 covered bytes.
            for (qsizetype p = 0; p < partCount_; ++p) {
                const qsizetype start = p * kPartLength;
                const qsizetype end = start + partReach_[p];
                if (end > reach) {
                    covered += end - qMax(start, reach);
                    reach = end;
                }
            }
            bytesWritten = covered;
        }
    }
    // The name is taken as soon as the first part is in, so it can be shown before the kit is
    // complete.
    if (part == 0)
        name = KitText::trimmedField(kitDataBlock, 0, kNameLength);
    if (!isComplete && bytesWritten == size)
        initFromMemoryBlock();
}

// Record n starts at 148 + 136 * (n - 1), so pad 2 begins at offset 284. setCommon() also sets
// isComplete, which keeps the split from running a second time.
void gen2DrumKit::initFromMemoryBlock()
{
    setCommon(kitDataBlock.left(kCommonLength));
    for (qint64 n = 1; n <= padCount(); ++n)
        setInstrument(n, kitDataBlock.mid(kCommonLength + kRecordLength * (n - 1), kRecordLength));
}

// Splits even a partly filled image. From then on further parts still land in kitDataBlock but no
// longer reach the records.
void gen2DrumKit::ensureComplete()
{
    if (!isComplete)
        initFromMemoryBlock();
}

void gen2DrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data;
    // A block shorter than the name field gives an empty name instead of a partial one.
    name = data.size() >= kNameLength ? KitText::trimmedField(data, 0, kNameLength) : QString();
    isComplete = true;
}

// Reads only the split form, which is why sysexRendering() calls ensureComplete() before it.
QByteArray gen2DrumKit::toBinary()
{
    qsizetype size = kitCommon.size();
    for (const QByteArray& record : kitInstrument)
        size += record.size();
    QByteArray image;
    image.reserve(size);
    image.append(kitCommon);
    for (const QByteArray& record : kitInstrument)
        image.append(record);
    return image;
}

QByteArray gen2DrumKit::toSysex()
{
    // The parts the writer sends, packed one after another: one cutting of
    // the image into parts, not two that could drift apart.
    QByteArray out;
    for (const SysexBlock& block : toSysexBlocks())
        out += block.data;
    return out;
}

SysexRendering gen2DrumKit::sysexRendering()
{
    ensureComplete();
    SysexRendering r;
    r.held.append(toBinary());
    // The blocks are views into the array stored in held, not copies, so the array must be in
    // place before the view is taken and must live as long as the blocks are used.
    const QByteArrayView image(r.held.first());
    r.blocks.reserve((image.size() + kPartLength - 1) / kPartLength);
    for (qsizetype start = 0; start < image.size(); start += kPartLength)
        r.blocks.append(SysexBlockView{start / kPartLength, image.sliced(start, qMin(kPartLength, image.size() - start)),
                                       true});
    return r;
}

void gen2DrumKit::changeName(const QString& newName)
{
    ensureComplete();
    const QByteArray field = KitText::fixedWidth(KitText::trimTrailing(newName), kNameLength);
    name = QString::fromLatin1(field);
    // The block keeps its length, also when it is too short for the whole name.
    QByteArray block = kitCommon;
    // Both limits matter: the field is 12 bytes, but a stored common block may be shorter and must
    // not be written past its end.
    for (qsizetype i = 0; i < field.size() && i < block.size(); ++i)
        block[i] = field[i];
    kitCommon = block;
}

// --- pads --------------------------------------------------------------------------------

qint64 gen2DrumKit::padField(qint64 pad, bool head, const KitField& field) const
{
    // Being const, this cannot split a half-assembled image and reads the records as they are. The
    // 0 for a pad outside the kit looks the same as a stored 0.
    return validPad(pad) ? field.read(getInstrument(pad), head) : 0;
}

void gen2DrumKit::setPadField(qint64 pad, bool head, const KitField& field, qint64 value)
{
    ensureComplete();
    // write() yields a whole new record, which replaces the old one, so every change is a read,
    // modify and store of the full record.
    if (validPad(pad))
        setInstrument(pad, field.write(getInstrument(pad), head, value));
}

QString gen2DrumKit::getInstrName(qint64 pad, bool head)
{
    ensureComplete();
    return drumUtilities::getInstrName(padField(pad, head, instrumentId));
}

qint64 gen2DrumKit::getInstrNumber(qint64 pad, bool head) const
{
    return drumUtilities::getInstrNumber(padField(pad, head, instrumentId));
}

void gen2DrumKit::changeInstrument(qint64 pad, bool head, qint64 id) { setPadField(pad, head, instrumentId, id); }

qint64 gen2DrumKit::getPadPattern(qint64 pad, bool head) const { return padField(pad, head, padPattern); }

void gen2DrumKit::erasePattern(qint64 pad)
{
    setPadField(pad, true, padPattern, 0);
    setPadField(pad, false, padPattern, 0);
}

void gen2DrumKit::patternRemap(qint64 pad)
{
    // Each layer has its own pattern number and is remapped separately. For a pad outside the kit
    // the write is dropped.
    for (const bool head : {true, false})
        setPadField(pad, head, padPattern, remapPatternNumber(getPadPattern(pad, head)));
}

qint64 gen2DrumKit::getPadCompressorType(qint64 pad, bool head) const
{
    return padField(pad, head, compressorType);
}

void gen2DrumKit::setPadCompressorType(qint64 pad, bool head, qint64 code)
{
    setPadField(pad, head, compressorType, code);
}

void gen2DrumKit::setPadMasterSwitch(quint8 on)
{
    ensureComplete();
    // Storing through setCommon() also reads the name again from the block.
    setCommon(padMasterSwitch.write(kitCommon, true, on ? 1 : 0));
}

void gen2DrumKit::pasteInstrument(qint64 pad, const QByteArray& source, qint64 mode)
{
    ensureComplete();
    if (!validPad(pad))
        return;
    // A source without the layers the mode takes is no pad record of these
    // modules; pasting it would leave a record shorter than 136 bytes.
    const qsizetype needed = mode == 1 ? kLayerLength : kRecordLength;
    if ((mode == 0 || mode == 1 || mode == 2) && source.size() < needed)
        return;
    const QByteArray dest = getInstrument(pad);
    // 1-based, inclusive ranges; the ends of a range past the data give less.
    auto src = [&](qsizetype first, qsizetype last) { return source.mid(first - 1, last - first + 1); };
    auto dst = [&](qsizetype first, qsizetype last) { return dest.mid(first - 1, last - first + 1); };
    // Each layer is 24 + 4 + 40 = 68 bytes, the middle 4 coming from the destination. For a source
    // holding only a head, the rim pieces come out short, but mode 1 does not use them.
    const QByteArray pastedHead = src(1, 24) + dst(25, 28) + src(29, 68);
    const QByteArray pastedRim = src(69, 92) + dst(93, 96) + source.mid(96);
    QByteArray record;
    switch (mode) {
    case 0:
        record = pastedHead + pastedRim;
        break;
    case 1:
        record = pastedHead + dest.mid(68);
        break;
    case 2:
        record = dst(1, 68) + pastedRim;
        break;
    default:
        record = dest;
        // An unknown mode stores the record back unchanged.
        break;
    }
    setInstrument(pad, record);
}

void gen2DrumKit::swapHeadAndRim(qint64 pad)
{
    ensureComplete();
    if (!validPad(pad))
        return;
    const QByteArray r = getInstrument(pad);
    auto part = [&](qsizetype first, qsizetype last) { return r.mid(first - 1, last - first + 1); };
    // The pieces add up to 24 + 4 + 40 for each layer, 136 in all. Bytes 69-92 move to 1-24 and
    // 97-136 to 29-68, and the old head bytes take the places they left.
    setInstrument(pad, part(69, 92) + part(25, 28) + part(97, 136) + part(1, 24) + part(93, 96)
                           + part(29, 68));
}

bool gen2DrumKit::isChangeableRide(qint64) { return false; }

DrumKitPtr gen2DrumKit::clone()
{
    auto copy = std::make_shared<gen2DrumKit>(modType);
    ensureComplete();
    // This must come before the pads are filled: it marks the copy complete, so the setters called
    // below do not split the copy's zero-filled image over the records just copied.
    copy->setCommon(getCommon());
    // With this shared setting on, the result is no exact copy: the pad master switch and both
    // pattern numbers of each pad are set to 0.
    const bool erase = drumUtilities::state().erasePadPattern;
    if (erase)
        copy->setPadMasterSwitch(0);
    for (qint64 n = 1; n <= padCount(); ++n) {
        copy->setInstrument(n, getInstrument(n));
        if (erase)
            copy->erasePattern(n);
    }
    copy->isComplete = true;
    copy->changeComment(getComment());
    return copy;
}

void gen2DrumKit::convertToExpandedTD20()
{
    ensureComplete();
    for (qint64 n = 1; n <= padCount(); ++n) {
        QByteArray r = getInstrument(n);
        for (const bool head : {true, false}) {
            const QByteArray label = KitText::fixedWidth(getInstrName(n, head), kNameLength);
            r = Functions::replaceString(r, label, instrumentName.position(head));
        }
        // The names have to be stored before the compressor codes are changed.
        // setPadCompressorType() works on the stored record, so storing r after it would bring the
        // old codes back.
        setInstrument(n, r);
        for (const bool head : {true, false}) {
            const qint64 code = expandedCompressorCode(getPadCompressorType(n, head));
            // A negative result leaves the stored code as it is.
            if (code >= 0)
                setPadCompressorType(n, head, code);
        }
    }
}

// --- COSM ------------------------------------------------------------------------------

qint64 gen2DrumKit::getCOSMType(qint64 pad, bool head) const
{
    if (!validPad(pad))
        return 0;
    const bool expanded = modType.compare(QLatin1String("TD-20EXP"), Qt::CaseInsensitive) == 0;
    // Only the TD-20EXP counts as expanded here; a plain TD-20 does not, although isTD20() accepts
    // both.
    return cosmType(padField(pad, head, instrumentId), expanded);
}

namespace {

QString entry(const QString& list, qint64 position)
{
    const QStringList items = list.split(QLatin1Char(','));
    // Splitting always yields at least one item, so the first one can serve as the fallback for a
    // position outside the list.
    if (position < 0 || position >= items.size())
        return items.first();
    return items[position];
}

// Bit t of the mask stands for type t: 0x0086 has bits 1, 2 and 7 set, so type 7 matches and type
// 3 does not. The range test comes first because a shift by a negative or too large count is
// undefined.
bool hasType(quint16 mask, qint64 t) { return t >= 0 && t < 16 && (mask & (1u << t)); }

} // namespace

QString gen2DrumKit::cosmChoice(qint64 pad, bool head, const char* key)
{
    // The result is used without a null test, so key must be one that cosmParameter() knows. The
    // getters pass fixed keys.
    const CosmParameter* p = cosmParameter(QLatin1String(key));
    const qint64 t = getCOSMType(pad, head);
    const QString list = p->codeList(static_cast<int>(t));
    if (!hasType(p->typesRead, t) || !validPad(pad))
        return entry(list, 0);
    // Item 0 is the fallback text and has no code, so stored code 0 selects item 1.
    return entry(list, padField(pad, head, *p->field) + 1);
}

QString gen2DrumKit::getCOSMMicPosition(qint64 pad, bool head) { return cosmChoice(pad, head, "micPosition"); }
QString gen2DrumKit::getCOSMBeaterType(qint64 pad, bool head) { return cosmChoice(pad, head, "beater"); }
QString gen2DrumKit::getCOSMCymbalSizzle(qint64 pad, bool head) { return cosmChoice(pad, head, "sizzle"); }
QString gen2DrumKit::getCOSMHHTamb(qint64 pad, bool head) { return cosmChoice(pad, head, "Tamb"); }
QString gen2DrumKit::getCOSMSnareBuzz(qint64 pad, bool head) { return cosmChoice(pad, head, "snareBuzz"); }
QString gen2DrumKit::getCOSMMuffling(qint64 pad, bool head) { return cosmChoice(pad, head, "muffling"); }
QString gen2DrumKit::getCOSMSnareStrainer(qint64 pad, bool head) { return cosmChoice(pad, head, "strainer"); }

QString gen2DrumKit::getCOSMHead(qint64 pad, bool head)
{
    const qint64 t = getCOSMType(pad, head);
    const CosmParameter* p = cosmParameter(QStringLiteral("head"));
    if (hasType(p->typesRead, t) && validPad(pad)) {
        const qint64 position = padField(pad, head, headType) + 1;
        // A list of n items has n - 1 commas and covers codes 0 to n - 2. With 4 items, code 3
        // gives position 4, which is past the end and triggers the repair, so this getter can
        // change the record.
        const qsizetype entries = p->codeList(static_cast<int>(t)).count(QLatin1Char(',')) + 1;
        if (position >= entries) {
            // A head type the module does not have: put the layer right.
            setCOSMData(pad, head, QStringLiteral("Clear"), QStringLiteral("head"));
            return QStringLiteral("Clear");
        }
    }
    return cosmChoice(pad, head, "head");
}

QString gen2DrumKit::getCOSMDepth(qint64 pad, bool head)
{
    const qint64 t = getCOSMType(pad, head);
    if (t == 2 || t == 7) {
        // A snare's depth is a number: 1.0, 1.5, ... in steps of one half.
        const qint64 code = padField(pad, head, shellDepth);
        // Dividing by 2.0 keeps the half steps: code 5 gives 3.5 and code 18 gives 10.0.
        return QString::number(1.0 + code / 2.0, 'f', 1);
    }
    return cosmChoice(pad, head, "depth");
}

QString gen2DrumKit::getHeadTuning(qint64 pad, bool head) const
{
    const qint64 t = getCOSMType(pad, head);
    // Type 0 is not in the list, so a pad outside the kit also shows "N/A".
    if (!(t == 1 || t == 2 || t == 3 || t == 6 || t == 7 || t == 8))
        return QStringLiteral("N/A");
    return QString::number(padField(pad, head, headTuning));
}

void gen2DrumKit::setHeadTuning(qint64 pad, bool head, qint64 value)
{
    // The type is not consulted, so a value can be stored that getHeadTuning() still shows as
    // "N/A".
    setPadField(pad, head, headTuning, value);
}

QString gen2DrumKit::getCOSMChoices(qint64 pad, bool head, const QString& key) const
{
    const CosmParameter* p = cosmParameter(key);
    if (!p)
        return QStringLiteral("N/A");
    const qint64 t = getCOSMType(pad, head);
    if (!hasType(p->typesOffered, t))
        return QStringLiteral("N/A");
    const QString list = p->choiceList(static_cast<int>(t));
    const qsizetype comma = list.indexOf(QLatin1Char(','));
    // Drops the first item, so "A,B,C" becomes "B,C"; a list of one item is returned whole.
    return comma < 0 ? list : list.mid(comma + 1);
}

void gen2DrumKit::setCOSMData(qint64 pad, bool head, const QString& value, const QString& key)
{
    const CosmParameter* p = cosmParameter(key);
    if (!p)
        return;
    const qint64 t = getCOSMType(pad, head);
    // The list in code order: a position chosen by name reads back by name.
    const QStringList items = p->codeList(static_cast<int>(t)).split(QLatin1Char(','));
    qsizetype k = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].compare(value, Qt::CaseInsensitive) == 0) {
            k = i;
            break;
        }
    }
    // k is -1 when the text is not found and 0 for the first item, which has no code. Type 0,
    // which a pad outside the kit also gives, stores nothing either.
    if (k < 1 || t == 0)
        return;
    // The reverse of the + 1 in cosmChoice(): the third item has k = 2 and is stored as 1, which
    // reads back as position 2.
    setPadField(pad, head, *p->field, k - 1);
}
