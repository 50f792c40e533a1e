#include "midi/SendDialog.h"

#include "widgets/ButtonFocus.h"
#include "widgets/LayoutFont.h"
#include "widgets/PopupComboBox.h"
#include "widgets/TextRoom.h"
#include "library/UserPrompts.h"
#include "midi/MidiDialogHost.h"
#include "midi/MidiService.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QPushButton>
#include <QSlider>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {
// The messages the pacer hands out of `data`.
int messagesIn(const QByteArray& data)
{
    SysexPacer pacer(data);
    int n = 0;
    for (SysexPacer::Step s = pacer.tick(); s.action != SysexPacer::Action::Complete; s = pacer.tick())
        if (s.action == SysexPacer::Action::Send)
            ++n;
    return n;
}
}

SendDialog::SendDialog(MidiService& midi, UserPrompts& prompts, MidiDialogHost& host, QWidget* parent)
    : SendControls(parent), m_midi(midi), m_ownPrompts(prompts.forWindow(this)),
      m_prompts(m_ownPrompts ? *m_ownPrompts : prompts), m_host(host)
{
    setObjectName(QStringLiteral("SendDialog"));
    connect(SendButton, &QPushButton::clicked, this, &SendDialog::SendButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &SendDialog::CancelButton_Action);
    connect(MidiOutSelector, &QComboBox::currentIndexChanged, this, &SendDialog::MidiOutSelector_Change);
    connect(interMessageDelay, &QSlider::valueChanged, this, &SendDialog::interMessageDelay_ValueChanged);
    connect(xmitTimer, &QTimer::timeout, this, &SendDialog::xmitTimer_Action);
    connect(waitCountdown, &QTimer::timeout, this, &SendDialog::countDown);
    // Opening: the stored delay when the slider can show it, else 50.
    const qint64 stored = m_host.interMessageDelay();
    if (stored >= 0 && stored <= kMaxDelay)
        interMessageDelay->setValue(static_cast<int>(stored));
    initMIDI();
    connect(&m_midi, &MidiService::messageLeft, this, &SendDialog::Event_SysexMessageDone);
    connect(&m_midi, &MidiService::outputFailed, this, [this] {
        if (sending() && m_outputOpen && !m_holding)
            abortTransmission(m_midi.errorText(), true);
    });
}

SendDialog::~SendDialog()
{
    closeOutput();
}

void SendDialog::initMIDI()
{
    // A service that failed before is tried again at every opening; while
    // it fails the list stays empty and the dialog says why.
    if (const int e = m_midi.ensureClient()) {
        // The service's own reasons are long; the line names the problem and
        // the tooltip carries the reasons.
        SendButton->setEnabled(false);
        MidiSendStatusLabel->setText(e == MidiService::NoAnswer
                                         ? QStringLiteral("No MIDI: the JACK server does not answer")
                                         : QStringLiteral("No MIDI: no ALSA sequencer or JACK server found"));
        MidiSendStatusLabel->setToolTip(m_midi.errorText());
        MidiSendStatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        MidiSendStatusLabel->setGeometry(10, 115, 340, 20);
        MidiSendStatusLabel->show();
        return;
    }
    const QStringList names = m_midi.destinations();
    for (const QString& name : names)
        MidiOutSelector->addItem(name);
    if (MidiOutSelector->count() > 0 && MidiOutSelector->currentIndex() < 0)
        MidiOutSelector->setCurrentIndex(0);
    if (names.isEmpty()) {
        MidiSendStatusLabel->setText(QStringLiteral("No MIDI destinations found"));
        MidiSendStatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        MidiSendStatusLabel->setGeometry(10, 115, 340, 20);
        MidiSendStatusLabel->show();
    }
    // Nothing to send to: Send does nothing, and says so by being disabled.
    SendButton->setEnabled(!names.isEmpty());
    // Told before the send, not in a box after every one: a box that comes
    // whatever happened is soon dismissed unread. A box comes only where
    // the program saw something go wrong.
    if (m_midi.lossesUntold())
        addUntoldLossLine();
}




void SendDialog::setSysexStream(const QByteArray& bytes, const StreamKits& kits)
{
    m_pacer = SysexPacer(bytes);
    m_kits = kits;
}

bool SendDialog::sending() const
{
    return m_sending;
}

