#pragma once
// The font the windows' layouts were drawn for: the system font at 12
// pixels. A platform whose 12-point font is larger (16 pixels at 96 dpi)
// would cut texts off in places measured for 12 pixels.

#include <QFont>

QFont layoutFont(QFont base);
