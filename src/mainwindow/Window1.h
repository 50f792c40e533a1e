#pragma once
// The main window: the toolbar with the module pop-up, the source list and
// the new library, and the state the whole program shares (the selected
// model's settings, the clipboard, the paste map, the working folder).
//
// Its source is split by concern:
//   Window1.cpp           building the window, wiring its controls, resizing
//   Window1Controls.cpp   the controls in their order, with their geometry
//   Window1Settings.cpp   module selection, clearing the lists, captions
//   Window1OpenClose.cpp  open, close, preferences, Escape, file drops
//   Window1Commands.cpp   menu bindings, menu enabling, toolbar Open/Save
//   Window1Reading.cpp    opening library files into the source list
//   Window1ListOps.cpp    work on the two kit lists
//   Window1Writing.cpp    saving and sending libraries
//   Window1Undo.cpp       Undo and Redo, the window's title

#include "widgets/TypingField.h"
#include "widgets/ApplicationContext.h"
#include "widgets/Menu.h"
#include "kits/drumKit.h"
#include "widgets/KitListView.h"
#include "widgets/ShellDialogs.h"
#include "widgets/PopupComboBox.h"

#include "dialogs/wndConvertKits.h"
#include "library/KitEditorLauncher.h"
#include "library/KitListOps.h"
#include "library/ListControls.h"
#include "library/PasteSpecialChooser.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

struct FileType;
class UserPrompts;
namespace LibraryWriter {
struct WriterContext;
}
class QAbstractButton;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class ReadStopPanel;
class QToolButton;
class UndoHistory;

// What the main window's enabling rules look at.
struct MainWindowMenuInputs {
    int newRowCount = 0;          // rows of any kind in the new library
    int newKitRows = 0;
    bool newRow0HasSetup = false; // row 0 of the new library carries backup setup information
    int sourceKitRows = 0;
    QString destType;
    bool sendMidiEnabled = false;
    bool canUndo = false;
    bool canRedo = false;
    bool listHasKeyboard = false; // a kit list, whose rules set the paste items
    // The kits MIDI > Send Selected Kits and Send All Kits would send from
    // the list they act on (Window1::sendingList); -1: not counted, and Send
    // All is on when either list has a kit.
    int sendSelectedKits = -1;
    int sendAllKits = -1;
};
// The main window's enabling rules: sets FileSave, FileSaveIndividualKits,
// Undo, Redo and the four MIDI items, and turns the paste items off while
// no list has the keyboard (only a list pastes); leaves every other item as
// it is.
void mainWindowMenuRules(const MainWindowMenuInputs& in, MenuState& state);

class Window1 : public QMainWindow, public MenuCommandTarget, public KitEditorLauncher {
    Q_OBJECT
public:
    // The size the window was drawn for, and its least.
    static constexpr int kDesignWidth = 800;
    // Where the copy pop-up begins, in the source group's row of buttons.
    static constexpr int kCopyChoiceX = 190;
    static constexpr int kDesignHeight = 540;

    // `preferencesFolder` empty: the user's application-data folder.
    Window1(ApplicationContext& app, UserPrompts& prompts, const QString& preferencesFolder = QString(),
            QWidget* parent = nullptr);
    ~Window1() override;

    // --- state shared with the rest of the program ---------------------------
    QByteArray moduleID;
    qint64 maxKitCount = 0;
    qint64 kitBaseAddress = 0;
    qint64 kitNameLen = 0;
    QString workDirectory;
    qint64 previousModuleSelection = -1;
    qint64 kitAlternateBaseAddress = 0;
    QString MidiOutDevice;
    QString MidiInDevice;
    QString sourceType;
    QString destType;
    QByteArray instrClip;
    DrumKitPtr kitClip;
    KitListView* lastSelectedList = nullptr;
    qint64 td0Clip = -1;
    DrumKitPtr blankKit;
    QStringList padNames;
    QVector<qint64> pasteMap;
    QString defaultBackupFile;