void SendDialog::interMessageDelay_ValueChanged()
{
    const int v = interMessageDelay->value() / 5 * 5;
    if (v != interMessageDelay->value())
        interMessageDelay->setValue(v);   // comes back here once with v
    delayEditField->setText(QString::number(v));
}

void SendDialog::MidiOutSelector_Change()
{
    // While sending, the rest of the data goes to the newly chosen
    // destination; one that cannot be opened ends the transmission. The
    // messages already handed over leave to the one they were handed to
    // first: the GUI thread does not wait for them (closing an output waits
    // until what it holds has left), the new destination is opened once
    // they have.
    if (!sending() || m_pacer.cancelled() || m_holding || m_ending)
        return;
    if (!m_leftAt.isEmpty()) {
        m_switchPending = true;
        xmitTimer->stop();
        return;
    }
    switchOutput();
}

bool SendDialog::switchOutput()
{
    m_switchPending = false;
    if (openSelectedOutput())
        return true;
    abortTransmission(m_midi.errorText());
    return false;
}

bool SendDialog::openSelectedOutput()
{
    const int row = MidiOutSelector->currentIndex();
    if (row < 0)
        return false;
    QStringList rows;
    for (int i = 0; i < MidiOutSelector->count(); ++i)
        rows << MidiOutSelector->itemText(i);
    m_openName = rows[row];
    m_openOccurrence = MidiService::occurrenceOf(rows, row);
    const int e = m_midi.openOutput(m_openName, m_openOccurrence);
    m_outputOpen = e == MidiService::NoError;
    return m_outputOpen;
}

void SendDialog::SendButton_Action()
{
    if (sending() || MidiOutSelector->count() == 0)
        return;
    if (m_pacer.length() == 0) {
        DataSourceName->setText(QStringLiteral("Empty File"));
        return;
    }
    // A message the output cannot carry whole is refused before the first
    // byte goes out, not cut or broken off halfway.
    const qint64 longest = SysexPacer::longestMessage(m_pacer.data());
    if (longest > m_midi.maxMessageBytes()) {
        m_prompts.showMessage(tooLongText(longest, m_midi.maxMessageBytes()));
        return;
    }
    m_leftAt.clear();
    m_nextPause = 0;
    m_total = messagesIn(m_pacer.data());
    m_sent = 0;
    m_sentEnd = 0;
    m_sentEnds.clear();
    m_holding = false;
    m_switchPending = false;
    m_ending = false;
    m_cause.clear();
    m_userCancelled = false;
    m_mayHaveLeft = 0;
    m_mayHaveLeftEnd = 0;
    m_xruns = 0;
    m_lateCycles = 0;
    m_sending = true;
    SendButton->setEnabled(false);
    if (!openSelectedOutput()) {
        abortTransmission(m_midi.errorText());
        return;
    }
    SysexProgress->setValue(0);
    SysexProgress->show();
    MidiSendStatusLabel->setText(percentText(0));
    MidiSendStatusLabel->show();
    interMessageDelay->setEnabled(false);
    delayEditField->setEnabled(false);
    // The module may still be taking in the last message of a send to it
    // that ended a moment ago (the dialog closes as it leaves, not after its
    // period): the first message waits for it, in whole milliseconds
    // rounded up, so that it never goes before the module is free. A wait
    // longer than the first tick is counted down on the status line.
    m_waitEnd = m_midi.moduleBusyUntil(m_openName, m_openOccurrence);
    const qint64 busyNs = m_waitEnd.remainingTimeNSecs();
    const qint64 busy = busyNs > 0 ? (busyNs + 999999) / 1000000 : 0;
    xmitTimer->start(int(std::max<qint64>(SysexPacer::kFirstTickMs, busy)));
    if (busy > SysexPacer::kFirstTickMs) {
        layOutStatus(true);
        countDown();
    }
}


void SendDialog::countDown()
{
    const qint64 ns = m_waitEnd.remainingTimeNSecs();
    if (!m_waiting || ns <= 0)
        return;   // the first tick, due now, ends the wait
    // The seconds left, rounded up: the number never runs ahead of the
    // module, and drops as each whole second left passes.
    const qint64 seconds = (ns + 999999999) / 1000000000;
    MidiSendStatusLabel->setText(waitingText(seconds));
    const qint64 untilNextNs = ns - (seconds - 1) * 1000000000;
    waitCountdown->start(int((untilNextNs + 999999) / 1000000));
}

