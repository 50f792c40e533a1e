/*
 * Builds the child widgets of the send window and keeps their places right as texts change. The
 * constructor puts each at a fixed pixel position for a window kWidth wide. fitToTexts() then
 * widens the window for long texts, and from there on the extra width, minimumWidth() minus
 * kWidth, is added to those fixed numbers. layOutStatus() switches the status line between two
 * layouts, progress and countdown, and records which one holds in m_waiting, which SendDialog
 * reads when its timers fire.
 */
#include "midi/SendControls.h"

#include "widgets/ButtonFocus.h"
#include "widgets/LayoutFont.h"
#include "widgets/PopupComboBox.h"
#include "widgets/TextRoom.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>

namespace {
// Callers pass only the horizontal alignment; vertical centring is added here. The parent owns the
// label.
QLabel* label(QWidget* parent, const QString& name, const QString& text, Qt::Alignment align, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setGeometry(r);
    return l;
}
}

QString SendControls::percentText(int percent)
{
    return QString::number(percent) + QStringLiteral("% Complete");
}

SendControls::SendControls(QWidget* parent) : MIDITransmitterWindow(parent)
{
    setWindowTitle(QStringLiteral("Pelorian: Send Sysex..."));
    // CustomizeWindowHint turns off the default title bar hints, so only the title and the close
    // button asked for here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Fixing the size also sets minimumWidth() to kWidth, so the extra width worked out later
    // starts at 0.
    setFixedSize(kWidth, 195);
    // The 12-point system font the layout was drawn for, in its pixels.
    setFont(layoutFont(font()));

    SendButton = new QPushButton(QStringLiteral("Send"), this);
    SendButton->setObjectName(QStringLiteral("SendButton"));
    SendButton->setGeometry(178, 153, 80, 22);
    SendButton->setDefault(true);
    ButtonFocus::reachByTab(SendButton);
    OutputDevLabel = label(this, QStringLiteral("OutputDevLabel"), QStringLiteral("Send Data To:"), Qt::AlignRight,
                           QRect(10, 50, 134, 20));
    DataSourceLabel = label(this, QStringLiteral("DataSourceLabel"), QStringLiteral("Send Data From:"),
                            Qt::AlignRight, QRect(10, 20, 134, 20));
    SysexProgress = new QProgressBar(this);
    SysexProgress->setObjectName(QStringLiteral("SysexProgress"));
    SysexProgress->setGeometry(150, 115, 200, 20);
    SysexProgress->setRange(0, 100);
    SysexProgress->setValue(0);
    // The status label beside the bar shows the percentage instead.
    SysexProgress->setTextVisible(false);
    SysexProgress->hide();
    DataSourceName = label(this, QStringLiteral("DataSourceName"), QStringLiteral("N/A"), Qt::AlignLeft,
                           QRect(150, 20, 200, 20));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(270, 153, 80, 22);
    // In a QDialog, an auto-default button becomes the default while it has the focus, which would
    // take Enter away from Send.
    CancelButton->setAutoDefault(false);
    ButtonFocus::reachByTab(CancelButton);
    MidiOutSelector = new PopupComboBox(this);
    MidiOutSelector->setObjectName(QStringLiteral("MidiOutSelector"));
    MidiOutSelector->setGeometry(150, 50, 200, 20);
    MidiSendStatusLabel = label(this, QStringLiteral("MidiSendStatusLabel"), percentText(0), Qt::AlignRight,
                                QRect(10, 115, 134, 20));
    MidiSendStatusLabel->hide();
    sendDeleayLbl = label(this, QStringLiteral("sendDeleayLbl"), QStringLiteral("Message Delay(mS):"),
                          Qt::AlignRight, QRect(10, 80, 134, 20));
    interMessageDelay = new QSlider(Qt::Horizontal, this);
    interMessageDelay->setObjectName(QStringLiteral("interMessageDelay"));
    interMessageDelay->setGeometry(150, 80, 125, 20);
    interMessageDelay->setRange(0, kMaxDelay);
    interMessageDelay->setValue(kDefaultDelay);
    // Dragging can still land between steps; SendDialog rounds such a value down to a multiple of
    // 5, so 53 becomes 50.
    interMessageDelay->setSingleStep(5);
    interMessageDelay->setPageStep(25);
    interMessageDelay->setTickPosition(QSlider::NoTicks);
    interMessageDelay->setTracking(true);
    delayEditField = new QLineEdit(this);
    delayEditField->setObjectName(QStringLiteral("delayEditField"));
    delayEditField->setGeometry(280, 80, 70, 20);
    delayEditField->setAlignment(Qt::AlignRight);
    delayEditField->setReadOnly(true);
    delayEditField->setInputMask(QStringLiteral("0##"));
    delayEditField->setMaxLength(3);
    delayEditField->setText(QString::number(kDefaultDelay));
    // Repeats until stopped: a tick on which the pacer has nothing to send just returns, and the
    // next one follows by itself.
    xmitTimer = new QTimer(this);
    xmitTimer->setObjectName(QStringLiteral("xmitTimer"));
    // Coarse timers fire a long period several milliseconds early, which
    // would shorten the pause the module needs.
    xmitTimer->setTimerType(Qt::PreciseTimer);
    waitCountdown = new QTimer(this);
    waitCountdown->setObjectName(QStringLiteral("waitCountdown"));
    // SendDialog::countDown() starts it anew for each second shown, with the time left until the
    // number changes.
    waitCountdown->setSingleShot(true);
    waitCountdown->setTimerType(Qt::PreciseTimer);

    setTabOrder(SendButton, CancelButton);
    setTabOrder(CancelButton, MidiOutSelector);
    setTabOrder(MidiOutSelector, interMessageDelay);
}

