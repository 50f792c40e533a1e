#pragma once
// The program's own pictures, read from the Resources folder on first use and
// kept for the run: the about-box picture and the toolbar icons. The icons
// have their white pixels drawn transparent, so the button shows through. A
// picture that cannot be read gives a null pixmap and is looked for again at
// the next call.

#include <QImage>
#include <QPixmap>
#include <QString>

namespace ResourcePictures {

QPixmap Pelorian();            // "Pelorian.jpg", opaque
QPixmap open_document_24();    // "open_document_24.gif"
QPixmap save_24();             // "save_24.gif"
QPixmap cut_clipboard_24();    // "cut_clipboard_24.gif"
QPixmap copy_clipboard_24();   // "copy_clipboard_24.gif"
QPixmap paste_clipboard_24();  // "paste_clipboard_24.gif"
QPixmap delete_x_24();         // "delete_x_24.gif"
QPixmap print_preview_24();    // "print_preview_24.gif"
QPixmap Send_Midi_24();        // "Send_Midi_24.gif"
QPixmap swap_rim_24();         // "swap_rim_24.bmp"

// A picture of the Resources folder by file name, kept once read;
// `whiteTransparent` draws pure white pixels transparent.
QPixmap picture(const QString& fileName, bool whiteTransparent);
// The image with every pure white pixel made fully transparent.
QImage whiteToTransparent(const QImage& image);
// Forgets every kept picture (tests).
void resetCache();

} // namespace ResourcePictures