bool SendDialog::everyMessageLeft() const
{
    return !m_ending && m_total > 0 && m_sent == m_total;
}

void SendDialog::CancelButton_Action()
{
    if (!sending() || m_holding || everyMessageLeft()) {
        close();
    } else {
        m_pacer.cancel();
        m_userCancelled = true;
        m_switchPending = false;
        // Nothing on its way: the cancel ends the send now, not after the
        // wait for the next message.
        if (m_leftAt.isEmpty())
            xmitTimer->start(0);
    }
}

void SendDialog::showProgress(int percent)
{
    MidiSendStatusLabel->setText(percentText(percent));
    SysexProgress->setValue(percent);
}

void SendDialog::xmitTimer_Action()
{
    if (m_holding) {
        finish();
        return;
    }
    if (m_waiting)
        layOutStatus(false);
    // While a message is on its way, its departure starts the next tick: a
    // service that keeps its own pauses takes one more meanwhile, and the
    // end (the last message, a cancel, a change of destination, a failure)
    // waits for every one to leave. What follows a departure is done here,
    // not within the service's report of it.
    if (m_ending) {
        if (m_leftAt.isEmpty())
            endWithFailure();
        else
            xmitTimer->stop();
        return;
    }
    if (m_total > 0 && m_sent == m_total) {
        complete();
        return;
    }
    if (m_switchPending) {
        if (!m_leftAt.isEmpty()) {
            xmitTimer->stop();
            return;
        }
        if (!switchOutput())
            return;
    }
    const int room = m_midi.pacesOutput() ? 2 : 1;
    if (m_leftAt.size() >= room
        || (!m_leftAt.isEmpty() && (m_pacer.cancelled() || m_pacer.position() >= m_pacer.length()))) {
        xmitTimer->stop();
        return;
    }
    const SysexPacer::Step step = m_pacer.tick();
    switch (step.action) {
    case SysexPacer::Action::Cancelled:
        endCancelled();
        return;
    case SysexPacer::Action::Complete:
        if (m_pacer.messageCount() == 0) {
            xmitTimer->stop();
            m_prompts.showMessage(noSysexText());
            finish();
        } else {
            complete();
        }
        return;
    case SysexPacer::Action::Nothing:
        return;
    case SysexPacer::Action::Send:
        break;
    }
    const qint64 pause = m_nextPause;
    m_nextPause = SysexPacer::periodMs(interMessageDelay->value(), step.message.size());
    m_leftAt.append(m_pacer.position());
    xmitTimer->stop();
    if (m_midi.send(step.message, pause) != MidiService::NoError) {
        m_leftAt.removeLast();   // never handed over
        abortTransmission(m_midi.errorText());
        return;
    }
    // A service that sends at once has told of the last departure within
    // send: the end shows now, and holds for this message's period.
    if (m_sent == m_total) {
        complete();
        return;
    }
    if (m_midi.pacesOutput() && m_leftAt.size() < room)
        xmitTimer->start(0);
}

void SendDialog::Event_SysexMessageDone()
{
    if (m_leftAt.isEmpty())
        return;   // not one of this transmission's
    // The module takes the message in for its period from now; what lies
    // between it and the message before (skipped bytes) only lengthens it.
    const qint64 end = m_leftAt.takeFirst();
    m_midi.setModuleBusyUntil(m_openName, m_openOccurrence,
                              QDeadlineTimer(SysexPacer::periodMs(interMessageDelay->value(), end - m_sentEnd)));
    m_sentEnd = end;
    m_sentEnds.append(end);
    ++m_sent;
    showProgress(SysexPacer::progressPercent(m_sentEnd, m_pacer.length()));
    if (!sending())
        return;
    // The pause runs from this moment, the message's departure: a hand-over
    // that stalled must not eat into the time the module needs to take the
    // message in. The end of the send, a failure's box and a new
    // destination come at once.
    const bool next = m_midi.pacesOutput() || m_ending || m_switchPending || m_sent == m_total;
    xmitTimer->start(next ? 0 : static_cast<int>(m_nextPause));
}

