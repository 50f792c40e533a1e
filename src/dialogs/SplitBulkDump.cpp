#include "dialogs/SplitBulkDump.h"

#include "kits/FileBounds.h"
#include "formats/LibraryWriter.h"
#include "kits/FileTypes.h"
#include "library/UserPrompts.h"
#include "widgets/ButtonFocus.h"
#include "widgets/LayoutFont.h"
#include "widgets/ModalKeyboard.h"
#include "widgets/ReadStopPanel.h"
#include "widgets/TextRoom.h"

#include <QBasicTimer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 230;
constexpr int kRightButtonLeft = 380;
constexpr int kCancelLeft = 288;
constexpr int kBottomButtonTop = 190;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 20;
constexpr int kFirstPartTop = 55;
constexpr int kPartStep = 20;
constexpr int kWheelSize = 16;

// A small busy indicator: spokes whose bright end turns while it is shown
// and the event loop runs.
class ProgressWheel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void showEvent(QShowEvent*) override { m_timer.start(80, this); }
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != m_timer.timerId())
            return;
        m_step = (m_step + 1) % kSpokes;
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        const double r = std::min(width(), height()) / 2.0;
        for (int i = 0; i < kSpokes; ++i) {
            QColor c = palette().color(QPalette::WindowText);
            c.setAlphaF(0.2 + 0.8 * ((i + kSpokes - m_step) % kSpokes) / (kSpokes - 1));
            p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.9));
            p.rotate(360.0 / kSpokes);
        }
    }

private:
    static constexpr int kSpokes = 8;
    QBasicTimer m_timer;
    int m_step = 0;
};

QLabel* label(QWidget* parent, const char* name, const QString& text, Qt::Alignment align, int left, int top,
              int width)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(align | Qt::AlignVCenter);
    l->setGeometry(left, top, width, 20);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* text, int left, int top)
{
    auto* b = new QPushButton(QLatin1String(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, top, kButtonWidth, kButtonHeight);
    ButtonFocus::reachByTab(b);
    return b;
}

} // namespace

