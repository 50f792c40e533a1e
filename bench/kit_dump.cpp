// Writes a TD-20EXP bulk dump of KITS kits (100 by default, kit numbers 1 to
// KITS, 20 messages each) to FILE: a library the program opens into its list
// without a question, for scripts that send it from the real window. With
// TD-20 after KITS, the kits are a TD-20's (its model ID one byte shorter).
//
//   pelorian_kit_dump FILE [KITS [TD-20]]
#include "support/SysexBuilder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [KITS]\n", argv[0]);
        return 2;
    }
    const int kits = argc > 2 ? QByteArray(argv[2]).toInt() : 100;
    if (kits < 1 || kits > 100) {
        std::fprintf(stderr, "a TD-20EXP holds 1 to 100 kits\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    const bool td20 = argc > 3 && QByteArray(argv[3]) == "TD-20";
    const QByteArray id = td20 ? QByteArray("\x00\x7A", 2) : QByteArray("\x00\x00\x35", 3);
    for (int k = 0; k < kits; ++k)
        file.write(SysexBuilder::gen2Kit(id, k, SysexBuilder::gen2Image("Kit " + QByteArray::number(k + 1), 2188)));
    return file.flush() ? 0 : 1;
}