void SendDialog::complete()
{
    // Nothing is on its way: the output closes without a wait. No tick
    // comes meanwhile (a close may run the event loop while it waits).
    xmitTimer->stop();
    if (!closeOutput()) {
        abortTransmission(m_midi.errorText(), true);
        return;
    }
    showProgress(100);
    // On the screen now, whatever keeps the GUI thread busy next.
    MidiSendStatusLabel->repaint();
    SysexProgress->repaint();
    // Every message left, but the server may have dropped some of them
    // on the way: the end says so, and is over once the user has read it.
    if (const QString doubt = lossDoubts(); !doubt.isEmpty()) {
        m_prompts.showMessage(doubt);
        finish();
        return;
    }
    m_holding = true;
    xmitTimer->start(kMinHoldMs);
}

void SendDialog::abortTransmission(const QString& cause, bool nothingMoreLeaves)
{
    // No tick may run while the box is open, and nothing more is handed over.
    xmitTimer->stop();
    m_pacer.cancel();
    m_switchPending = false;
    // The first failure is the cause; what follows from it is not.
    if (!m_ending)
        m_cause = cause;
    if (!nothingMoreLeaves && !m_leftAt.isEmpty()) {
        m_ending = true;
        return;
    }
    endWithFailure();
}

void SendDialog::endWithFailure()
{
    m_ending = false;
    xmitTimer->stop();
    // Messages the service took but never told of may still reach the
    // module where the server stalled (it delivers them if it runs again):
    // the box counts them apart instead of leaving them out.
    // The kits they carry may be half-written, the next kit's first
    // messages among them: the kits line names them so.
    // So may one written in a cycle the server may have lost, which it
    // delivers as a rule.
    // And so may the last ones told as sent where they left in the moments
    // before the destination's loss was seen, on a server that tells that
    // loss late: they count apart as well.
    const int doubted = std::min(int(m_sentEnds.size()), m_midi.leftUnconfirmed());
    const qint64 doubtedEnd = m_sentEnd;
    if (doubted > 0) {
        m_sent -= doubted;
        m_sentEnds.resize(m_sentEnds.size() - doubted);
        m_sentEnd = m_sentEnds.isEmpty() ? 0 : m_sentEnds.last();
    }
    m_mayHaveLeft = m_midi.handedOverMayLeave() ? int(m_leftAt.size())
                                                : std::min(int(m_leftAt.size()), m_midi.writtenUnconfirmed());
    m_mayHaveLeftEnd = m_mayHaveLeft > 0 ? m_leftAt.at(m_mayHaveLeft - 1) : doubted > 0 ? doubtedEnd : 0;
    m_mayHaveLeft += doubted;
    closeOutput();
    QString text = failureText(m_cause, m_sent, m_total, m_kits, m_sentEnd, arrivalKnown(), m_mayHaveLeftEnd);
    if (m_mayHaveLeft > 0)
        text += QLatin1Char('\n') + onTheWayText(m_mayHaveLeft, QStringLiteral("reached the module"));
    if (const QString doubt = lossDoubts(); !doubt.isEmpty())
        text += QLatin1Char('\n') + doubt;
    m_prompts.showMessage(text);
    finish();
}

void SendDialog::endCancelled()
{
    // Cancel ends the send at once, wherever it is, and nothing is on its
    // way any more. Where messages left, the module may hold a kit in part,
    // its name among them over its old settings: the box says what left,
    // as a send that failed says it. A send of which nothing left changed
    // nothing, and just closes.
    xmitTimer->stop();
    closeOutput();
    if (m_sent > 0) {
        QString text = failureText(cancelledText(), m_sent, m_total, m_kits, m_sentEnd, arrivalKnown());
        if (const QString doubt = lossDoubts(); !doubt.isEmpty())
            text += QLatin1Char('\n') + doubt;
        m_prompts.showMessage(text);
    }
    finish();
}

QString SendDialog::lossDoubts() const
{
    if (const qint64 xruns = xrunsSeen(); xruns > 0)
        return xrunsText(xruns);
    // Where the server tells of no xrun, the program's own late cycles are
    // all it sees of a drop; the line below the buttons told the rest.
    const qint64 late = lateCyclesSeen();
    return m_sent > 0 && late > 0 && m_midi.lossesUntold() ? lateCyclesText(late) : QString();
}

bool SendDialog::arrivalKnown() const
{
    return lossDoubts().isEmpty() && !m_midi.lossesUntold();
}

qint64 SendDialog::xrunsSeen() const
{
    return m_xruns + (m_outputOpen ? m_midi.serverXruns() : 0);
}