SplitBulkDump::SplitBulkDump(UserPrompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMinimizeButtonHint),
      m_ownPrompts(prompts.forWindow(this)), m_prompts(m_ownPrompts ? *m_ownPrompts : prompts)
{
    setWindowTitle(QStringLiteral("Split Bulk Dump File"));
    setModal(true);
    // The 12-point system font the layout was drawn for, in its pixels.
    setFont(layoutFont(font()));
    resize(kWidth, kHeight);

    StaticText1 = label(this, "StaticText1", QStringLiteral("Original File:"), Qt::AlignRight, 20, 14, 127);
    stxFileName = label(this, "stxFileName", QStringLiteral("..."), Qt::AlignLeft, 159, 14, 209);
    pbtnSplit = button(this, "pbtnSplit", "Split", kRightButtonLeft, 14);
    pbtnSplit->setDefault(true);

    auto* separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("Separator1"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(0, 36, kWidth, 15);

    // The part rows, in part order.
    static constexpr const char* kNames[BulkDumpSplitter::kPartCount][3] = {
        {"stxSetupInfo", "stxSetupInfoFileName", "pwSetupInfo"},
        {"stxTrigBanks", "stxTrigBanksFileName", "pwTrigBanks"},
        {"stxKits", "stxKitsFileName", "pwKits"},
        {"stxPerc", "stxPercFileName", "pwPerc"},
        {"stxPatterns", "stxPatternsFileName", "pwPatterns"},
    };
    QByteArray* const data[] = {&setupSyx, &trigSyx, &kitsSyx, &percSyx, &pattSyx};
    for (const BulkDumpSplitter::PartInfo& part : BulkDumpSplitter::parts()) {
        const auto i = static_cast<size_t>(part.part);
        const int top = kFirstPartTop + static_cast<int>(i) * kPartStep;
        PartRow& row = m_rows[i];
        row.caption = label(this, kNames[i][0], QLatin1String(part.caption), Qt::AlignRight, 20, top, 127);
        row.fileName = label(this, kNames[i][1], QString(), Qt::AlignLeft, 159, top, 209);
        row.wheel = new ProgressWheel(this);
        row.wheel->setObjectName(QLatin1String(kNames[i][2]));
        row.wheel->setGeometry(kRightButtonLeft, top + (20 - kWheelSize) / 2, kWheelSize, kWheelSize);
        row.data = data[i];
        row.caption->hide();
        row.fileName->hide();
        row.wheel->hide();
    }
    stxSetupInfo = m_rows[0].caption;
    stxTrigBanks = m_rows[1].caption;
    stxKits = m_rows[2].caption;
    stxPerc = m_rows[3].caption;
    stxPatterns = m_rows[4].caption;
    stxSetupInfoFileName = m_rows[0].fileName;
    stxTrigBanksFileName = m_rows[1].fileName;
    stxKitsFileName = m_rows[2].fileName;
    stxPercFileName = m_rows[3].fileName;
    stxPatternsFileName = m_rows[4].fileName;
    pwSetupInfo = m_rows[0].wheel;
    pwTrigBanks = m_rows[1].wheel;
    pwKits = m_rows[2].wheel;
    pwPerc = m_rows[3].wheel;
    pwPatterns = m_rows[4].wheel;

    pbtnCancel = button(this, "pbtnCancel", "Cancel", kCancelLeft, kBottomButtonTop);
    pbtnSave = button(this, "pbtnSave", "Save", kRightButtonLeft, kBottomButtonTop);
    pbtnSave->setEnabled(false);

    // Over the buttons at the foot while a scan runs: they take nothing then.
    m_scanPanel = new ReadStopPanel(this);
    m_scanPanel->setAutoFillBackground(true);
    m_scanPanel->bar()->setRange(0, 0);   // a scan does not know how far it has come
    m_lastShown = shownNow(false);

    connect(pbtnSplit, &QPushButton::clicked, this, [this] { pbtnSplit_Action(); });
    connect(pbtnCancel, &QPushButton::clicked, this, [this] { pbtnCancel_Action(); });
    connect(pbtnSave, &QPushButton::clicked, this, [this] { pbtnSave_Action(); });
}

SplitBulkDump::~SplitBulkDump() = default;

void SplitBulkDump::run(const QString& file, UserPrompts& prompts, QWidget* parent)
{
    SplitBulkDump window(prompts, parent);
    window.ShowModal(file);
}

bool SplitBulkDump::openOn(const QString& file)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return false;
    syxFile = file;
    stxFileName->setText(QFileInfo(file).fileName());
    fitFileNames();
    return true;
}

void SplitBulkDump::ShowModal(const QString& file)
{
    if (openOn(file))
        exec();
}

// --- buttons and closing ------------------------------------------------------------

void SplitBulkDump::pbtnSplit_Action()
{
    parseSysexFile();
}

void SplitBulkDump::pbtnSave_Action()
{
    modalDialogCanceled = false;
    requestClose();
}

void SplitBulkDump::pbtnCancel_Action()
{
    modalDialogCanceled = true;
    requestClose();
}

void SplitBulkDump::reject()
{
    requestClose();
}

void SplitBulkDump::closeEvent(QCloseEvent* event)
{
    if (isVisible())
        requestClose();
    if (isVisible()) {
        event->ignore();
    } else {
        event->accept();
    }
}

void SplitBulkDump::keyPressEvent(QKeyEvent* event)
{
    // No button answers Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SplitBulkDump::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Split keeps its distance to the top right corner, Cancel and Save theirs
    // to the bottom right; the separator spans the width; everything else
    // stays where it is.
    pbtnSplit->move(width() - (kWidth - kRightButtonLeft), pbtnSplit->y());
    if (auto* separator = findChild<QFrame*>(QStringLiteral("Separator1")))
        separator->resize(width(), separator->height());
    const int bottomTop = height() - (kHeight - kBottomButtonTop);
    pbtnCancel->move(width() - (kWidth - kCancelLeft), bottomTop);
    pbtnSave->move(width() - (kWidth - kRightButtonLeft), bottomTop);
    if (!m_scanPanel)
        return;
    const int panelHeight = m_scanPanel->sizeHint().height();
    m_scanPanel->setGeometry(0, bottomTop + kButtonHeight - panelHeight, width(), panelHeight);
}

