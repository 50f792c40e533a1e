#pragma once
// The progress of a long read that lets the event loop run, with the way to
// stop it: its Cancel button, which Escape also presses.
//
// While a read runs, the windows that were open when it began take no other
// input: a key, a click, the wheel or a drop aimed at them is refused (the
// panel's note then says how to stop the read), so that nothing starts on a
// half-read list, and nothing held back runs once the read is over. What
// the reading window lets pass still goes through: its menu bar, whose items
// it turns off but Quit, and the program's quit keys, which ask the read to
// stop for Quit. Windows that open during the read (a question of the
// reader's, a menu) take their input as usual.

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class ReadStopPanel : public QWidget {
    Q_OBJECT
public:
    enum class Stop { None, Cancel, Quit };

    explicit ReadStopPanel(QWidget* parent = nullptr);
    ~ReadStopPanel() override;

    QProgressBar* bar() const { return m_bar; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* note() const { return m_note; }

    // A read begins, shown as `caption` ("Reading kits.syx"): the windows
    // shown now are guarded. `passes`: widgets whose own input goes through
    // (a menu bar); `quitKeys`: the keys that ask for Quit (none: no key
    // does).
    void begin(const QString& caption, const QList<QWidget*>& passes = {},
               const QList<QKeySequence>& quitKeys = {});
    // The read is over, however it ended: input goes where it is aimed again.
    void end();
    bool running() const { return m_running; }

    // The share of the read done, 0 to 1.
    void setDone(double done);

    // Why the read is to stop; Quit outranks Cancel.
    Stop stop() const { return m_stop; }
    bool stopRequested() const { return m_stop != Stop::None; }
    void requestStop(Stop why);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_note = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QString m_caption;
    bool m_running = false;
    Stop m_stop = Stop::None;
    QSet<QWidget*> m_guarded;
    QList<QPointer<QWidget>> m_passes;
    QList<QKeySequence> m_quitKeys;

    bool passes(QObject* watched) const;
    bool guarded(QObject* watched) const;
    bool isQuitKey(const QKeyEvent& key) const;
    void refuse();
};
