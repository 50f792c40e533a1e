#include "midi/ReceiveDialog.h"

#include "widgets/ButtonFocus.h"
#include "widgets/LayoutFont.h"
#include "widgets/PopupComboBox.h"
#include "widgets/TextRoom.h"
#include "formats/LibraryWriter.h"
#include "library/UserPrompts.h"
#include "kits/FileTypes.h"
#include "midi/MIDIPortInput.h"
#include "midi/MidiDialogHost.h"
#include "midi/MidiService.h"
#include "midi/SendEnding.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>

#include <utility>

namespace {
// The designed window, and the band between the source line and the
// buttons that the status line stands in, centred.
constexpr int kWidth = 370;
constexpr int kHeight = 150;
constexpr int kStatusTop = 44;
constexpr int kStatusBottom = 104;
constexpr int kButtonTop = 108;

QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QRect& r)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    b->setAutoDefault(false);
    ButtonFocus::reachByTab(b);
    return b;
}
}

ReceiveDialog::ReceiveDialog(MidiService& midi, UserPrompts& prompts, MidiDialogHost& host, QWidget* parent)
    : MIDIReceiverWindow(parent), m_midi(midi), m_ownPrompts(prompts.forWindow(this)),
      m_prompts(m_ownPrompts ? *m_ownPrompts : prompts), m_windowPrompts(prompts), m_host(host)
{
    CreateControls();
    InitMIDI();
}

ReceiveDialog::~ReceiveDialog() = default;

