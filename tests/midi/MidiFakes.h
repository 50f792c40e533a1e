#pragma once
// What the MIDI dialog tests share: a host that records what the dialogs
// leave in it, and prompts that also note whether the send timer was
// running when a message box appeared.

#include "kits/StreamKits.h"
#include "midi/MidiDialogHost.h"
#include "support/ScriptedPrompts.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QList>
#include <QThread>
#include <functional>

// A SysEx message of `n` bytes (F0, n - 2 bytes of `fill`, F7).
inline QByteArray sysexOfLength(int n, int fill = 0x11)
{
    QByteArray m(n, char(fill));
    m[0] = char(0xF0);
    m[n - 1] = char(0xF7);
    return m;
}

// Three kits of two messages each: 1 "Rock", 2 "Jazz", 3 (no name).
inline QByteArray threeKits(StreamKits* kits)
{
    QByteArray data;
    const QList<std::pair<qint64, QString>> named = {{1, "Rock"}, {2, "Jazz"}, {3, ""}};
    for (const auto& k : named) {
        const qint64 begin = data.size();
        data += sysexOfLength(10 + int(k.first)) + sysexOfLength(20);
        kits->append({k.first, k.second, begin, data.size()});
    }
    return data;
}

// Lets the event loop run until `done` holds or `ms` have passed; whether
// it holds.
inline bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

class FakeHost : public MidiDialogHost {
public:
    qint64 delay = 50;
    QString outDevice = QStringLiteral("(unset)");
    QString inDevice = QStringLiteral("(unset)");
    QString start;
    QString workDirectory = QStringLiteral("(unset)");
    int delayStores = 0;
    int inDeviceStores = 0;
    QList<QByteArray> loads;
    bool loadResult = true;

    qint64 interMessageDelay() const override { return delay; }
    void setInterMessageDelay(qint64 ms) override
    {
        delay = ms;
        ++delayStores;
    }
    void setMidiOutDevice(const QString& name) override { outDevice = name; }
    void setMidiInDevice(const QString& name) override
    {
        inDevice = name;
        ++inDeviceStores;
    }
    QString startFolder() const override { return start; }
    void setWorkDirectory(const QString& folder) override { workDirectory = folder; }
    bool loadIntoSourceList(const QByteArray& bytes, UserPrompts&) override
    {
        loads << bytes;
        return loadResult;
    }
};

class WatchingPrompts : public ScriptedPrompts {
public:
    std::function<void()> onMessage;
    void showMessage(const QString& text) override
    {
        ScriptedPrompts::showMessage(text);
        if (onMessage)
            onMessage();
    }
};

// The texts a label showed each time it was painted, and when (ms since
// the log was made).
class PaintLog : public QObject {
public:
    explicit PaintLog(QLabel* label) : m_label(label)
    {
        label->installEventFilter(this);
        clock.start();
    }
    QStringList painted;
    QList<qint64> at;
    QElapsedTimer clock;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_label && e->type() == QEvent::Paint) {
            painted << m_label->text();
            at << clock.elapsed();
        }
        return false;
    }

private:
    QLabel* m_label;
};