void SplitBulkDump::requestClose()
{
    // No close while a scan runs (it lets the event loop run) or while the
    // parts are being saved. A close asked for during the scan stops it, and
    // comes once it has stopped.
    if (m_scanning && m_scanPanel->running()) {
        m_closeAfterScan = true;
        m_scanPanel->requestStop(ReadStopPanel::Stop::Cancel);
        return;
    }
    if (m_scanning || m_closing)
        return;
    // The question and the save dialogs let the event loop run: until they
    // are answered this window takes no input, so no second question, save
    // or scan starts under them.
    m_closing = true;
    const ModalKeyboard::FocusKept focus(this);
    setEnabled(false);
    const bool keepOpen = Event_CancelClose();
    if (!keepOpen)
        Event_Close();
    setEnabled(true);
    m_closing = false;
    if (!keepOpen)
        done(modalDialogCanceled ? QDialog::Rejected : QDialog::Accepted);
}

bool SplitBulkDump::Event_CancelClose()
{
    if (!(filesAvailable && modalDialogCanceled))
        return false;
    const int answer = m_prompts.askWithLook(QStringLiteral("Save split files before quitting?"),
                                             {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")},
                                             PromptLook::caution(QStringLiteral("Save Changes?")));
    switch (answer) {
    case 0:
        modalDialogCanceled = false;
        return false;
    case 1:
        return false;
    default:   // Cancel, or the box dismissed
        return true;
    }
}

void SplitBulkDump::Event_Close()
{
    if (filesAvailable && !modalDialogCanceled)
        saveSysexFiles();
}

// --- the scan -------------------------------------------------------------------------

void SplitBulkDump::parseSysexFile()
{
    if (syxFile.isEmpty() || m_scanning || m_closing)
        return;
    const QString displayName = QFileInfo(syxFile).fileName();
    QFile file(syxFile);
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(QStringLiteral("Cannot Open File: ") + displayName);
        return;
    }
    if (file.size() > FileBounds::kMaxFileBytes) {
        refuse(FileBounds::fileTooLargeMessage(displayName, QStringLiteral("split")));
        return;
    }
    // A dump is known by its bytes, whatever its name: the scan says when
    // the file is none.
    const auto names = BulkDumpSplitter::partFileNames(displayName);
    const QByteArray dump = file.readAll();
    file.close();

    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i].fileName->setText(names[i]);
        m_rows[i].data->clear();
    }
    fitFileNames();
    filesAvailable = false;
    // Save is offered only where it writes a file: after a dump whose every
    // kit was left out it would close the window having saved nothing.
    const bool identified = loadSysex(dump);
    pbtnSave->setEnabled(identified && filesAvailable);
    pbtnSave->setDefault(identified && filesAvailable);
}

void SplitBulkDump::fitFileNames()
{
    // A file's name has no length of its own: each name label, and the
    // window with them, widens to show its name whole.
    QList<QLabel*> labels{stxFileName};
    for (const PartRow& row : m_rows)
        labels << row.fileName;
    for (QLabel* l : labels)
        TextRoom::widenInLine(l, TextRoom::labelWidthFor(l, l->text()));
}

void SplitBulkDump::refuse(const QString& text)
{
    // Like the scan's own box: nothing starts or closes the window under it.
    m_scanning = true;
    const ModalKeyboard::FocusKept focus(this);
    setEnabled(false);
    m_prompts.showMessage(text);
    setEnabled(true);
    m_scanning = false;
}

