#pragma once
// What a send says as it ends, apart from "100% Complete": the boxes of a
// send refused before its first byte, of one that ended early (why, how many
// messages left and, for kits, which reached the module whole), and of one
// whose messages all left but which the server may have dropped on the way.
// The Send dialog shows them; the program's end writes the same counts to
// stderr when it cuts a send short.

#include "kits/StreamKits.h"
#include "kits/KitText.h"

#include <QString>

class SendEnding {
public:
    // `n` with its digits grouped as every text has it: "54,808".
    static QString count(qint64 n) { return KitText::grouped(n); }
    // A command-line option as a box or a wrapped line shows it: the line
    // never breaks inside it ("--" at a line's end, "sync" at the next
    // one's start). Word joiners, which show nothing, stand after its
    // hyphens; plain() takes them out again for a terminal.
    static QString option(const char* name)
    {
        QString shown;
        for (const char* c = name; *c; ++c) {
            shown += QLatin1Char(*c);
            if (*c == '-')
                shown += QChar(0x2060);
        }
        return shown;
    }
    static QString plain(QString text) { return text.remove(QChar(0x2060)); }

    // The heading of the box of a send that ended early.
    static QString errorText() { return QStringLiteral("The send did not finish."); }
    // Why a send ended that the user ended: Cancel, or the dialog closed.
    static QString cancelledText() { return QStringLiteral("The send was cancelled."); }
    static QString noSysexText()
    {
        return QStringLiteral("No Sysex messages were found in the data: nothing was sent.");
    }
    static QString tooLongText(qint64 bytes, qint64 limit)
    {
        return QStringLiteral("The data hold a Sysex message of %1 bytes; the MIDI output carries at most %2 "
                              "bytes in one message. Nothing was sent.")
            .arg(count(bytes), count(limit));
    }

    // What the end of a send adds where the server said, `xruns` times,
    // that it ran cycles without waiting for a late client.
    static QString xrunsText(qint64 xruns)
    {
        return QStringLiteral("The JACK server reported %1 %2 during the send: some messages may not have reached "
                              "the module. Check the module and send the data again, or start jackd with %3, "
                              "which waits for clients that run late.")
            .arg(count(xruns))
            .arg(xruns == 1 ? QStringLiteral("xrun") : QStringLiteral("xruns"))
            .arg(option("--sync"));
    }

    // What the end of a send adds where the server drops a message under
    // load without telling any program (PipeWire), and `cycles` of the
    // program's own cycles ran late or started behind during the send: it
    // may have dropped what they carried.
    static QString lateCyclesText(qint64 cycles)
    {
        return QStringLiteral("%1 of the program's JACK cycles ran late during the send, and PipeWire tells no "
                              "program whether it dropped their messages: some messages may not have reached the "
                              "module. Check the module and send the data again, with the computer otherwise "
                              "idle, or send through jackd started with %2, which waits for clients that run "
                              "late.")
            .arg(count(cycles))
            .arg(option("--sync"));
    }

    // The box of a send that ended early: errorText() first, then why, how
    // many of the messages left and, with `kits`, which of them reached the
    // module whole (those within the first `bytesSent` bytes) and which one
    // may be half-written there. Where the server may have dropped messages
    // on the way (`arrivalKnown` false: it reported xruns, the program's
    // cycles ran late, or it drops untold), nobody knows which kits reached
    // the module whole: the kits are named as sent, whole or in part.
    // Messages handed over beyond `bytesSent` that may have left, up to
    // `mayHaveLeftEnd`, are not counted as sent, but a kit they carry part
    // of may be half-written, and is named so.
    static QString failureText(const QString& cause, int sent, int total, const StreamKits& kits = StreamKits(),
                               qint64 bytesSent = 0, bool arrivalKnown = true, qint64 mayHaveLeftEnd = 0);

    // What a send's end adds of `count` messages handed over to the MIDI
    // service whose departure it never heard of: a server that stalled and
    // ran again, or a send ended mid-cycle, may still have delivered them,
    // so they are neither counted as sent nor as lost. `when` ends the
    // sentence ("reached the module", "left as the program ended").
    static QString onTheWayText(int messages, const QString& when);
};
