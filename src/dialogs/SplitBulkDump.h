#pragma once
// The Split Bulk Dump window: splits a module's SysEx bulk-dump file into up
// to five files (setup information, trigger banks, drum kits, percussion
// groups, user patterns). Split scans the file; the window saves the parts as
// it closes after Save, or after Yes to its question when the user closes it
// otherwise with parts pending. The scan itself is BulkDumpSplitter's.

#include "formats/BulkDumpSplitter.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class ReadStopPanel;
class UserPrompts;

class SplitBulkDump : public QDialog {
    Q_OBJECT
public:
    // `prompts` (not owned) asks every question: messages, the close
    // question and the save dialogs, over this window.
    explicit SplitBulkDump(UserPrompts& prompts, QWidget* parent = nullptr);
    ~SplitBulkDump() override;

    // The menu command's entry: opens a window on `file` and returns when it
    // has closed. No file, or one that does not exist: nothing is shown.
    static void run(const QString& file, UserPrompts& prompts, QWidget* parent);

    // Sets the window up on `file` without showing it; false (and nothing
    // changed) when there is no such file. ShowModal runs it modally after.
    bool openOn(const QString& file);
    void ShowModal(const QString& file);

    // The Split button's work: scans the file into the parts.
    void parseSysexFile();

    // Whether a scan is running; the window then takes no input but the
    // scan's Cancel (or Escape), which stops it, and a close, which stops it
    // and then closes.
    bool scanning() const { return m_scanning; }
    // The scan's progress and its Cancel, shown at the window's foot while
    // a scan runs.
    ReadStopPanel* scanPanel() const { return m_scanPanel; }

    // The file being split, and the window's state as the close flow reads it.
    QString syxFile;
    bool modalDialogCanceled = true;
    QByteArray setupSyx;
    QByteArray trigSyx;
    QByteArray kitsSyx;
    QByteArray percSyx;
    QByteArray pattSyx;
    bool filesAvailable = false;

    QLabel* StaticText1 = nullptr;
    QLabel* stxFileName = nullptr;
    QPushButton* pbtnSplit = nullptr;
    QLabel* stxSetupInfo = nullptr;
    QLabel* stxTrigBanks = nullptr;
    QLabel* stxKits = nullptr;
    QLabel* stxPerc = nullptr;
    QLabel* stxPatterns = nullptr;
    QLabel* stxSetupInfoFileName = nullptr;
    QLabel* stxTrigBanksFileName = nullptr;
    QLabel* stxKitsFileName = nullptr;
    QLabel* stxPercFileName = nullptr;
    QLabel* stxPatternsFileName = nullptr;
    QWidget* pwSetupInfo = nullptr;
    QWidget* pwTrigBanks = nullptr;
    QWidget* pwKits = nullptr;
    QWidget* pwPerc = nullptr;
    QWidget* pwPatterns = nullptr;
    QPushButton* pbtnCancel = nullptr;
    QPushButton* pbtnSave = nullptr;

public slots:
    // Every way of closing (Escape aside) is a close request.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One row per part, in part order.
    struct PartRow {
        QLabel* caption;
        QLabel* fileName;
        QWidget* wheel;
        QByteArray* data;
    };

    void pbtnSave_Action();
    void pbtnCancel_Action();
    void pbtnSplit_Action();
    // The one way out: asks Event_CancelClose, then saves and closes.
    void requestClose();
    bool Event_CancelClose();
    void Event_Close();
    bool loadSysex(const QByteArray& dump);
    // Says why the file cannot be split.
    void refuse(const QString& text);
    void fitFileNames();
    void saveSysexFiles();
    void saveStringToSyx(const QByteArray& data, const QString& suggestedName);
    void showOnlyWheel(QWidget* wheel);
    void setButtonsEnabled(bool enabled);

    // This dialog's own questions: window-modal over it, the keyboard back
    // to the control that had it once answered (null when `prompts` serve
    // every window alike).
    std::unique_ptr<UserPrompts> m_ownPrompts;
    UserPrompts& m_prompts;
    std::array<PartRow, BulkDumpSplitter::kPartCount> m_rows{};
    bool m_scanning = false;
    bool m_closing = false;
    ReadStopPanel* m_scanPanel = nullptr;
    bool m_closeAfterScan = false;   // a close was asked for during the scan
    // What the window showed after its last scan (or when made): a scan
    // stopped puts it back.
    struct RowShown {
        QString fileName;
        bool shown = false;
        QByteArray data;
    };
    struct Shown {
        std::array<RowShown, BulkDumpSplitter::kPartCount> rows{};
        bool filesAvailable = false;
        bool identified = false;
    };
    Shown m_lastShown;
    Shown shownNow(bool identified) const;
};
