/*
 * Supplies what the model kits share: bounds-checked storage of pad records, and empty versions of
 * the edits that depend on a byte layout. Loading, blank-kit filling and Paste Special go through
 * setInstrument, hasRim and pasteInstrument, so a model's overrides take effect inside them. SysEx
 * output starts at toSysex, is cut into views by sysexRendering and copied into separate blocks by
 * toSysexBlocks. Record numbers start at 1, except in moveInstrument, which counts from 0.
 */
#include "kits/drumKit.h"

#include "kits/KitText.h"
#include "kits/drumUtilities.h"
#include "kits/gen1DrumKit.h"
#include "sysex/SysexCodec.h"

#include <QBuffer>
#include <QVarLengthArray>

#include <limits>
#include <utility>

void drumKit::sizeInstruments(qint64 count)
{
    kitInstrument = QList<QByteArray>(count > 0 ? count : 0);
}

void drumKit::addSysex(qint64, const QByteArray&) {}

QByteArray drumKit::getCommon() const { return kitCommon; }

QByteArray drumKit::getInstrument(qint64 n) const
{
    if (n < 1 || n > kitInstrument.size())
        return QByteArray();
    return kitInstrument[n - 1];
}

QString drumKit::getName() const { return KitText::trimTrailing(name); }

void drumKit::moveInstrument(qint64 from, qint64 to)
{
    const qint64 count = kitInstrument.size();
    // Both indices are checked first because QList::move requires them to be in range.
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return;
    // The record at `from` lands at `to`; the ones between shift toward `from`.
    kitInstrument.move(from, to);
}

void drumKit::setCommon(const QByteArray&) {}

void drumKit::setInstrument(qint64 n, const QByteArray& data)
{
    // A number outside the store is ignored, so the record count stays as sizeInstruments set it.
    if (n < 1 || n > kitInstrument.size())
        return;
    kitInstrument[n - 1] = data;
}

QByteArray drumKit::toSysex() { return QByteArray(); }
void drumKit::changeName(const QString&) {}
QByteArray drumKit::toBinary() { return QByteArray(); }
qint64 drumKit::instrumentCount() const { return kitInstrument.size(); }

DrumKitPtr drumKit::clone()
{
    // The base copy serves the first-generation kits.
    auto copy = std::make_shared<gen1DrumKit>();
    // The common block is copied before the master switch is cleared; the other way round the copy
    // would overwrite the cleared value.
    copy->setCommon(getCommon());
    const bool erase = drumUtilities::state().erasePadPattern;
    if (erase)
        copy->setPadMasterSwitch(0);
    for (qint64 i = 1; i <= kitInstrument.size(); ++i) {
        copy->setInstrument(i, getInstrument(i));
        if (erase)
            copy->erasePattern(i);
    }
    copy->changeComment(getComment());
    return copy;
}

QString drumKit::getInstrName(qint64, bool) { return QString(); }
void drumKit::setPadMasterSwitch(quint8) {}
void drumKit::erasePattern(qint64) {}
void drumKit::swapHeadAndRim(qint64) {}
void drumKit::pasteInstrument(qint64, const QByteArray&, qint64) {}
bool drumKit::isChangeableRide(qint64) { return false; }
void drumKit::changeRideBell(qint64) {}
void drumKit::changeInstrument(qint64, bool, qint64) {}
SysexRendering drumKit::sysexRendering()
{
    SysexRendering r;
    // The bytes move into `held` before any view is taken, as a view of toSysex's temporary result
    // would dangle.
    r.held.append(toSysex());
    const QByteArrayView all(r.held.first());
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf(char(0xF7), start);
        // An F7 at index 9 gives end 10, so the block includes its F7 and the next one starts
        // right behind it.
        end = end < 0 ? all.size() : end + 1;
        r.blocks.append(SysexBlockView{r.blocks.size(), all.sliced(start, end - start), false});
        start = end;
    }
    return r;
}

QList<SysexBlock> drumKit::toSysexBlocks()
{
    const SysexRendering r = sysexRendering();
    QList<SysexBlock> blocks;
    blocks.reserve(r.blocks.size());
    for (const SysexBlockView& b : r.blocks) {
        // Copied out of the view, because `r` owns the bytes and ends with this function.
        const QByteArray data = b.data.toByteArray();
        blocks.append(SysexBlock{b.part, b.grouped ? Sysex::packGroups(data, std::numeric_limits<int>::max()) : data});
    }
    return blocks;
}

