#pragma once
// The bases of the two MIDI dialogs. A close may come from a button, the
// close box or the application quitting; each goes through one question (may
// the window close now?) and, when it closes, the closing work runs exactly
// once. No button answers Escape: a stray key must not end a transfer or
// throw away a module's dump.
//
// A handler that waits on a question, a file dialog or a load into the
// source list holds the window busy meanwhile: those let the event loop run.
// While busy the window takes no input (it shows greyed) and refuses to
// close, so a second click cannot run the same Save twice or close the
// window under the first; once it is over, the control that had the
// keyboard has it again.

#include "widgets/ModalKeyboard.h"

#include <QByteArray>
#include <QDialog>
#include <optional>

class TopLevelMessageReceiver : public QDialog {
    Q_OBJECT
public:
    explicit TopLevelMessageReceiver(QWidget* parent = nullptr);

    // True once the closing work has run.
    bool hasClosed() const { return m_closed; }

    // The dialog's own reject goes through the close rules.
    void reject() override;

protected:
    class Busy {
    public:
        explicit Busy(TopLevelMessageReceiver& window);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        TopLevelMessageReceiver& m_window;
    };
    bool isBusy() const { return m_busy > 0; }
    // The window that closed comes back as it was: a later close goes
    // through the close rules and the closing work again.
    void reopen() { m_closed = false; }

    // True refuses a close request.
    virtual bool Event_CancelClose() { return false; }
    // The closing work.
    virtual void Event_Close() {}

    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_closed = false;
    int m_busy = 0;
    std::optional<ModalKeyboard::FocusKept> m_focusKept;
};

class MIDITransmitterWindow : public TopLevelMessageReceiver {
    Q_OBJECT
public:
    using TopLevelMessageReceiver::TopLevelMessageReceiver;
};

class MIDIReceiverWindow : public TopLevelMessageReceiver {
    Q_OBJECT
public:
    using TopLevelMessageReceiver::TopLevelMessageReceiver;

    // One complete SysEx message, F0 through F7; the base does nothing.
    virtual void appendSysexStream(const QByteArray& message) { (void)message; }
    // A message was dropped for its length; the base does nothing.
    virtual void sysexMessageDropped() {}
    // A message was broken off by a status byte and never closed; the base
    // does nothing.
    virtual void sysexMessageBroken() {}
    // Bytes that arrived while the input could hold no more were lost; the
    // base does nothing.
    virtual void sysexBytesLost(qint64 bytes) { (void)bytes; }
    // The source went away or was disconnected while the port was open; the
    // base does nothing.
    virtual void sourceLost() {}
    // Another port, `others`, was connected to the input besides the
    // source while the port was open: nothing more is gathered; the base
    // does nothing.
    virtual void sourceShared(const QString& others) { (void)others; }
    // The MIDI server went away while the port was open; the base does
    // nothing.
    virtual void serverLost() {}
};
