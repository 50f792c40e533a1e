#pragma once
// The main window's work on its two kit lists, written against the flat row
// model so that it runs and is tested without widgets: how kit, pad and setup
// rows look and unfold, which rows a click may select together, dragging in
// the new library, copying into it, numbering and the library limit, renaming
// and changing instruments, the paste map's defaults and the toolbar buttons'
// choice of list. The Qt view turns clicks, drops and edits into calls here;
// the main window keeps the field texts and captions in step through hooks.
// The implementation is split by concern: KitListOps.cpp (rows, selection,
// toolbar), KitListDrag, KitListCopy, KitListNumbering, KitListRename and
// KitListPasteMap.

#include "kits/drumKit.h"
#include "library/KitRowModel.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class UserPrompts;
class TD0SetupInfo;

// The per-module settings the list operations read (set by the module
// selection) and the text of the "First Kit #:" field.
struct ListSettings {
    QString destType;              // the selected model
    QString sourceType;            // the model of the kits in the source list
    qint64 maxKitCount = 0;        // user kits of the selected model
    qint64 kitNameLen = 12;        // kit-name width of the selected model
    QStringList padNames;          // the selected model's pads, in pad order
    QVector<qint64> pasteMap;      // two layer codes per pad (head, rim)
    DrumKitPtr blankKit;           // null for a model without one
    QString kitNumberText = QStringLiteral("1");  // "First Kit #:" field
};

// What the main window and the list controls do for the list operations.
// Every hook may be left empty; an empty hook does nothing (or answers false).
struct ListHooks {
    // Recaption the New Library group from the current rows.
    std::function<void()> updateNewGroup;
    // Put a corrected text into the "First Kit #:" field without raising its
    // change handler again.
    std::function<void(const QString&)> setKitNumberField;

    // The list controls' own operations that the toolbar buttons call.
    std::function<bool()> cutToClip;                 // new library
    std::function<bool(bool newLibrary)> copyToClip; // the named list
    std::function<bool()> pasteFromClip;             // new library
    std::function<void()> deleteSelection;           // new library
    std::function<void()> clearNewKits;              // main window
    std::function<bool()> swapHeadRim;               // new library
    std::function<void(bool newLibrary)> editKits;   // the model's kit editor
};

class KitListOps {
public:
    enum class ListId { None, Source, New };
    enum class SelectionMode { Single, Multiple };

    // An in-place edit the view should open: the cell and its length limit.
    struct CellEdit {
        int row = -1;
        int column = -1;
        int maxLength = 0;
    };

    // Installs the expand handlers on both models and follows the new
    // library's selection changes. The models and prompts must outlive this.
    KitListOps(KitRowModel& oldKitList, KitRowModel& newKitList, UserPrompts& prompts);
    ~KitListOps();
    KitListOps(const KitListOps&) = delete;
    KitListOps& operator=(const KitListOps&) = delete;

    ListSettings settings;
    ListHooks hooks;

    KitRowModel& oldKitList() { return m_old; }
    KitRowModel& newKitList() { return m_new; }

    // --- rows ---------------------------------------------------------------
    // Appends a collapsed kit row (name, comment, number) holding `kit`.
    static int appendKitRow(KitRowModel& list, const DrumKitPtr& kit,
                            const QString& number = QString());
    // Inserts a collapsed setup row at row 0 (`kind` is "TD0" or "TD9").
    static void insertSetupRow(KitRowModel& list, const std::shared_ptr<const TD0SetupInfo>& setup,
                               const QString& kind);
    static bool hasSetupRow(const KitRowModel& list);
    static std::shared_ptr<const TD0SetupInfo> setupAt(const KitRowModel& list, int row);
    // Puts item `item` (its bytes, under display name `name`) into the setup
    // of `list`'s row 0: the row gets a copy of its setup with the item
    // replaced, the setup it held stays as it was. False, and nothing
    // changed, without a setup or outside its items.
    static bool replaceSetupItem(KitRowModel& list, qint64 item, const QByteArray& bytes, const QString& name);
    // Whether two setups hold the same record, every byte and name alike.
    static bool sameSetup(const TD0SetupInfo& a, const TD0SetupInfo& b);
    // Collapses the row and expands it again, so its child rows show the
    // kit's or setup's current state.
    static void rebuildRow(KitRowModel& list, int row);

    // --- clicks, selection and keys ------------------------------------------
    // Called before the list handles the click; the list then selects under
    // the mode these set.
    void oldKitListCellClick(int row, bool contextual = false);
    void newKitListCellClick(int row, int column, bool contextual);
    // Runs after every selection change of the new library (connected to the
    // model; public for a view that batches its own changes).
    void newKitListChange();
    // A selection made in the list that has the keyboard (by its arrow
    // keys, say): that list is the one worked in last, as after a click, and
    // the toolbar's Copy and Edit act on it.
    void listWorkedIn(ListId list) { m_lastSelected = list; }
    void selectAllOld();   // the source list's "Select All"
    void selectAllNew();   // the new library's "Select All"
    void selectNoneNew();  // "Select None"
    // Every kit row and the setup row, from the last up: collapsed, selected.
    static void selectAllFolders(KitRowModel& list);

    SelectionMode oldSelectionMode() const { return m_oldMode; }
    SelectionMode newSelectionMode() const { return m_newMode; }
    bool newRowReorderEnabled() const { return m_newReorder; }
    ListId lastSelectedList() const { return m_lastSelected; }
    int clickedColumn() const { return m_clickedColumn; }
    // The main window empties a list: forget it as the last one worked in.
    void listCleared(ListId list);