    // --- controls, in order of creation -------------------------------------
    QGroupBox* OldLib = nullptr;
    KitListView* OldKitList = nullptr;
    QToolButton* CopyButton = nullptr;
    PopupComboBox* whatToCopy = nullptr;
    QToolButton* bvlSelectAllNewKits1 = nullptr;
    QGroupBox* NewLib = nullptr;
    KitListView* NewKitList = nullptr;
    QToolButton* bvlSelectAllNewKits = nullptr;
    QToolButton* bvlSelectNoneNewKits = nullptr;
    QToolButton* DeleteButton = nullptr;
    QLabel* lblKitNumber = nullptr;
    TypingField* kitNumber = nullptr;
    QToolButton* bvlOpenFile = nullptr;
    QToolButton* bvlSaveFile = nullptr;
    PopupComboBox* ModuleSelection = nullptr;
    QToolButton* bvlCut = nullptr;
    QToolButton* bvlCopy = nullptr;
    QToolButton* bvlPaste = nullptr;
    QToolButton* bvlDelete = nullptr;
    QToolButton* bvlEditCosm = nullptr;
    QFrame* Separator1 = nullptr;
    QFrame* Separator2 = nullptr;
    QFrame* Separator3 = nullptr;
    QFrame* Separator5 = nullptr;
    QToolButton* bvlSendMidi = nullptr;
    QToolButton* bvlSwapRim = nullptr;
    Menu* menu = nullptr;

    // Whether the toolbar Open button carries its drop-down menu.
    bool bvlOpenFileHasMenu() const;

    // Where the per-module resource files come from (tests replace these).
    std::function<QString(const QString& model)> instrumentListSource;
    std::function<QByteArray(const QString& model)> blankKitSource;
    // The dialogs of later work (send, receive, split); not owned, never null.
    void setDialogs(ShellDialogs* dialogs);
    ShellDialogs& dialogs() { return *m_dialogs; }
    // The Paste Special dialog and the kit editors; not owned. Null: Paste
    // Special is cancelled, and Edit opens the editors below (openEditor).
    void setPasteSpecialChooser(PasteSpecialChooser* chooser);
    void setKitEditorLauncher(KitEditorLauncher* launcher);
    UserPrompts& prompts() { return m_prompts; }
    ApplicationContext& app() { return m_app; }
    QString preferencesFolder() const;

    // --- layout (Window1.cpp) -------------------------------------------------
    // Width of the content area shared between the two groups.
    void changeWidth();
    // Content area size (the window without its menu bar).
    QSize contentSize() const;

    // --- module selection and lists (Window1Settings.cpp) ---------------------
    void ModuleSelection_Change();
    // Selects an entry of the module pop-up and runs the module selection
    // once, also when that entry is already shown.
    void selectModuleEntry(int index);
    void clearNewKits();
    // Empties the source list and the setup clipboard, which names one of its
    // rows. The kit and pad clipboards hold kits of the selected model, valid
    // whatever the source list shows: a library opened or received keeps
    // them (`KitClips::Keep`); a change of model empties them too.
    enum class KitClips { Keep, Empty };
    void clearOldKits(KitClips kitClips = KitClips::Empty);
    // What the source list holds, kept across a read that may be refused for
    // a bound (too many kits) and put back when it was.
    struct SourceState {
        QList<KitRow> rows;
        qint64 numberedFrom = -1;   // KitRowModel::numberedFrom
        QString title;
        QString sourceType;
        QByteArray instrClip;
        DrumKitPtr kitClip;
        qint64 td0Clip = -1;
        KitListView* lastSelected = nullptr;
        QByteArray received;
    };
    SourceState keepSource() const;
    void restoreSource(const SourceState& state);
    // Replaces the source list by what `read` puts into it, as one read:
    // the list is emptied, `read` runs with the read's progress and its
    // Cancel shown (`caption` beside them, in the status line, or at the
    // foot of `over`, the dialog the read is made for), and the list, its
    // caption, the clipboards that name its rows and the history are put
    // back as they were when the read was stopped or refused (readRefused)
    // or `read` returns false. True when the list holds what was read.
    // With `quitEnds` false (a reception's load, whose data wait in their
    // dialog) Quit and the close box stop the read as its Cancel does.
    bool replaceSourceList(const QString& caption, QWidget* over, const std::function<bool()>& read,
                           bool quitEnds = true);
    // The last read was refused for a bound; the user has been told.
    bool readRefused() const { return m_readRefused; }
    // The last read was stopped by its Cancel (or for Quit): nothing of it
    // was kept.
    bool readStopped() const { return m_readStopped; }
    // The bar in the status line that shows how far a read of a SysEx dump
    // or a text dump has come; shown only while one runs (none before the
    // first).
    QProgressBar* readProgress() const;
    // The read's progress with its Cancel, in the status line (none before
    // the first read).
    ReadStopPanel* readStopPanel() const { return m_readPanel; }
    void UpdateNewGroup();
    void initPasteMap(const QString& model);

