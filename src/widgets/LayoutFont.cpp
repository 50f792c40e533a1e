/*
 * Fixes the caller's own copy of a font at 12 pixels, leaving its other attributes unchanged.
 */
#include "widgets/LayoutFont.h"

QFont layoutFont(QFont base)
{
    base.setPixelSize(12);
    return base;
}