// Call it once, before the window is first shown: a child added to a visible window stays hidden
// until it is shown itself.
void SendControls::addUntoldLossLine()
{
    untoldLossLine = new QLabel(untoldLossNote(), this);
    untoldLossLine->setObjectName(QStringLiteral("untoldLossLine"));
    untoldLossLine->setAccessibleName(SendEnding::plain(untoldLossNote()));
    untoldLossLine->setWordWrap(true);
    untoldLossLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fitToTexts();
}

// Measures again at each showing, since the data's name and the destinations can be filled in
// after construction.
void SendControls::showEvent(QShowEvent* e)
{
    fitToTexts();
    MIDITransmitterWindow::showEvent(e);
}

void SendControls::fitToTexts()
{
    // What is sent (a kit's number and name, a file's name) and the
    // destinations (full JACK port names are long) show whole: their
    // controls, and the window with them, widen; Send, Cancel and the
    // status line follow the right edge.
    TextRoom::widenInLine(DataSourceName, TextRoom::labelWidthFor(DataSourceName, DataSourceName->text()));
    int needed = 0;
    for (int i = 0; i < MidiOutSelector->count(); ++i)
        needed = qMax(needed, TextRoom::comboWidthFor(MidiOutSelector, MidiOutSelector->itemText(i)));
    TextRoom::widenInLine(MidiOutSelector, needed);
    // The width asked for: a window system may apply it later.
    const int dw = minimumWidth() - kWidth;
    // Counted from the fixed positions, not the current ones, so repeated calls do not add up.
    // With a window 450 wide, dw is 80: Send moves to 258 and Cancel to 350, ending 20 pixels from
    // the right edge as before.
    SendButton->move(178 + dw, SendButton->y());
    CancelButton->move(270 + dw, CancelButton->y());
    // Left-aligned, the line holds a notice or the countdown and spans the dialog; right-aligned,
    // it is the percentage and must stay clear of the bar at 150.
    if (MidiSendStatusLabel->alignment() & Qt::AlignLeft)
        MidiSendStatusLabel->resize(340 + dw, MidiSendStatusLabel->height());
    // The untold-loss line below the buttons, as wide as the window and as
    // high as its text; the window grows to hold it.
    if (untoldLossLine) {
        const int width = 350 + dw;
        // Needs the final width, so it comes after the widening: a wider line wraps into fewer
        // rows.
        const int height = untoldLossLine->heightForWidth(width);
        untoldLossLine->setGeometry(10, 187, width, height);
        // The buttons end at 175, so the text starts 12 pixels below them and keeps 12 below
        // itself; a text 48 high gives a window of 247.
        setFixedHeight(187 + height + 12);
    }
}

void SendControls::layOutStatus(bool waiting)
{
    m_waiting = waiting;
    const int dw = minimumWidth() - kWidth;
    MidiSendStatusLabel->setWordWrap(waiting);
    if (waiting) {
        MidiSendStatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Two rows high, from 105 to 145, this covers the bar's place, so the bar is hidden
        // meanwhile.
        MidiSendStatusLabel->setGeometry(10, 105, 340 + dw, 40);
        SysexProgress->hide();
    } else {
        // A shot still pending must not fire into the progress layout.
        waitCountdown->stop();
        MidiSendStatusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        MidiSendStatusLabel->setGeometry(10, 115, 134, 20);
        // The bar keeps its value while hidden, so the percentage is taken back from it.
        MidiSendStatusLabel->setText(percentText(SysexProgress->value()));
        SysexProgress->show();
    }
}
