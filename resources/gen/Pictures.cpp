// The program's own pictures: nine 24x24 toolbar icons on a white background
// (the program draws white transparent) and the about-box picture, drawn here
// with QPainter. Icons are drawn without antialiasing so that their edges stay
// clean against the button once white is taken out.

#include "ResGen.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace resgen {

namespace {

// --- GIF writer ----------------------------------------------------------------------
// Qt reads GIF but does not write it: a plain GIF89a writer with one global
// colour table and LZW-compressed image data.

class BitWriter {
public:
    // Packs codes low bit first, as GIF requires. Putting 4, 1 and 6 at width 3 gathers 0x18C in
    // nine bits: byte 0x8C goes out and one bit waits for the next call. The code is not masked,
    // so it must fit in width bits or it would spill into its successor.
    void put(quint32 code, int width)
    {
        acc_ |= quint64(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            bytes_ += char(acc_ & 0xFF);
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    // Flushes the last partial byte, its unused high bits zero. Without this call up to seven bits
    // of the final code would be lost.
    QByteArray finish()
    {
        if (bits_ > 0)
            bytes_ += char(acc_ & 0xFF);
        acc_ = 0;
        bits_ = 0;
        return bytes_;
    }

private:
    quint64 acc_ = 0;
    int bits_ = 0;
    QByteArray bytes_;
};

// Each pixel must be below the clear code, 1 shifted by minCodeSize, or it would be read as a
// control code. The loop extends the current run while the table knows it, and otherwise emits the
// run's code, records the longer run and restarts from the current pixel. No pixels at all give
// just the clear and end codes.
QByteArray lzw(const QVector<quint8>& pixels, int minCodeSize)
{
    const quint32 clear = 1u << minCodeSize;
    const quint32 end = clear + 1;
    BitWriter out;
    QHash<quint32, quint32> table;   // (prefix code << 8 | pixel) -> code
    int width = minCodeSize + 1;
    quint32 next = end + 1;
    out.put(clear, width);
    // -1 means no run is pending, which holds only before the first pixel; a real prefix is a code
    // from 0 to 4095.
    qint64 prefix = -1;
    for (quint8 p : pixels) {
        if (prefix < 0) {
            prefix = p;
            continue;
        }
        // Prefixes stay below 4096, so the shifted prefix and the 8-bit pixel never overlap and
        // each pair has its own key.
        const quint32 key = (quint32(prefix) << 8) | p;
        const auto it = table.constFind(key);
        if (it != table.constEnd()) {
            prefix = *it;
            continue;
        }
        out.put(quint32(prefix), width);
        table.insert(key, next);
        // The reader widens its codes when its table reaches the next power of
        // two; it adds each entry one code later than this writer does.
        if (next == (1u << width) && width < 12)
            ++width;
        ++next;
        // GIF codes stop at 12 bits, so a full table is dropped on both sides. The clear code must
        // go out at the old width, before width is reset, because the reader is still reading at
        // that width.
        if (next == 4096) {
            out.put(clear, width);
            table.clear();
            width = minCodeSize + 1;
            next = end + 1;
        }
        // The pixel that broke the run has not been emitted yet, so it opens the next one, also
        // after a clear.
        prefix = p;
    }
    if (prefix >= 0)
        out.put(quint32(prefix), width);
    out.put(end, width);
    return out.finish();
}

// Low byte first, the byte order of GIF's 16-bit fields: 24 becomes 24, 0.
void put16(QByteArray& b, int v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}

// Builds the palette in order of first appearance, scanning rows from the top, and turns each
// pixel into its index. The 256-colour limit is what lets an index fit a quint8; one colour more
// throws Failure rather than merging colours.
QByteArray toGif(const QImage& source)
{
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    QVector<QRgb> palette;
    QVector<quint8> pixels;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) | 0xFF000000u;
            int i = int(palette.indexOf(c));
            if (i < 0) {
                if (palette.size() == 256)
                    throw Failure{QStringLiteral("an icon uses more than 256 colours")};
                palette.append(c);
                i = int(palette.size() - 1);
            }
            pixels.append(quint8(i));
        }
    }
    // The smallest power of two that holds the palette: 5 colours give 3 bits and a table of 8. It
    // starts at 1 because the format has no one-entry table.
    int bits = 1;
    while ((1 << bits) < palette.size())
        ++bits;
    // GIF does not allow an LZW code size below 2, so a two-colour picture keeps a two-entry table
    // but uses 2 here.
    const int minCodeSize = qMax(2, bits);