    // --- open and close (Window1OpenClose.cpp) --------------------------------
    void Event_Open();
    // Returns false when the window stays open (a save chosen at the close
    // question did not happen).
    bool Event_Close();
    // The question asked before the new library is thrown away ("Save",
    // "Don't Save", or dismissed); `beforeWhat` ends it ("closing").
    // Returns true when the caller may go on: saved, or not to be saved.
    bool askToSaveNewLibrary(const QString& beforeWhat);
    // The question asked before the source list is emptied or replaced (a
    // close, a file opened, a change of module, a reception loaded) while
    // kits of it carry changes (made in an editor or by a command that
    // changes a kit in place): those changes are in no file. It names the kits and ends "Do you want to <toDo> anyway?";
    // the buttons are "Cancel" and `confirm`. `over`: the prompts of the
    // window the road runs in (null: this window's). True when the road
    // may go on (also when no kit was edited: nothing is asked).
    bool askToDropEditedSourceKits(const QString& toDo, const QString& confirm, UserPrompts* over = nullptr);
    // "In the source list, kit# 3 "Rock" was changed and is not in any
    // file." naming up to ten kits; empty with none edited.
    QString editedSourceKitsText() const;
    // Kits received from the module were loaded into the source list from
    // `bytes`: they are in no file until the user saves them (Unsaved).
    void sourceListReceived(const QByteArray& bytes);
    bool sourceListUnsaved() const { return !m_receivedBytes.isEmpty(); }
    // Asked before such kits are dropped, as askToSaveNewLibrary asks; Save
    // writes the received bytes to a SysEx file the user picks. `over` as
    // for askToDropEditedSourceKits. True when the road may go on.
    bool askToSaveReceivedKits(const QString& beforeWhat, UserPrompts* over = nullptr);
    void Event_DropObject(const QString& file);
    // Reads the preferences; returns the index of the module entry to select.
    int readPreferences();
    void writePreferences();

    // --- commands and enabling (Window1Commands.cpp) --------------------------
    MenuHandlers& menuHandlers() override { return m_handlers; }
    void enableMenuItems(MenuState& state) override { Event_EnableMenuItems(state); }
    void Event_EnableMenuItems(MenuState& state);
    // Recomputes every item's enabled state (before a menu opens and before
    // a shortcut is matched).
    void updateMenuEnabling();
    // The toolbar's Save button is on exactly when File > Save is.
    void updateSaveButton();
    // Runs a menu item as if it were chosen: focused list, this window, then
    // the application. A kit name still being typed in a list is written
    // first.
    bool chooseMenuItem(const QString& name);
    // Ends the typing of a name or comment still open in either list, into
    // its own kit, and of the first kit number, before a command that takes
    // no focus (a menu command, a toolbar button) reads or changes the lists.
    void commitListEdits();
    // The list that has the keyboard focus, or null.
    KitListView* focusedList() const;
    // The list MIDI > Send Selected Kits (`all` false) and Send All Kits act
    // on: the list the keyboard is in, as for the Edit menu; else the list
    // worked in last, or for Send All the source list when it holds kits,
    // else the New Library. Null: none.
    KitListView* sendingList(bool all) const;
    // Who answers a chosen menu item, in order (null entries are skipped).
    QVector<MenuCommandTarget*> commandChain();

    bool _FileSave_Action();
    bool _MIDISendKit_Action();
    bool _MIDISendAll_Action();
    bool _FileOpen_Action();
    bool _FileSplitBulkDump_Action();
    bool _EditChangeInstrument_Action();
    bool _EditRename_Action();
    bool _filesaveIndividualKits_Action();
    // The drop-down rows of the Open button, rebuilt at every press.
    void bvlOpenFile_MouseDown();
    // `menuValue`: the row chosen in the Open button's menu (-1: none).
    void bvlOpenFile_Action(int menuValue);
    void bvlSaveFile_Action();
    // The folder a file dialog starts in for `workDirectory`.
    static QString startFolder(const QString& workDirectory);

    // --- undo and redo (Window1Undo.cpp) ----------------------------------------
    // Runs a command that may change either kit list as one step of the
    // history, named as the Edit menu shows it ("Swap Head/Rim"); returns
    // what the command returns. Commands run by one that is running are
    // part of its step.
    bool asStep(const QString& name, const std::function<bool()>& command);
    // Edit > Undo and Edit > Redo; false when there was nothing to do.
    bool undoStep();
    bool redoStep();
    UndoHistory& history() { return *m_history; }
    // Whether the New Library differs from what was last saved of it (or
    // from the empty library a model starts with).
    bool newLibraryChanged() const;
    // The New Library was written to `file` as it stands (a file that does
    // not keep the library, a listing say, is no saved point).
    void newLibrarySaved(const QString& file);
    // The file the New Library was last saved to; empty when none.
    QString savedFile() const { return m_savedFile; }
    // The window's title and the Undo and Redo captions, from the history.
    void showHistory();