void ReceiveDialog::CreateControls()
{
    setObjectName(QStringLiteral("ReceiveDialog"));
    setWindowTitle(QStringLiteral("Pelorian: Receive Sysex..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    // The 12-point system font the layout was drawn for, in its pixels.
    setFont(layoutFont(font()));

    StartButton = button(this, QStringLiteral("StartButton"), QStringLiteral("Start"), QRect(20, 108, 70, 22));
    StartButton->setDefault(true);
    StopButton = button(this, QStringLiteral("StopButton"), QStringLiteral("Stop"), QRect(106, 108, 70, 22));
    StopButton->setEnabled(false);
    SaveButton = button(this, QStringLiteral("SaveButton"), QStringLiteral("Save"), QRect(193, 108, 70, 22));
    SaveButton->setEnabled(false);
    MidiInDeviceLabel = new QLabel(QStringLiteral("Receive Data From:"), this);
    MidiInDeviceLabel->setObjectName(QStringLiteral("MidiInDeviceLabel"));
    MidiInDeviceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MidiInDeviceLabel->setGeometry(20, 20, 125, 20);
    MidiReceiveLogLabel = new QLabel(waitingText(), this);
    MidiReceiveLogLabel->setObjectName(QStringLiteral("MidiReceiveLogLabel"));
    MidiReceiveLogLabel->setAlignment(Qt::AlignCenter);
    MidiReceiveLogLabel->setWordWrap(true);
    MidiReceiveLogLabel->setGeometry(20, 65, 330, 20);
    MidiReceiveLogLabel->hide();
    MidiInputSelector = new PopupComboBox(this);
    MidiInputSelector->setObjectName(QStringLiteral("MidiInputSelector"));
    MidiInputSelector->setGeometry(150, 19, 200, 20);
    CancelButton = button(this, QStringLiteral("CancelButton"), QStringLiteral("Cancel"), QRect(280, 108, 70, 22));

    connect(StartButton, &QPushButton::clicked, this, &ReceiveDialog::StartButton_Action);
    connect(StopButton, &QPushButton::clicked, this, &ReceiveDialog::StopButton_Action);
    connect(SaveButton, &QPushButton::clicked, this, &ReceiveDialog::SaveButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &ReceiveDialog::CancelButton_Action);
}

void ReceiveDialog::InitMIDI()
{
    // A service that failed before is tried again at every opening; while
    // it fails the list stays empty and the status line says why.
    if (m_midi.ensureClient() != MidiService::NoError) {
        showStatus(QStringLiteral("No MIDI: no ALSA sequencer or JACK server found"));
        MidiReceiveLogLabel->setToolTip(m_midi.errorText());
        return;
    }
    const QStringList names = m_midi.sources();
    for (const QString& name : names)
        MidiInputSelector->addItem(name);
    if (MidiInputSelector->count() > 0 && MidiInputSelector->currentIndex() < 0)
        MidiInputSelector->setCurrentIndex(0);
    fitToSources();
    if (names.isEmpty())
        showStatus(QStringLiteral("No MIDI sources found"));
}

void ReceiveDialog::fitToSources()
{
    // A full JACK port name is long: the pop-up, and the window with it,
    // widen to show the longest source whole; the status line and Cancel
    // follow the right edge.
    int needed = 0;
    for (int i = 0; i < MidiInputSelector->count(); ++i)
        needed = qMax(needed, TextRoom::comboWidthFor(MidiInputSelector, MidiInputSelector->itemText(i)));
    if (TextRoom::widenInLine(MidiInputSelector, needed) <= 0)
        return;
    // The width asked for: a window system may apply it later.
    const int dw = minimumWidth() - kWidth;
    MidiReceiveLogLabel->resize(330 + dw, MidiReceiveLogLabel->height());
    CancelButton->move(280 + dw, CancelButton->y());
}

void ReceiveDialog::showStatus(const QString& text)
{
    MidiReceiveLogLabel->setText(text);
    MidiReceiveLogLabel->setToolTip(plain(text));
    MidiReceiveLogLabel->setAccessibleName(plain(text));
    // The status line wraps and stays centred in its band; a text taller
    // than the band makes the window taller, the buttons moving down.
    const int lines = MidiReceiveLogLabel->heightForWidth(MidiReceiveLogLabel->width());
    const int band = kStatusBottom - kStatusTop;
    const int height = qMax(20, lines);
    const int grow = qMax(0, height - band);
    const int top = height <= 20 ? 65 : kStatusTop + (band + grow - height) / 2;
    MidiReceiveLogLabel->setGeometry(MidiReceiveLogLabel->x(), top, MidiReceiveLogLabel->width(), height);
    setFixedSize(minimumWidth(), kHeight + grow);
    for (QPushButton* b : {StartButton, StopButton, SaveButton, CancelButton})
        b->move(b->x(), kButtonTop + grow);
    MidiReceiveLogLabel->show();
}

QString ReceiveDialog::countNotes() const
{
    QStringList notes;
    if (droppedMessages > 0)
        notes << SendEnding::count(droppedMessages) + QStringLiteral(" over 1 MiB dropped");
    if (brokenMessages > 0)
        notes << KitText::counted(brokenMessages, QStringLiteral("damaged message"));
    if (lostBytes > 0)
        notes << KitText::counted(lostBytes, QStringLiteral("byte")) + QStringLiteral(" lost");
    if (notes.isEmpty())
        return QString();
    return QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void ReceiveDialog::showCount(const QString& text)
{
    // One sentence: the count with what it leaves out in brackets, then its
    // full stop, where the count has one (done) or a warning follows it.
    QString count = text;
    const bool stopped = count.endsWith(QLatin1Char('.'));
    if (stopped)
        count.chop(1);
    count += countNotes();
    const QString doubt = doubtNote();
    if (stopped || !doubt.isEmpty())
        count += QLatin1Char('.');
    showStatus(count + doubt);
}

QString ReceiveDialog::missedText(const MidiService::InputGaps& gaps, bool lossesUntold)
{
    const qint64 lateCycles = gaps.lateCycles;
    const qint64 xruns = gaps.xruns;
    // A cycle the program was held up in as the input closed, and nothing
    // else: no advice about the server fits.
    if (lateCycles <= 0 && xruns <= 0)
        return cutShortText();
    const QString cycles =
        QStringLiteral("The program fell behind in %1 of the JACK server's cycles").arg(SendEnding::count(lateCycles));
    const QString reported = QStringLiteral("%1 %2").arg(SendEnding::count(xruns)).arg(xruns == 1 ? QStringLiteral("xrun")
                                                                                : QStringLiteral("xruns"));
    QString what;
    if (lateCycles > 0 && xruns > 0)
        what = cycles + QStringLiteral(", and the server reported ") + reported + QStringLiteral(", during the reception");
    else if (lateCycles > 0)
        what = cycles + QStringLiteral(" during the reception");
    else
        what = QStringLiteral("The JACK server reported ") + reported + QStringLiteral(" during the reception");
    // jackd is started again with --sync; PipeWire has no such switch, and
    // drops a late client's messages without a word.
    if (lossesUntold)
        return what + QStringLiteral(", and PipeWire tells no program whether it dropped messages then: some "
                                     "messages may be missing. Receive the data again, with the computer otherwise "
                                     "idle, or receive through jackd started with %1, which waits for clients "
                                     "that run late.")
                          .arg(option("--sync"));
    return what + QStringLiteral(": some messages may be missing. Receive the data again, or start jackd with "
                                 "%1, which waits for clients that run late.")
                      .arg(option("--sync"));
}

QString ReceiveDialog::doubtNote() const
{
    if (m_gaps.any())
        return QLatin1Char(' ') + missedText(m_gaps, m_midi.lossesUntold());
    // Said from the start: at the end it would follow every reception,
    // whole or not, and a user learns to pass over it.
    if (m_midi.lossesUntold())
        return QLatin1Char(' ') + untoldLossNote();
    return QString();
}

bool ReceiveDialog::mayKeepMissed()
{
    if (!m_gaps.any())
        return true;
    return m_prompts.askWithLook(keepMissedText(m_gaps, m_midi.lossesUntold(), toFile), keepMissedButtons(toFile),
                                 PromptLook::caution())
        == 1;
}

bool ReceiveDialog::openMidiInput()
{
    closeMidiInput();
    const int row = MidiInputSelector->currentIndex();
    if (row < 0)
        return false;
    QStringList rows;
    for (int i = 0; i < MidiInputSelector->count(); ++i)
        rows << MidiInputSelector->itemText(i);
    port = std::make_unique<MIDIPortInput>(m_midi);
    m_inputOpen = port->inDeviceOpen(rows[row], MidiService::occurrenceOf(rows, row), this);
    return m_inputOpen;
}

bool ReceiveDialog::closeMidiInput()
{
    if (!port)
        return false;
    const bool closed = port->inDeviceClose();
    // What the service saw while the input was open counts for the
    // reception as a whole: its bytes join those of the runs before.
    if (std::exchange(m_inputOpen, false))
        m_gaps += m_midi.inputGaps();
    // Nothing more arrives: a message still in progress is kept cut off, as
    // the end of a file leaves it, for the reader to ask about the kit it
    // belongs to; the status line counts it as damaged.
    const QByteArray cut = port->finishMessage();
    if (!cut.isEmpty() && sysexStream.size() + cut.size() <= kMaxReceivedBytes) {
        sysexStream.append(cut);
        ++brokenMessages;
    }
    return closed;
}

void ReceiveDialog::StartButton_Action()
{
    if (!StartButton->isEnabled())
        return;
    if (!openMidiInput()) {
        if (port)
            showStatus(QStringLiteral("Cannot receive: ") + port->errorText());
        return;
    }
    m_receiving = true;
    StartButton->setEnabled(false);
    StopButton->setEnabled(true);
    SaveButton->setEnabled(false);
    showStatus(waitingText() + doubtNote());
}

void ReceiveDialog::appendSysexStream(const QByteArray& message)
{
    if (message.isEmpty())
        return;
    if (sysexStream.size() + message.size() > kMaxReceivedBytes) {
        // The input is closed before the box, so nothing arrives while it is
        // open; what came so far stays for Save. A message begun after the
        // refused one is past the bound too.
        if (port)
            port->finishMessage();
        if (closeMidiInput())
            enterStopped();
        tell(tooMuchText());
        return;
    }
    sysexStream.append(message);
    showCount(receivingText(sysexStream.size()));
}

void ReceiveDialog::sysexMessageDropped()
{
    ++droppedMessages;
    showProgress();
}

void ReceiveDialog::sysexMessageBroken()
{
    ++brokenMessages;
    showProgress();
}

void ReceiveDialog::sysexBytesLost(qint64 bytes)
{
    lostBytes += bytes;
    showProgress();
}

void ReceiveDialog::showProgress()
{
    // The reception's own state: a question up over the window greys every
    // control, Stop with them, while the input stays open.
    showCount(m_receiving ? receivingText(sysexStream.size()) : doneText(sysexStream.size()));
}

void ReceiveDialog::sourceLost()
{
    // A module switched off, or its cable pulled in a patchbay: the window
    // must not go on saying it receives.
    endLostReception(false);
}

void ReceiveDialog::serverLost()
{
    // The server's ports went with it: as a lost source, but the box names
    // the server, which the user has to start again.
    endLostReception(true);
}

void ReceiveDialog::sourceShared(const QString& others)
{
    // Bytes of a port the user did not choose must not join the stream: the
    // reception ends with what came before.
    endLostReception(false, sourceSharedText(others));
}

void ReceiveDialog::endLostReception(bool serverGone, const QString& why)
{
    // The close hands over what arrived before the loss.
    if (!m_receiving || !closeMidiInput())
        return;
    enterStopped();
    tell(!why.isEmpty() ? why : serverGone ? serverLostText(!sysexStream.isEmpty()) : sourceLostText());
}

void ReceiveDialog::tell(const QString& text)
{
    // Over the Discard question, a box that says the data are kept would be
    // untrue the moment Discard is pressed: it waits for the answer.
    if (m_askingDiscard) {
        m_toldAfterAnswer << text;
        return;
    }
    const Busy busy(*this);
    m_prompts.showMessage(text);
}

void ReceiveDialog::enterStopped()
{
    m_receiving = false;
    StopButton->setEnabled(false);
    StartButton->setEnabled(true);
    if (!sysexStream.isEmpty()) {
        SaveButton->setEnabled(true);
        showCount(doneText(sysexStream.size()));
    } else {
        SaveButton->setEnabled(false);
        MidiReceiveLogLabel->hide();
    }
}

void ReceiveDialog::StopButton_Action()
{
    if (!closeMidiInput())
        return;
    enterStopped();
}

void ReceiveDialog::SaveButton_Action()
{
    if (sysexStream.isEmpty() || isBusy())
        return;
    {
        const Busy busy(*this);
        // A reception that lost bytes is not loaded at all (below); one that
        // may miss whole messages is kept only when the user says so.
        if ((toFile || lostBytes == 0) && !mayKeepMissed())
            return;
        if (toFile) {
            m_saved = saveToFile();
        } else if (lostBytes > 0) {
            // Loaded, the kits would miss bytes without a word.
            toFile = true;
            m_prompts.showMessage(lostText(lostBytes));
            return;
        } else if (!m_host.mayReplaceSourceList(m_prompts)) {
            // The source list stays, and so do the data, the dialog and its
            // Save button: a later Save asks again.
            return;
        }
    }
    if (m_saved)
        close();
    else if (!toFile)
        loadAfterClosing();
}

void ReceiveDialog::loadAfterClosing()
{
    // The dialog steps aside and the load runs in the main window, with its
    // progress and Cancel there, where the keyboard then is.
    const bool shown = isVisible();
    const QPointer<QWidget> had = focusWidget();
    m_closingToLoad = true;
    close();
    m_closingToLoad = false;
    bool loaded = false;
    {
        // Closed, it still takes nothing until the load is over.
        const Busy busy(*this);
        loaded = m_host.loadIntoSourceList(sysexStream, m_windowPrompts);
    }
    if (loaded) {
        m_saved = true;
        return;
    }
    if (!m_host.loadCancelled()) {
        // Data the source list would not take (another model, a
        // conversion declined, no kits) is not thrown away: Save now
        // writes it to a file.
        toFile = true;
        m_windowPrompts.showMessage(notLoadedText());
    }
    // Stopped by the user or not taken: the data, the dialog and its Save
    // come back as they were.
    reopen();
    if (shown) {
        show();
        activateWindow();
        // With the keyboard where it was.
        if (had)
            had->setFocus(Qt::OtherFocusReason);
    }
}

bool ReceiveDialog::saveToFile()
{
    QString selected;
    QString path = m_prompts.saveFileName(QString(), m_host.startFolder(), QString(),
                                          FileTypes::filterFor({&FileTypes::syx()}), &selected);
    if (path.isEmpty())
        return false;
    path = LibraryWriter::withChosenExtension(path, selected.isEmpty() ? FileTypes::filterFor({&FileTypes::syx()})
                                                                       : selected);
    const QFileInfo info(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(sysexStream) != sysexStream.size() || !file.commit()) {
        // The data and the dialog stay, so the user can try another place.
        m_prompts.showMessage(QStringLiteral("Cannot Save File: ") + info.fileName());
        return false;
    }
    m_host.setWorkDirectory(info.absolutePath());
    return true;
}

void ReceiveDialog::CancelButton_Action()
{
    // The closing work disconnects a running reception, once the close is
    // agreed to.
    close();
}

bool ReceiveDialog::Event_CancelClose()
{
    // A long dump is not thrown away by one careless click.
    if (m_saved || m_closingToLoad || sysexStream.isEmpty())
        return false;
    const Busy busy(*this);
    // Discard throws away what came while the question was up too, as it
    // says; what a reception that ended meanwhile would have said (that the
    // data are kept) is told only where they are: after Cancel.
    m_askingDiscard = true;
    const bool keep = m_prompts.ask(discardText(sysexStream.size(), m_receiving),
                                    {QStringLiteral("Cancel"), QStringLiteral("Discard")})
                      != 1;
    m_askingDiscard = false;
    const QStringList told = std::exchange(m_toldAfterAnswer, {});
    if (keep) {
        for (const QString& text : told)
            m_prompts.showMessage(text);
    }
    return keep;
}

void ReceiveDialog::Event_Close()
{
    if (std::exchange(m_receiving, false))
        closeMidiInput();
    if (MidiInputSelector->count() > 0 && MidiInputSelector->currentIndex() >= 0)
        m_host.setMidiInDevice(MidiInputSelector->currentText());
}

QString ReceiveDialog::endNow()
{
    // Stop off first: a loss reported while the input closes then shows no
    // box; the bytes that arrived before the close still join the stream.
    if (std::exchange(m_receiving, false)) {
        StopButton->setEnabled(false);
        closeMidiInput();
    }
    if (m_saved || sysexStream.isEmpty())
        return QString();
    // What the reception may have missed is told here as at its end.
    // Told on a terminal: the option as it is typed.
    const QString missed = m_gaps.any() ? QLatin1Char(' ') + plain(missedText(m_gaps, m_midi.lossesUntold())) : QString();
    return QStringLiteral("%1 bytes of Sysex data were received").arg(SendEnding::count(sysexStream.size()))
        + countNotes()
        + QStringLiteral("; they were not saved.") + missed;
}