    QByteArray gif("GIF89a");
    put16(gif, img.width());
    put16(gif, img.height());
    // Both 3-bit fields store the bit count less one, so 3 bits give 0xA2. The top bit announces
    // the table that follows the header.
    gif += char(0x80 | ((bits - 1) << 4) | (bits - 1));   // global colour table
    gif += char(0);                                      // background colour
    gif += char(0);                                      // square pixels
    // The reader expects exactly the announced number of entries, so unused slots are padded with
    // white. No pixel refers to them.
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(255, 255, 255);
        gif += char(qRed(c));
        gif += char(qGreen(c));
        gif += char(qBlue(c));
    }
    gif += char(0x2C);   // image descriptor
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, img.width());
    put16(gif, img.height());
    // No local colour table and no interlacing: the rows follow from top to bottom, as they were
    // collected.
    gif += char(0);
    gif += char(minCodeSize);
    const QByteArray data = lzw(pixels, minCodeSize);
    // Image data travels in blocks led by a length byte, so none may exceed 255 bytes: 600 bytes
    // go out as 255, 255 and 90. A zero length then ends the series.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += char(0);      // end of image data
    gif += char(0x3B);   // trailer
    return gif;
}

// A negative quality leaves the format's own default in place. A picture that cannot be written
// throws Failure, so no empty content is returned.
QByteArray encoded(const QImage& img, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(img))
        throw Failure{QStringLiteral("cannot write a %1 picture: %2").arg(QLatin1String(format), writer.errorString())};
    return bytes;
}

// --- icons ------------------------------------------------------------------------------

const QColor kInk(40, 40, 40);
const QColor kPaper(236, 236, 228);   // not white: white is drawn transparent

