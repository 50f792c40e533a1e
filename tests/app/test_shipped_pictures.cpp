// The pictures the program ships decode with the platform's image readers:
// the toolbar icons at 24x24 on white (the colour drawn transparent), the
// about-box picture at the about box's size.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace {

QString resourcePath(const char* name)
{
    return QStringLiteral(PELORIAN_RESOURCES_DIR) + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

TEST(ShippedPictures, ToolbarIconsDecodeOnWhite)
{
    const char* const icons[] = {
        "open_document_24.gif", "save_24.gif",          "cut_clipboard_24.gif",
        "copy_clipboard_24.gif", "paste_clipboard_24.gif", "delete_x_24.gif",
        "print_preview_24.gif", "Send_Midi_24.gif",     "swap_rim_24.bmp",
    };
    for (const char* name : icons) {
        SCOPED_TRACE(name);
        const QImage img(resourcePath(name));
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(24, 24));
        int white = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                white += (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
        EXPECT_EQ(img.pixel(0, 23) & 0xFFFFFF, 0xFFFFFFu) << "the corner is background";
        EXPECT_GT(white, 24 * 24 / 5) << "room for the button to show through";
        EXPECT_LT(white, 24 * 24 - 40) << "something is drawn";
    }
}

TEST(ShippedPictures, AboutPictureFillsTheAboutBox)
{
    const QImage img(resourcePath("Pelorian.jpg"));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(418, 172));
}
