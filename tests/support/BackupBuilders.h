#pragma once
// Module backup files built in code, one builder per format. Every chunk and
// every kit slot gets its own byte pattern, so a byte taken from the wrong
// offset shows; the digest, where the format has one, is correct.

#include "backup/BackupLayouts.h"
#include "kits/drumKit.h"

#include <QByteArray>

namespace BackupBuilders {

// `length` bytes of a pattern that differs for every seed.
QByteArray pattern(int seed, qint64 length);
// The distinct image of kit slot n (kitLength bytes).
QByteArray kitImage(const BackupLayouts::Layout& layout, qint64 n);

struct Options {
    QByteArray internalName = "Stage Set";   // written padded with blanks to the field
    QByteArray version;                      // empty: the format's usual version
    QByteArray tag;                          // empty: the layout's own model tag
    qint64 toEndLength = 300;                // bytes of a chunk that runs to the end ("Patt")
    QByteArray afterDigest;                  // bytes after the digest ("Smpl"); empty: none
    int patternSeed = 1;                     // another seed: every chunk has other bytes
};

// A whole backup of `layout`.
QByteArray build(const BackupLayouts::Layout& layout, const Options& options = Options());

QByteArray td20(const Options& options = Options());     // version "1.00", 50 slots
QByteArray td20exp(const Options& options = Options());  // version "2.00", 100 slots
QByteArray td9(const Options& options = Options());
QByteArray td30(const Options& options = Options());
QByteArray td15(const Options& options = Options());
QByteArray td11(const Options& options = Options());     // the TD-15 layout with the TD-11 tag
QByteArray td50(const Options& options = Options());
QByteArray td17(const Options& options = Options());

// A kit that renders a fixed image: stands in for a model's blank kit.
class ImageKit : public drumKit {
public:
    ImageKit(const QByteArray& image, const QByteArray& common)
        : image(image)
    {
        kitCommon = common;
    }
    QByteArray toBinary() override { return image; }
    DrumKitPtr emptyKit() const override { return std::make_shared<ImageKit>(QByteArray(), QByteArray()); }

    QByteArray image;
};

// A blank kit that fits `layout`: a distinct image whose first kitCommon
// bytes are its common block.
DrumKitPtr fittingBlankKit(const BackupLayouts::Layout& layout);

} // namespace BackupBuilders
