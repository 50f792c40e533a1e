/*
 * Writes tiny pictures into a temporary resources folder and reads them back through the picture
 * accessors, checking their pixels. The folder setting and the picture cache are shared by the
 * whole process, so the fixture switches the folder and clears the cache before and after each of
 * its tests. Icons come from GIF files built byte by byte, or from a BMP, and must turn white into
 * transparency, while the About picture must stay opaque. Further tests cover which pictures are
 * kept between calls and the colour conversion by itself.
 */
#include "widgets/ResourcePictures.h"
#include "backup/Resources.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A GIF of palette indexes (palette: white, red, black, blue). Each pixel is
// sent after a clear code, so the code table never grows past 3-bit codes.
QByteArray gifOf(int width, int height, const QList<int>& pixels)
{
    QByteArray g("GIF89a");
    // GIF stores its sizes low byte first: 2 becomes 02 00.
    auto le16 = [&g](int v) { g.append(char(v & 0xFF)).append(char(v >> 8)); };
    le16(width);
    le16(height);
    // The low three bits of the flag byte are 1, which announces 2^(1+1) = 4 colours. That must
    // agree with the 12 palette bytes that follow.
    g.append(char(0x91)).append(char(0)).append(char(0));
    const unsigned char palette[] = {255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 255};
    g.append(reinterpret_cast<const char*>(palette), sizeof palette);
    g.append(char(0x2C));
    le16(0);
    le16(0);
    le16(width);
    le16(height);
    g.append(char(0));
    // With 2 bits per pixel, codes 0 to 3 are colours, 4 clears, 5 ends, and codes start 3 bits
    // wide.
    g.append(char(2));   // LZW minimum code size

    QByteArray data;
    quint32 acc = 0;
    int bits = 0;
    // Packs codes from the low bit up. Pixels {0, 1} give the codes 4, 0, 4, 1, 5: the first three
    // fill byte 0x04 with one bit over, and the rest make 0x53.
    auto code = [&](int c) {
        acc |= quint32(c) << bits;
        bits += 3;
        while (bits >= 8) {
            data.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    for (int p : pixels) {
        code(4);   // clear
        code(p);
    }
    code(5);       // end of information
    // Those 15 bits leave 7 pending, and without this the end code would be lost.
    if (bits > 0)
        data.append(char(acc & 0xFF));
    // A block's length is a single byte, so data is cut at 255. The zero length written afterwards
    // ends the blocks.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        g.append(char(block.size())).append(block);
    }
    g.append(char(0)).append(char(0x3B));
    return g;
}

class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = Resources::folder();
        Resources::setFolder(dir.path());
        ResourcePictures::resetCache();
    }
    void TearDown() override
    {
        Resources::setFolder(previous);
        // Pictures kept from the temporary folder must not reach later tests.
        ResourcePictures::resetCache();
    }
    void write(const QString& name, const QByteArray& content)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A white pixel next to a red one.
    QImage whiteAndRed()
    {
        // This format has no alpha channel, so any transparency found later comes from the code
        // under test.
        QImage image(2, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(255, 255, 255));
        image.setPixel(1, 0, qRgb(255, 0, 0));
        return image;
    }

    QTemporaryDir dir;
    QString previous;
};

} // namespace

TEST_F(PicturesTest, IconsDrawWhiteTransparent)
{
    const QByteArray gif = gifOf(2, 1, {0, 1});
    const struct {
        QPixmap (*accessor)();
        const char* file;
    } icons[] = {
        {ResourcePictures::open_document_24, "open_document_24.gif"},
        {ResourcePictures::save_24, "save_24.gif"},
        {ResourcePictures::cut_clipboard_24, "cut_clipboard_24.gif"},
        {ResourcePictures::copy_clipboard_24, "copy_clipboard_24.gif"},
        {ResourcePictures::paste_clipboard_24, "paste_clipboard_24.gif"},
        {ResourcePictures::delete_x_24, "delete_x_24.gif"},
        {ResourcePictures::print_preview_24, "print_preview_24.gif"},
        {ResourcePictures::Send_Midi_24, "Send_Midi_24.gif"},
        {ResourcePictures::swap_rim_24, "swap_rim_24.bmp"},
    };
    for (const auto& icon : icons) {
        const QString name = QString::fromLatin1(icon.file);
        if (name.endsWith(QLatin1String(".bmp")))
            ASSERT_TRUE(whiteAndRed().save(dir.filePath(name), "BMP"));
        else
            write(name, gif);
    }
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.file);
        const QImage image = icon.accessor().toImage();
        ASSERT_EQ(image.size(), QSize(2, 1));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "white is transparent";
        // GIF and BMP are lossless, so the colour can be compared exactly. The JPEG below only has
        // to come out close to white.
        EXPECT_EQ(image.pixel(1, 0), qRgba(255, 0, 0, 255)) << "other colours stay";
    }
}

TEST_F(PicturesTest, AboutPictureStaysOpaqueAndIsReadOnce)
{
    ASSERT_TRUE(whiteAndRed().save(dir.filePath(QStringLiteral("Pelorian.jpg")), "JPEG", 100));
    const QPixmap first = ResourcePictures::Pelorian();
    ASSERT_FALSE(first.isNull());
    const QImage image = first.toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
    EXPECT_GT(qRed(image.pixel(0, 0)), 240);

    QFile::remove(dir.filePath(QStringLiteral("Pelorian.jpg")));
    const QPixmap again = ResourcePictures::Pelorian();
    // Copies of a pixmap share its cache key, while a fresh load would get a new one.
    EXPECT_EQ(again.cacheKey(), first.cacheKey()) << "the kept picture, not a second read";
}

TEST_F(PicturesTest, MissingPictureIsTriedAgain)
{
    // A failed load is not kept, so the file written next is found without resetting the cache.
    EXPECT_TRUE(ResourcePictures::save_24().isNull());
    write(QStringLiteral("save_24.gif"), gifOf(2, 1, {1, 0}));
    const QImage image = ResourcePictures::save_24().toImage();
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);

    write(QStringLiteral("delete_x_24.gif"), "not a picture");
    EXPECT_TRUE(ResourcePictures::delete_x_24().isNull());
}

TEST(WhiteToTransparent, OnlyPureWhite)
{
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    // One step short of white in a single channel is enough to stay opaque.
    image.setPixel(1, 0, qRgb(254, 255, 255));
    image.setPixel(2, 0, qRgb(0, 0, 0));
    const QImage out = ResourcePictures::whiteToTransparent(image);
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(out.pixel(1, 0)), 255);
    EXPECT_EQ(qAlpha(out.pixel(2, 0)), 255);
}