    // --- library file reading (Window1Reading.cpp) ----------------------------
    virtual void loadFile(const QString& file);
    virtual void OpenFromFile();
    // Reads a module backup into the source list; the backup's name, or empty.
    virtual QString loadTD0(const QByteArray& data);
    // The name under which the file being read is shown in the readers'
    // messages (loadFile sets it itself; other callers of the readers set it
    // around their read and clear it afterwards).
    void setShownName(const QString& name) { m_shownName = name; }

    // --- library file writing (Window1Writing.cpp) ----------------------------
    // Returns true when the new library was written to a file.
    virtual bool SaveToFile();
    // The kits of `list` as SysEx for the selected model (every kit row when
    // `all`, else the selected ones); with `kits`, where each kit lies in them.
    virtual QByteArray saveSysex(KitListView* list, bool all, StreamKits* kits = nullptr);
    virtual void sendMIDI(KitListView* list, bool all);
    virtual void SaveIndividualKits();
    void bvlSendMidi_MouseDown();
    void bvlSendMidi_Action(int menuValue);
    // (_MIDISendKit_Action and _MIDISendAll_Action are defined there too.)

    // --- saving and sending: what the writers read (Window1Writing.cpp) -------
    // The selected model's settings as the writers take them.
    LibraryWriter::WriterContext writerContext() const;
    // The rows the Send Via MIDI drop-down offers now, in order.
    QStringList sendMidiMenuRows() const;

    // --- kit list operations (Window1ListOps.cpp) -----------------------------
    void OldKitList_ExpandRow(int row);
    bool OldKitList_CellClick(int row, int column, int x, int y);
    void OldKitList_CollapseRow(int row);
    void CopyButton_Action();
    void bvlSelectAllNewKits1_Action();
    void NewKitList_DoubleClick();
    void NewKitList_Change();
    void OldKitList_Change();
    void NewKitList_ExpandRow(int row);
    bool NewKitList_DragReorderRows(int newPosition, int parentRow);
    bool NewKitList_DragRow(int row);
    bool NewKitList_CellClick(int row, int column, int x, int y);
    void NewKitList_CollapseRow(int row);
    void NewKitList_CellAction(int row, int column);
    void bvlSelectAllNewKits_Action();
    void bvlSelectNoneNewKits_Action();
    void DeleteButton_Action();
    // Applies the "First Kit #:" field when its editing ends.
    void kitNumber_TextChange();
    // The text of the "First Kit #:" number in effect: the field's text,
    // or while the user is still editing it, the number applied last.
    QString firstKitText() const;
    void bvlCut_Action();
    void bvlCopy_Action();
    void bvlPaste_Action();
    void bvlDelete_MouseDown();
    void bvlDelete_Action(int menuValue);
    void bvlEditCosm_Action();
    void bvlSwapRim_Action();
    virtual void changeInstrument(KitListView* list);

    // --- opening files and the list wiring (Window1Reading.cpp, Window1ListOps.cpp) ---
    // The readers of the other file kinds: each fills the emptied source list.
    // A bulk dump: false when its module was refused or its conversion
    // declined (the user has been told); true otherwise, also when the
    // bytes held no message at all.
    virtual bool loadSysex(const QByteArray& data);
    // A TD-9 backup: the backup's name, or empty when it was refused.
    virtual QString loadTD9(const QByteArray& data);
    // A TD-8 text dump: true when a kit row was added.
    virtual bool loadTDM8(const QByteArray& data);
    // The document type the Open dialog offers for a model.
    static const FileType& openFileType(const QString& model);
    // While a reader lets the event loop run, nothing of the user's may start
    // another read, change the model, copy or close: only the read's Cancel
    // (or Escape) and Quit are taken (ReadStopPanel).
    bool isBusy() const { return m_busy > 0; }
    // The list operations with their settings brought up to date from the
    // window (selected model, paste map, First Kit # text).
    KitListOps& listOps();
    // The Edit commands of the two lists (clipboard, delete, pad operations,
    // Paste Special, kit editor).
    ListControls& listControls() { return *m_listControls; }
    // Opens the selected model's kit editor on `list` at its selected row
    // (row 0 when none); false when nothing was opened.
    bool editKits(KitListView* list);
    // The kit editors as the lists open them: the model's editor on `list`,
    // showing the kit of `row` first.
    bool openEditor(const QString& model, KitRowModel& list, int row) override;
    // The pad-map dialog of conversions and custom pad arrangements.
    wndConvertKits* convertKitsDialog() const { return m_convertKits.get(); }
    // The Edit menu's Delete Selection / Delete All captions (the Delete
    // button's menu rows).
    QString deleteSelectionCaption() const;
    QString deleteAllCaption() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    ApplicationContext& m_app;
    UserPrompts& m_prompts;
    QString m_preferencesFolder;
    ShellDialogs m_noDialogs;
    ShellDialogs* m_dialogs = &m_noDialogs;
    MenuHandlers m_handlers;
    QWidget* m_content = nullptr;
    bool m_opened = false;

