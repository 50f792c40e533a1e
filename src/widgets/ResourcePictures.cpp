/*
 * Loads pictures by file name and keeps each one that could be read in a single table for later
 * calls. The named functions only fix a file name and whether white turns transparent; picture()
 * does the lookup, the reading and the storing.
 */
#include "widgets/ResourcePictures.h"

#include "backup/Resources.h"

#include <QHash>

namespace ResourcePictures {

namespace {
QHash<QString, QPixmap>& kept()
{
    static QHash<QString, QPixmap> pictures;
    return pictures;
}
} // namespace

QImage whiteToTransparent(const QImage& image)
{
    // Gives every pixel 32 bits with an alpha byte, whatever the file held, so that a line can be
    // read as QRgb below. The caller's image is not altered.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // The mask leaves alpha out of the comparison: 0xFFFFFFFF matches, while the near-white
        // 0xFFFEFFFF stays as it is.
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu)
                line[x] = qRgba(255, 255, 255, 0);
    }
    return out;
}

QPixmap picture(const QString& fileName, bool whiteTransparent)
{
    // The key is the name alone, so the first successful call settles the transparency; one file
    // should be asked for with one setting.
    auto it = kept().constFind(fileName);
    if (it != kept().constEnd())
        return *it;
    QImage image(Resources::path(fileName));
    // Returns before the insert, so a failure is not remembered.
    if (image.isNull())
        return QPixmap();
    const QPixmap pic = QPixmap::fromImage(whiteTransparent ? whiteToTransparent(image) : image);
    kept().insert(fileName, pic);
    return pic;
}

// Pixmaps already handed out stay valid, since they share their data by reference count.
void resetCache() { kept().clear(); }

QPixmap Pelorian() { return picture(QStringLiteral("Pelorian.jpg"), false); }
QPixmap open_document_24() { return picture(QStringLiteral("open_document_24.gif"), true); }
QPixmap save_24() { return picture(QStringLiteral("save_24.gif"), true); }
QPixmap cut_clipboard_24() { return picture(QStringLiteral("cut_clipboard_24.gif"), true); }
QPixmap copy_clipboard_24() { return picture(QStringLiteral("copy_clipboard_24.gif"), true); }
QPixmap paste_clipboard_24() { return picture(QStringLiteral("paste_clipboard_24.gif"), true); }
QPixmap delete_x_24() { return picture(QStringLiteral("delete_x_24.gif"), true); }
QPixmap print_preview_24() { return picture(QStringLiteral("print_preview_24.gif"), true); }
QPixmap Send_Midi_24() { return picture(QStringLiteral("Send_Midi_24.gif"), true); }
QPixmap swap_rim_24() { return picture(QStringLiteral("swap_rim_24.bmp"), true); }

} // namespace ResourcePictures