QByteArray drumKit::toSysexExtra() { return QByteArray(); }
bool drumKit::hasRim(qint64) { return true; }
QString drumKit::getComment() const { return KitText::trimTrailing(comment); }
void drumKit::changeComment(const QString& c) { comment = c; }

void drumKit::initBlankKit(const QByteArray& resource)
{
    qsizetype offset = 0;
    qint64 record = 0;
    while (offset < resource.size()) {
        // Read as unsigned, so a length byte of 200 means 200 and not -56. The bytes 3, a, b, c,
        // 2, d, e give a common block of three bytes and a record 1 of two.
        const qsizetype length = static_cast<quint8>(resource[offset]);
        // A last record claiming more bytes than remain takes what is there.
        const QByteArray data = resource.mid(offset + 1, length);
        if (record == 0)
            setCommon(data);
        else
            setInstrument(record, data);
        offset += length + 1;
        ++record;
    }
}

void drumKit::pasteSpecial(const DrumKitPtr& source, const QVector<qint64>& codes)
{
    if (!source)
        return;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const qint64 c = codes[i];
        if (c <= 0)
            continue;
        // Codes 5 and 6 both give source pad 3; the odd one takes its head, the even one its rim.
        const QByteArray r = source->getInstrument((c - 1) / 2 + 1);
        const qsizetype h = r.size() / 2;
        const QByteArray half = (c % 2 == 1) ? r.left(h) : r.mid(h);
        // An empty source layer is skipped rather than pasted as nothing.
        if (half.isEmpty())
            continue;
        // The half is doubled so that pasteInstrument finds it in whichever half the mode selects.
        // Index 3 of `codes` is pad 2 with mode 2, its rim.
        pasteInstrument(i / 2 + 1, half + half, (i % 2) + 1);
    }
}

bool drumKit::supportsPasteSpecial() { return true; }

void drumKit::loadInstruments(QIODevice& stream, qint64 halfLength, qint64 count)
{
    if (halfLength < 0 || count <= 0)
        return;
    // Every record is taken from one stretch of bytes: a read of each half
    // cost more than its bytes, and a backup reads a hundred kits. A stream
    // over bytes in memory (the reader's whole file) gives them in place;
    // any other is read once. A stream that ends early gives short records,
    // as reading them one by one would.
    QVarLengthArray<bool, 32> rim(count);
    qint64 total = 0;
    for (qint64 i = 1; i <= count; ++i) {
        // The rim answers are kept so that the total and the later split agree. With halves of 10
        // bytes and three pads, the second without a rim, the total is 20 + 10 + 20 = 50.
        rim[i - 1] = hasRim(i);
        total += rim[i - 1] ? 2 * halfLength : halfLength;
    }
    QByteArray read;
    QByteArrayView body;
    const auto* memory = qobject_cast<const QBuffer*>(&stream);
    // The direct view is limited to cases where a read would give the same raw bytes; in Text mode
    // a read would change line ends.
    if (memory && stream.isReadable() && !(stream.openMode() & QIODevice::Text)
        && !stream.isTransactionStarted()) {
        const QByteArrayView all(memory->data());
        const qint64 from = qBound<qint64>(0, stream.pos(), all.size());
        body = all.sliced(from, qMin<qint64>(total, all.size() - from));
        // Taking a view does not move the stream, so it is moved here as a read would have done.
        stream.seek(from + body.size());
    } else {
        read = stream.read(total);
        body = read;
    }
    qsizetype at = 0;
    for (qint64 i = 1; i <= count; ++i) {
        const qsizetype want = rim[i - 1] ? 2 * halfLength : halfLength;
        const qsizetype length = qBound<qsizetype>(0, body.size() - at, want);
        const QByteArrayView part(body.constData() + at, length);
        at += length;
        QByteArray record;
        if (rim[i - 1]) {
            record = part.toByteArray();
        } else {
            // A pad without a rim has one half in the stream; storing it twice gives its record
            // the same two-half form as the others.
            record.reserve(2 * length);
            record.append(part).append(part);
        }
        setInstrument(i, record);
    }
}

void drumKit::setPadInstrument(qint64 pad, const QByteArray& data) { setInstrument(pad, data); }
QByteArray drumKit::getPadInstrument(qint64 pad) { return getInstrument(pad); }
QString drumKit::getPadInstrName(qint64 pad, bool head) { return getInstrName(pad, head); }
