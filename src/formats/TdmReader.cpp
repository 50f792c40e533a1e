#include "formats/TdmReader.h"

#include "kits/FileBounds.h"
#include "library/KitRows.h"
#include "library/UserPrompts.h"
#include "kits/Functions.h"
#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"

#include <QByteArrayView>

namespace Tdm {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The value of the leading hexadecimal digits of a one- or two-character
// pair; 0 when it starts with none.
int hexPair(QByteArrayView pair)
{
    int value = 0;
    for (char c : pair) {
        const int d = hexDigit(c);
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    return value;
}

} // namespace

QString refusalMessage(const QString& destType)
{
    return QStringLiteral("Sorry, kits from a TD-8 module cannot be loaded into a ") + destType
        + QStringLiteral(" module.");
}

bool parseLine(const QByteArray& line, qint64& recordNumber, QByteArray& bytes)
{
    const qsizetype first = line.indexOf(',');
    if (first < 0)
        return false;
    const qsizetype second = line.indexOf(',', first + 1);
    if (second < 0 || second == first + 1)
        return false;
    recordNumber = Functions::parseLeadingNumber(QString::fromLatin1(line.left(first)));
    const QByteArrayView field = QByteArrayView(line).sliced(first + 1, second - first - 1);

    // Two digits per byte; a final odd digit is ignored, except that a
    // single digit alone gives one byte.
    bytes.clear();
    const qsizetype count = field.size() == 1 ? 1 : field.size() / 2;
    bytes.reserve(count + 1);
    for (qsizetype i = 0; i < count; ++i)
        bytes.append(static_cast<char>(hexPair(field.sliced(2 * i, qMin<qsizetype>(2, field.size() - 2 * i)))));
    bytes.append(static_cast<char>(0xF7));
    return true;
}

bool loadTDM8(const QByteArray& file, const QString& destType, KitRowModel& list,
              UserPrompts& prompts, const Hooks& hooks)
{
    if (destType.compare(QLatin1String("TD-8"), Qt::CaseInsensitive) != 0) {
        prompts.showMessage(refusalMessage(destType));
        return false;
    }

    const int firstRow = list.rowCount();
    int kitsStarted = 0;
    bool tooMany = false;
    DrumKitPtr current;
    qint64 currentKit = -1;

    auto handle = [&](const QByteArray& line) {
        qint64 n = 0;
        QByteArray bytes;
        if (!parseLine(line, n, bytes) || n < kFirstRecord || n > kLastRecord)
            return;
        const qint64 kit = (n - kFirstRecord) / kPacketsPerKit + 1;
        const qint64 packet = (n - kFirstRecord) % kPacketsPerKit;
        if (packet == 0) {
            if (kitsStarted == FileBounds::kMaxKitsPerRead) {
                tooMany = true;
                return;
            }
            const DrumKitPtr made = hooks.makeKit ? hooks.makeKit() : drumUtilities::newDrumKit(QStringLiteral("TD-8"));
            if (!made)
                return;
            made->addSysex(0, bytes);
            current = made;
            currentKit = kit;
            KitRows::appendKitRow(list, made, kit);
            ++kitsStarted;
            if (hooks.processEvents)
                hooks.processEvents();
            return;
        }
        // A pad packet belongs to the kit begun last only when it names that
        // kit; a stray one never overwrites another kit's pads.
        if (current && kit == currentKit)
            current->addSysex(packet, bytes);
    };

    // Lines end at LF or the end of the file; CRs are dropped wherever they stand.
    QByteArray line;
    for (char c : file) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            handle(line);
            line.clear();
            if (tooMany)
                break;
            continue;
        }
        line.append(c);
    }
    if (!line.isEmpty() && !tooMany)
        handle(line);
    if (tooMany) {
        // Every record-147 line starts a kit: a file of many tiny kits would
        // cost far more memory than its size, so past the bound none stays.
        while (list.rowCount() > firstRow)
            list.removeRow(list.rowCount() - 1);
        prompts.showMessage(FileBounds::tooManyKitsMessage());
        if (hooks.refused)
            hooks.refused();
        return false;
    }
    return kitsStarted > 0;
}

} // namespace Tdm