qint64 SendDialog::lateCyclesSeen() const
{
    return m_lateCycles + (m_outputOpen ? m_midi.lateCycles() : 0);
}

bool SendDialog::closeOutput()
{
    m_leftAt.clear();
    if (!m_outputOpen)
        return true;
    m_outputOpen = false;
    const bool closed = m_midi.closeOutput() == MidiService::NoError;
    m_xruns += m_midi.serverXruns();
    m_lateCycles += m_midi.lateCycles();
    return closed;
}

void SendDialog::finish()
{
    waitCountdown->stop();
    m_waiting = false;
    m_holding = false;
    m_ending = false;
    m_switchPending = false;
    xmitTimer->stop();
    closeOutput();
    // Back before the close, so the close request is not refused.
    m_sending = false;
    SendButton->setEnabled(MidiOutSelector->count() > 0);
    close();
}

bool SendDialog::Event_CancelClose()
{
    // Everything has left (the last departure shows "100% Complete" before
    // the tick that starts the hold): the close need not wait for the period,
    // and there is nothing left to cancel.
    if (m_holding || (sending() && everyMessageLeft())) {
        m_holding = false;
        xmitTimer->stop();
        closeOutput();
        m_sending = false;
        SendButton->setEnabled(MidiOutSelector->count() > 0);
        return false;
    }
    if (sending()) {
        m_pacer.cancel();
        m_userCancelled = true;
        m_switchPending = false;
        return true;
    }
    return false;
}

void SendDialog::Event_Close()
{
    if (MidiOutSelector->count() > 0 && MidiOutSelector->currentIndex() >= 0)
        m_host.setMidiOutDevice(MidiOutSelector->currentText());
    m_host.setInterMessageDelay(interMessageDelay->value());
}

QString SendDialog::endNow(const QString& cause, int waitMs)
{
    if (!sending())
        return QString();
    // No tick and no failure's box from here on; departures are still
    // counted while the messages on their way are waited for.
    xmitTimer->stop();
    xmitTimer->blockSignals(true);
    waitCountdown->stop();
    disconnect(&m_midi, &MidiService::outputFailed, this, nullptr);
    m_pacer.cancel();
    m_switchPending = false;
    QElapsedTimer waited;
    waited.start();
    while (!m_leftAt.isEmpty() && waited.elapsed() < waitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(1);
    }
    // Those still on their way may have left as the program ended; with
    // none, those a failure's box (open now) counted may have reached the
    // module. Either may have half-written the kits they carry.
    int onTheWay = int(m_leftAt.size());
    qint64 onTheWayEnd = onTheWay > 0 ? m_leftAt.last() : 0;
    QString onTheWayWhen = QStringLiteral("left as the program ended");
    if (onTheWay == 0 && m_mayHaveLeft > 0) {
        onTheWay = m_mayHaveLeft;
        onTheWayEnd = m_mayHaveLeftEnd;
        onTheWayWhen = QStringLiteral("reached the module");
    }
    m_leftAt.clear();
    m_sending = false;
    // Under the program's own heading ("Sending ended:"), not the box's:
    // why and the count, or the count alone where nothing failed; what the
    // server may have dropped, as the box says it (the output, left open,
    // tells what it saw so far), and the kits as sent, not as reached,
    // where that cannot be known.
    // A send the user had cancelled (its box may be open now) ended by
    // the cancel, before the program ended: both are said, in that order.
    const bool failed = m_ending || m_total == 0 || m_sent < m_total;
    QString why = m_cause;
    if (why.isEmpty() && m_userCancelled && !cause.isEmpty())
        why = cancelledText().chopped(1) + QStringLiteral("; then ") + cause.at(0).toLower() + cause.mid(1);
    else if (why.isEmpty())
        why = cause;
    QStringList lines = failureText(why, m_sent, m_total, m_kits, m_sentEnd, arrivalKnown(), onTheWayEnd)
                            .split(QLatin1Char('\n'))
                            .mid(failed ? 1 : 2);
    if (onTheWay > 0)
        lines << onTheWayText(onTheWay, onTheWayWhen);
    if (const QString doubt = lossDoubts(); !doubt.isEmpty())
        lines << doubt;
    else if (m_sent > 0 && m_midi.lossesUntold())
        lines << untoldLossNote();
    return lines.join(QLatin1Char('\n'));
}