bool SplitBulkDump::loadSysex(const QByteArray& dump)
{
    using BulkDumpSplitter::Part;
    BulkDumpSplitter::ScanHooks hooks;
    hooks.partMessage = [this](Part part, bool namesPart) {
        const PartRow& row = m_rows[static_cast<size_t>(part)];
        if (namesPart) {
            row.caption->show();
            row.fileName->show();
        }
        showOnlyWheel(row.wheel);
    };
    hooks.unmatchedMessage = [this] { showOnlyWheel(nullptr); };
    // The window is brought up to date a few times a second: after every
    // message, a dump of many would take many times as long. A click's
    // press and release are taken at one stop.
    QElapsedTimer sinceEvents;
    hooks.messageDone = [&sinceEvents] {
        constexpr qint64 kEventIntervalMs = 40;
        constexpr int kEventsMs = 5;
        if (sinceEvents.isValid() && sinceEvents.elapsed() < kEventIntervalMs)
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kEventsMs);
        sinceEvents.restart();
    };
    hooks.stop = [this] { return m_scanPanel->stopRequested(); };

    // The scan lets the event loop run: nothing may start a second scan or
    // close the window until it has returned, and only its Cancel (or
    // Escape, or a close) stops it.
    m_scanning = true;
    m_closeAfterScan = false;
    const ModalKeyboard::FocusKept focus(this);
    const bool saveEnabled = pbtnSave->isEnabled();
    setButtonsEnabled(false);
    m_scanPanel->raise();
    m_scanPanel->begin(QStringLiteral("Splitting ") + QFileInfo(syxFile).fileName());
    const BulkDumpSplitter::ScanResult result = BulkDumpSplitter::scan(dump, hooks);
    m_scanPanel->end();
    showOnlyWheel(nullptr);
    if (result.stopped) {
        // The window as it was before Split, and a word of why.
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const RowShown& was = m_lastShown.rows[i];
            m_rows[i].fileName->setText(was.fileName);
            m_rows[i].caption->setVisible(was.shown);
            m_rows[i].fileName->setVisible(was.shown);
            *m_rows[i].data = was.data;
        }
        filesAvailable = m_lastShown.filesAvailable;
        setButtonsEnabled(true);
        pbtnSave->setEnabled(saveEnabled);
        m_scanning = false;
        if (!m_closeAfterScan)
            m_prompts.showMessage(QStringLiteral("Splitting ") + QFileInfo(syxFile).fileName()
                                  + QStringLiteral(" was cancelled: the window shows what it showed before."));
        else
            QTimer::singleShot(0, this, [this] { requestClose(); });
        return m_lastShown.identified;
    }
    // The scan's warnings in one box, still under the scan's guard.
    if (!result.warning.isEmpty())
        m_prompts.showMessage(result.warning);
    for (size_t i = 0; i < m_rows.size(); ++i)
        *m_rows[i].data = result.parts[i];
    filesAvailable = result.filesAvailable;
    setButtonsEnabled(true);
    pbtnSave->setEnabled(saveEnabled);
    m_scanning = false;
    m_lastShown = shownNow(result.identified);
    return result.identified;
}

SplitBulkDump::Shown SplitBulkDump::shownNow(bool identified) const
{
    Shown s;
    for (size_t i = 0; i < m_rows.size(); ++i)
        s.rows[i] = {m_rows[i].fileName->text(), m_rows[i].caption->isVisibleTo(this), *m_rows[i].data};
    s.filesAvailable = filesAvailable;
    s.identified = identified;
    return s;
}

void SplitBulkDump::showOnlyWheel(QWidget* wheel)
{
    for (const PartRow& row : m_rows)
        row.wheel->setVisible(row.wheel == wheel);
}

void SplitBulkDump::setButtonsEnabled(bool enabled)
{
    pbtnSplit->setEnabled(enabled);
    pbtnCancel->setEnabled(enabled);
    pbtnSave->setEnabled(enabled);
}

// --- saving ---------------------------------------------------------------------------

void SplitBulkDump::saveSysexFiles()
{
    for (const PartRow& row : m_rows) {
        if (!row.data->isEmpty())
            saveStringToSyx(*row.data, row.fileName->text());
    }
}

void SplitBulkDump::saveStringToSyx(const QByteArray& data, const QString& suggestedName)
{
    QString folder = QFileInfo(syxFile).absolutePath();
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString chosenFilter;
    QString path = m_prompts.saveFileName(QString(), folder, suggestedName,
                                          FileTypes::filterFor({&FileTypes::syx()}), &chosenFilter);
    if (path.isEmpty())
        return;
    path = LibraryWriter::withChosenExtension(path, chosenFilter);
    // A part that cannot be written is reported; the parts after it are
    // still offered.
    const QString failure = LibraryWriter::writeWholeFile(path, data);
    if (!failure.isEmpty())
        m_prompts.showMessage(failure);
}