    // --- dragging in the new library ----------------------------------------
    bool newKitListDragRow(int row) const;
    // `dropIndex` is the row the first moved row takes once the move is done;
    // `dropParent` the folder among whose children the drop falls, -1 at top
    // level. Always true: the view's own reordering never runs.
    bool newKitListDragReorderRows(int dropIndex, int dropParent);

    // --- copying ------------------------------------------------------------
    // "Add >>" with the chosen entry of the what-to-copy menu (0 "Selected
    // Items", 1 "... w/Custom Pad Arrangement", 2 "Blank Kit", 3 "Blank Kit
    // w/Custom Pad Arrangement").
    void copyButtonAction(int whatToCopy);
    void copyKits(bool customArrangement);
    // What Add >> says when the library could not take every selected kit:
    // `copied` of the `selected` kits came.
    static QString libraryFullText(qint64 copied, qint64 selected);
    static QStringList whatToCopyItems();

    // --- numbering ----------------------------------------------------------
    qint64 firstKitNumber() const;
    // maxKitCount + 1 - first kit number.
    qint64 libraryCapacity() const;
    void renumberNewLibrary();
    // The "First Kit #:" field's handler, run when its editing ends; returns
    // the text the field holds afterwards (corrected when it was out of
    // range). When kits no longer fit, the user is asked before they are
    // deleted; a cancel restores the number in effect before (the
    // settings' kitNumberText) and deletes nothing.
    QString kitNumberTextChange(const QString& text);

    // --- renaming and instruments --------------------------------------------
    std::optional<CellEdit> newKitListDoubleClick();
    // Edit > Rename: the backup-name message on the setup row; on a kit row
    // the edit of its name or comment, the name whatever column was clicked
    // unless it was the comment's.
    std::optional<CellEdit> editRenameAction();
    void editChangeInstrumentAction() { changeInstrument(); }
    std::optional<CellEdit> renameSelectedKit() const;
    // The end of an in-place edit; returns the text the cell keeps (only
    // printable ASCII, cut to the field's length).
    QString newKitListCellAction(int row, int column, const QString& text);
    void changeInstrument();
    void instrumentPopUpMenu(int kitRow, bool head);
    void showBackupNameInstructions();
    // Printable ASCII only (accents taken off, see KitText::toNameText), cut
    // to `maxLength` characters.
    static QString cleanName(const QString& text, int maxLength);
    // The comment width of the selected model; 0 when it has no comment field.
    int commentLength() const;

    // --- paste map ----------------------------------------------------------
    // Keeps settings.pasteMap when it is valid for the model's pads, else puts
    // the model's default in its place.
    void initPasteMap(const QString& modelName);
    static QVector<qint64> defaultPasteMap(const QString& modelName, int padCount);
    // Two entries per pad, codes from -1 to 2 * pads, -1 only on a rim.
    static bool pasteMapFits(const QVector<qint64>& map, int padCount);

    // Delete All empties a library the user may have worked on for long, and
    // its shortcut sits beside Copy: it goes ahead only when the user agrees
    // (always when the new library holds neither a kit nor a setup row).
    static bool confirmDeleteAll(UserPrompts& prompts, const KitRowModel& newList);
    // The question of a delete from the new library that takes its setup row
    // (`setupRow`) and the kits of `kitRows` (rows, top to bottom), some of
    // them for selected pad rows (`forPads`), which a user who picked one
    // instrument does not expect. It names the setup row and the kits, or
    // says "all N kits" when every kit goes, and goes ahead only when the
    // user agrees (always when it takes nothing).
    static bool confirmDelete(UserPrompts& prompts, const KitRowModel& newList, bool setupRow,
                              const QList<int>& kitRows, bool forPads);
    // A paste replaces the kit of `kitRow` by a clone of `pasted`: it names
    // both and goes ahead only when the user agrees.
    static bool confirmReplaceKit(UserPrompts& prompts, const KitRowModel& newList, int kitRow,
                                  const drumKit& pasted);

    // --- toolbar ------------------------------------------------------------
    void bvlCutAction();
    void bvlCopyAction();
    void bvlPasteAction();
    // The rows of the Delete button's menu, from the two Edit menu captions.
    QStringList bvlDeleteMenuRows(const QString& deleteSelectionCaption,
                                  const QString& deleteAllCaption) const;
    void bvlDeleteAction(const QString& chosenRow, const QString& deleteSelectionCaption,
                         const QString& deleteAllCaption);
    void deleteButtonAction();
    void bvlEditAction();
    void bvlSwapRimAction();

private:
    KitRowModel& m_old;
    KitRowModel& m_new;
    UserPrompts& m_prompts;

    SelectionMode m_oldMode = SelectionMode::Multiple;
    SelectionMode m_newMode = SelectionMode::Multiple;
    bool m_newReorder = false;
    ListId m_lastSelected = ListId::None;
    int m_clickedColumn = -1;
    int m_busy = 0;  // inside an operation that changes the selection itself
    QMetaObject::Connection m_selectionConnection;

    void expandRow(KitRowModel& list, int row, bool sourceList);
    void afterNewLibraryChanged();
    // Asks whether `count` kits past the library capacity may go.
    bool confirmKitDeletion(qint64 count);
    void moveKits(int dropIndex, int dropParent);
    void movePad(int dropIndex, int dropParent);
    void copySetupRow(int sourceRow, bool keepExpandedState);
    void copySingleRow(int sourceRow);
    void appendCopy(const DrumKitPtr& copy);
};