// The white left uncovered by an icon is what becomes transparent, so an icon's own light areas
// need some other colour.
QImage canvas()
{
    QImage img(24, 24, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Draws a sheet with grey text lines every 3 pixels: y 2 and h 15 put them at 6, 9 and 12. The
// one-pixel outline makes the sheet w + 1 by h + 1 pixels. It changes the painter's pen and brush,
// so callers set their own again before drawing on.
void page(QPainter& p, int x, int y, int w, int h)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(x, y, w, h);
    p.setPen(QColor(150, 150, 150));
    for (int ly = y + 4; ly < y + h - 2; ly += 3)
        p.drawLine(x + 3, ly, x + w - 3, ly);
}

QImage openIcon()
{
    QImage img = canvas();
    QPainter p(&img);
    p.setPen(QColor(120, 84, 10));
    p.setBrush(QColor(226, 176, 60));
    p.drawPolygon(QPolygon({QPoint(2, 5), QPoint(9, 5), QPoint(11, 7), QPoint(19, 7), QPoint(19, 19), QPoint(2, 19)}));
    // The front flap comes second so that it covers the lower part of the folder's back; both
    // share the bottom edge at y 19.
    p.setBrush(QColor(250, 206, 96));
    p.drawPolygon(QPolygon({QPoint(5, 10), QPoint(22, 10), QPoint(19, 19), QPoint(2, 19)}));
    return img;
}

QImage saveIcon()
{
    QImage img = canvas();
    QPainter p(&img);
    p.setPen(QColor(20, 40, 90));
    p.setBrush(QColor(56, 96, 180));
    p.drawPolygon(QPolygon({QPoint(2, 2), QPoint(19, 2), QPoint(21, 4), QPoint(21, 21), QPoint(2, 21)}));
    p.setBrush(kPaper);
    p.drawRect(5, 2, 13, 8);
    p.setBrush(QColor(170, 176, 190));
    p.drawRect(6, 14, 11, 7);
    p.setBrush(QColor(20, 40, 90));
    p.drawRect(13, 15, 2, 4);
    return img;
}

QImage cutIcon()
{
    QImage img = canvas();
    QPainter p(&img);
    p.setPen(QPen(QColor(110, 110, 120), 2));
    p.drawLine(7, 2, 14, 15);
    p.drawLine(16, 2, 9, 15);
    p.setPen(QPen(QColor(180, 30, 30), 2));
    // The rings stay unfilled, so the button shows through the finger holes.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(3, 15, 6, 6);
    p.drawEllipse(14, 15, 6, 6);
    return img;
}

QImage copyIcon()
{
    QImage img = canvas();
    QPainter p(&img);
    page(p, 2, 2, 12, 15);
    // The second sheet is drawn over the first, and its opaque fill hides the overlapped corner.
    page(p, 9, 7, 12, 15);
    return img;
}

QImage pasteIcon()
{
    QImage img = canvas();
    QPainter p(&img);
    p.setPen(QColor(90, 60, 30));
    p.setBrush(QColor(170, 120, 60));
    p.drawRect(3, 3, 14, 18);
    p.setBrush(QColor(160, 160, 170));
    p.drawRect(7, 1, 6, 4);
    // Drawn last so that the sheet lies on top of the board.
    page(p, 10, 8, 11, 14);
    return img;
}

QImage deleteIcon()
{
    QImage img = canvas();
    QPainter p(&img);
    p.setPen(QPen(QColor(200, 30, 30), 4, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(5, 5, 18, 18);
    p.drawLine(18, 5, 5, 18);
    return img;
}

QImage previewIcon()
{
    QImage img = canvas();
    QPainter p(&img);
    page(p, 2, 1, 14, 19);
    // The handle goes first, so the lens and its rim cover the inner end.
    p.setPen(QPen(QColor(60, 60, 60), 3));
    p.drawLine(16, 16, 21, 21);
    p.setPen(QPen(QColor(30, 30, 30), 2));
    p.setBrush(QColor(170, 210, 240));
    p.drawEllipse(8, 8, 9, 9);
    return img;
}

QImage midiIcon()
{
    QImage img = canvas();
    QPainter p(&img);
    // A five-pin DIN socket with an arrow leaving it.
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(60, 60, 70));
    p.drawEllipse(1, 4, 15, 15);
    // Without a pen a rectangle fills exactly its given size, which keeps the pins at 2 by 2
    // pixels; an outline would enlarge them.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 235, 235));
    const QPoint pins[5] = {QPoint(4, 11), QPoint(5, 7), QPoint(8, 6), QPoint(11, 7), QPoint(12, 11)};
    for (const auto& pin : pins)
        p.drawRect(pin.x(), pin.y(), 2, 2);
    p.drawRect(7, 15, 3, 2);
    p.setBrush(QColor(30, 140, 60));
    p.drawPolygon(QPolygon({QPoint(15, 9), QPoint(19, 9), QPoint(19, 6), QPoint(23, 12), QPoint(19, 18),
                            QPoint(19, 15), QPoint(15, 15)}));
    return img;
}

QImage swapIcon()
{
    QImage img = canvas();
    QPainter p(&img);
    // A drum seen from the side, with arrows between its head and its rim.
    p.setPen(kInk);
    p.setBrush(QColor(200, 60, 50));
    p.drawRect(3, 12, 18, 8);
    // The ellipse spans y 9 to 15, centred on the body's top edge at 12, and hides that edge so
    // the box reads as a cylinder.
    p.setBrush(QColor(225, 225, 215));
    p.drawEllipse(3, 9, 18, 6);
    p.setPen(QPen(QColor(30, 90, 180), 2));
    p.drawLine(6, 2, 6, 7);
    p.drawLine(18, 2, 18, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 180));
    p.drawPolygon(QPolygon({QPoint(3, 3), QPoint(6, 0), QPoint(9, 3)}));
    p.drawPolygon(QPolygon({QPoint(15, 6), QPoint(18, 9), QPoint(21, 6)}));
    return img;
}

// --- about-box picture -------------------------------------------------------------------

// "Pelorian" in strokes, so the picture needs no font: each letter is drawn
// in a box 1 unit wide and 1.4 high (x-height 0.8) from (x, base).
void word(QPainter& p, double x, double base, double u)
{
    // Letter coordinates grow upwards while the painter's grow downwards, hence the subtraction
    // from base.
    auto pt = [&](double dx, double dy) { return QPointF(x + dx * u, base - dy * u); };
    // Strokes part of an ellipse given by centre and radii. Angles are in degrees from three
    // o'clock, a positive span running counterclockwise. arcMoveTo is needed first, as arcTo would
    // otherwise draw a line from the path's origin.
    auto bowl = [&](double cx, double cy, double rx, double ry, double start, double span) {
        QPainterPath path;
        const QRectF r(x + (cx - rx) * u, base - (cy + ry) * u, 2 * rx * u, 2 * ry * u);
        path.arcMoveTo(r, start);
        path.arcTo(r, start, span);
        p.drawPath(path);
    };
    // P
    p.drawLine(pt(0, 0), pt(0, 1.4));
    {
        QPainterPath path(pt(0, 1.4));
        path.lineTo(pt(0.45, 1.4));
        path.cubicTo(pt(0.95, 1.4), pt(0.95, 0.7), pt(0.45, 0.7));
        path.lineTo(pt(0, 0.7));
        p.drawPath(path);
    }
    x += 1.05 * u;
    // e
    p.drawLine(pt(0.05, 0.4), pt(0.75, 0.4));
    // Starts at the crossbar's right end and runs over the top and round the bottom, leaving a
    // 60-degree gap for the mouth.
    bowl(0.4, 0.4, 0.36, 0.4, 0, 300);
    x += 0.95 * u;
    // l
    p.drawLine(pt(0.1, 0), pt(0.1, 1.45));
    x += 0.4 * u;
    // o
    bowl(0.4, 0.4, 0.36, 0.4, 0, 360);
    x += 0.95 * u;
    // r
    p.drawLine(pt(0.05, 0), pt(0.05, 0.8));
    // The negative span goes clockwise from the stem over the top and stops at 70 degrees; the n
    // below uses the same arc but carries on to 0, where its right stem begins.
    bowl(0.4, 0.45, 0.35, 0.35, 180, -110);
    x += 0.75 * u;
    // i
    p.drawLine(pt(0.1, 0), pt(0.1, 0.8));
    // A point takes the pen's width and cap, so the dot is round only with a round-capped pen.
    p.drawPoint(pt(0.1, 1.15));
    x += 0.4 * u;
    // a
    bowl(0.38, 0.4, 0.34, 0.4, 0, 360);
    p.drawLine(pt(0.74, 0), pt(0.74, 0.8));
    x += 1.0 * u;
    // n
    p.drawLine(pt(0.05, 0), pt(0.05, 0.8));
    bowl(0.4, 0.45, 0.35, 0.35, 180, -180);
    p.drawLine(pt(0.75, 0), pt(0.75, 0.45));
}

QImage aboutPicture()
{
    // 418 x 172, the about box's size; the version line is drawn by the box in
    // light grey at (46, 113), so that band stays dark and plain.
    QImage img(418, 172, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 172);
    sky.setColorAt(0, QColor(34, 40, 62));
    sky.setColorAt(1, QColor(12, 14, 22));
    // A new QImage holds undefined pixels, so this fill must cover all of it before anything else
    // is drawn. The kit then goes from back to front: stands, cymbals, toms, bass drum, snare.
    p.fillRect(img.rect(), sky);

    // A small drum kit on the right: cymbals, toms, bass drum, snare.
    p.setPen(QPen(QColor(150, 150, 160), 2));
    p.drawLine(QPointF(278, 70), QPointF(278, 160));
    p.drawLine(QPointF(392, 62), QPointF(392, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 176, 72));
    p.drawEllipse(QRectF(250, 62, 56, 11));
    // Reaches to x 432, past the picture's edge at 418, and is clipped there.
    p.drawEllipse(QRectF(352, 54, 80, 13));
    p.setBrush(QColor(160, 36, 40));
    p.drawRoundedRect(QRectF(288, 82, 34, 24), 4, 4);
    p.drawRoundedRect(QRectF(328, 80, 36, 26), 4, 4);
    p.setBrush(QColor(224, 224, 214));
    p.drawEllipse(QRectF(288, 78, 34, 8));
    p.drawEllipse(QRectF(328, 76, 36, 8));
    p.setBrush(QColor(180, 44, 48));
    p.drawEllipse(QRectF(296, 100, 62, 62));
    p.setBrush(QColor(232, 232, 222));
    p.drawEllipse(QRectF(308, 112, 38, 38));
    p.setBrush(QColor(190, 190, 198));
    p.drawRoundedRect(QRectF(256, 118, 44, 20), 4, 4);
    p.setBrush(QColor(232, 232, 222));
    p.drawEllipse(QRectF(256, 113, 44, 10));

    // The name.
    QPen pen(QColor(236, 206, 120), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // At 30 pixels a unit the capital's top is at y 42 and the last stem at x 233.5, which suits
    // the underline from 46 to 236.
    word(p, 46, 84, 30);
    p.setPen(QPen(QColor(236, 206, 120, 150), 1));
    p.drawLine(QPointF(46, 98), QPointF(236, 98));
    return img;
}

} // namespace

// Icons drawn without antialiasing use few colours and fit toGif's palette. The about picture has
// smoothed edges and a gradient, so it goes through Qt's JPEG writer instead. A Failure from one
// picture ends the call, so no partial map is returned.
QMap<QString, QByteArray> pictures()
{
    QMap<QString, QByteArray> out;
    out[QStringLiteral("open_document_24.gif")] = toGif(openIcon());
    out[QStringLiteral("save_24.gif")] = toGif(saveIcon());
    out[QStringLiteral("cut_clipboard_24.gif")] = toGif(cutIcon());
    out[QStringLiteral("copy_clipboard_24.gif")] = toGif(copyIcon());
    out[QStringLiteral("paste_clipboard_24.gif")] = toGif(pasteIcon());
    out[QStringLiteral("delete_x_24.gif")] = toGif(deleteIcon());
    out[QStringLiteral("print_preview_24.gif")] = toGif(previewIcon());
    out[QStringLiteral("Send_Midi_24.gif")] = toGif(midiIcon());
    out[QStringLiteral("swap_rim_24.bmp")] = encoded(swapIcon(), "bmp");
    out[QStringLiteral("Pelorian.jpg")] = encoded(aboutPicture(), "jpg", 90);
    return out;
}

} // namespace resgen