    struct Placement {
        QWidget* widget;
        QRect design;     // at the design size 800 x 540
        bool left, top, right, bottom;
    };
    QVector<Placement> m_placements;

    void CreateControls();
    // The steps of CreateControls, in the order the controls are created.
    void createSourceGroup();
    void createNewLibraryGroup();
    void createToolbar();
    void place(QWidget* w, int x, int y, int width, int height, bool left, bool top, bool right, bool bottom);
    void layoutControls();
    void wireControls();
    // Runs `command` at each click of `button`, once the typing still open
    // in the window has ended (its question answered), and only while the
    // button is still enabled then.
    void onClick(QAbstractButton* button, const std::function<void()>& command);
    // The typing of "First Kit #:" ended, by a key, by code or by the
    // keyboard going elsewhere; a press in the New Library puts its
    // question off until the press is known to be no double-click.
    void kitNumberTypingEnded();
    // The typing that a press in the New Library left open, ended now
    // unless the field has the keyboard again.
    void endTypingLeftByPress();
    void AddMenuHandlers();
    void setOpenButtonMenu(bool on);
    // Shows the entry of the model in effect again in the module pop-up.
    void restoreModuleEntry();
    void applyChangeOnlySettings(const QStringList& layerCaptions, bool midiTransfer);
    // Sizes the lists' columns for the selected model's widest kit texts and
    // widens the window until they show whole.
    void fitListsToModel(const QString& model);
    void fitWindowToLists();   // as wide as both lists need, within its screen

    // --- opening files and the list wiring ---------------------------------------
    std::unique_ptr<KitListOps> m_listOps;
    std::unique_ptr<wndConvertKits> m_convertKits;
    std::unique_ptr<ListControls> m_listControls;
    int m_busy = 0;
    bool m_applyingKitNumber = false;
    QTimer* m_typingAfterPress = nullptr;   // runs once no double-click can follow the press
    QString m_shownName;   // the file being read, as the user sees its name
    bool m_readRefused = false;   // the read in progress was refused for a bound
    bool m_everyKitLeftOut = false;   // the last SysEx or .tdm read held kits, and the answers left out each
    QElapsedTimer m_repaintClock;  // since the read last let the window repaint
    ReadStopPanel* m_readPanel = nullptr;     // the status line's
    ReadStopPanel* m_activePanel = nullptr;   // the running read's (the status line's or a dialog's)
    bool m_readStopped = false;   // the last read was stopped by the user
    bool m_readQuits = true;      // Quit during the running read ends the program
    QElapsedTimer m_readEnded;    // since the last read ended (none before the first)
    QByteArray m_receivedBytes;   // what received kits in the source list came from, until saved
    bool saveReceivedKits(UserPrompts& prompts);
    // A read in progress while one lives (they nest: the outermost shows
    // and ends it; see Window1Reading.cpp).
    class ReadScope;
    // Shows the share of the read done (0 to 1) and lets the window repaint.
    void showReadProgress(double done);
    // The status line's read panel, made at the first read.
    ReadStopPanel* readPanel();
    // Whether the read in progress is to stop (its Cancel, Escape, Quit).
    bool readStopRequested() const;
    // Empties the source list for a read, leaving the history to the caller.
    void emptySourceList(KitClips kitClips);
    // Connects the list operations to the two lists (after wireControls).
    void wireListOps();
    // Makes every command that changes a list a step of the history (after
    // wireListOps).
    void wireHistory();
    std::unique_ptr<UndoHistory> m_history;
    QString m_savedFile;
    bool m_historyDue = false;   // the captions are to be brought up to date
    bool moveInHistory(bool back);
    // The step that typing still open in the New Library or the first kit
    // number would make ("Rename", "Renumber"); empty when none.
    QString typingStep() const;
    // Undo's and Redo's keys in the window's text fields; true when taken.
    bool historyKey(QObject* watched, QEvent* e);
    // Lets the window repaint during a long read without taking user input.
    void letEventsRun();
    // The window's last-worked-in list as the list operations see it.
    void syncLastSelected();
    void applySelectionModes();
    void openCellEditor(const std::optional<KitListOps::CellEdit>& edit);
};
