#pragma once
// Which bytes of a SysEx stream carry which kit. A stream of kits that is
// broken off on its way to a module can then say which kits reached the
// module whole and which one may be only partly written there.

#include <QList>
#include <QString>

struct StreamKit {
    qint64 number = 0;   // the kit's number, as the list shows it
    QString name;
    qint64 begin = 0;    // the kit's first byte in the stream
    qint64 end = 0;      // one past its last byte
};

// In stream order; the kits do not overlap.
using StreamKits = QList<StreamKit>;
