#pragma once
// The warnings of one read or one split of a SysEx dump, gathered as they
// come and shown once at the end: a damaged file must not cost the user a box
// per damaged message. One warning is shown as it stands; more are shown with
// their count and the first few locations. A message repeated and read once
// is counted apart from the errors: nothing of it was lost. The kits a split
// leaves out follow in a list of their own, each named with why, so that no
// kit goes unnamed behind the locations.

#include "sysex/SysexCodec.h"

#include <QString>
#include <QStringList>

class DumpWarnings {
public:
    // How many locations the gathered text lists.
    static constexpr int kListed = 5;

    // A message whose checksum fails; `location` is its checksum byte.
    void checksumError(qint64 location);
    // A message the walk found damaged (broken by a status byte, or cut off
    // by the end of the data); the location is the message's first byte.
    void damagedMessage(const Sysex::Message& m);

    // A message with the same bytes as the one right before it, read once;
    // `kitPacket`: a kit message, named by its kit and packet. The location
    // is the repeat's first byte.
    void repeatedMessage(const Sysex::Message& m, bool kitPacket);

    // A kit message whose packet number no kit of the module carries: it
    // joins no kit. The location is the message's first byte.
    void unknownKitPacket(const Sysex::Message& m);

    // A kit left out of what is written; `what` names it and says why.
    void kitLeftOut(const QString& what);

    // The warnings gathered, kits left out included.
    qint64 count() const { return m_count + m_kitCount; }
    // The text to show; empty when nothing was gathered.
    QString text() const;

    // "Warning: " + "Checksum Error at file location= 0x" + hex location.
    static QString checksumWarning(qint64 location);
    // "Damaged Message" or "Incomplete Message" (cut off by the end) + " at
    // file location= 0x" + the hex location of the message's first byte.
    static QString damageText(const Sysex::Message& m);
    static QString damageText(Sysex::Damage damage, qint64 start);
    static QString checksumText(qint64 location);
    // " (kit# " + a2 + 1 + ", packet# 0x" + a3 in hex + ")": where a kit
    // message's address puts it.
    static QString kitPacketText(int a2, int a3);

    // How many kits left out the text names one by one.
    static constexpr int kKitsListed = 20;

private:
    void add(const QString& what);

    QStringList m_listed;
    qint64 m_count = 0;     // every location, repeats among them
    qint64 m_repeats = 0;
    QStringList m_kitsListed;
    qint64 m_kitCount = 0;
};
