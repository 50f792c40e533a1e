// A second instance of the program's JACK service, in a process of its own:
// jack_instance <destination> <tag> <count> sends instanceMessages(tag,
// count) to the destination port and says how many left. Exit status 0 when
// all of them did.
#include "midi/JackInstance.h"
// Under ThreadSanitizer, this program's own copy of JACK's ring buffers, as
// the test process has (nothing otherwise).
#include "midi/TsanJackRing.cpp"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: jack_instance <destination> <tag> <count>\n");
        return 2;
    }
    const QList<QByteArray> messages = instanceMessages(std::atoi(argv[2]), std::atoi(argv[3]));
    JackMidiService midi;
    QString why;
    const int left = sendEvery(midi, QString::fromLocal8Bit(argv[1]), messages, 20, 20000, &why);
    std::printf("%d of %d messages left%s%s\n", left, int(messages.size()), why.isEmpty() ? "" : ": ",
                why.toLocal8Bit().constData());
    return left == messages.size() ? 0 : 1;
}
