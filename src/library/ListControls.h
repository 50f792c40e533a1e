#pragma once
// The Edit commands of the two kit lists, on the flat row models: the
// clipboard (ListClipboard.cpp), delete and selection (ListDelete.cpp), the
// pad instrument operations (ListPadOps.cpp), Paste Special
// (ListPasteSpecial.cpp) and the kit editor's dispatch by model
// (ListEditorDispatch.cpp). Every operation makes its own checks, since the
// toolbar calls them without regard to the menu enabling; none asks the user
// anything but Paste Special, which asks through the chooser, and the
// deletes and the paste of a kit, which ask through their hooks.

#include "kits/drumKit.h"
#include "library/ListClipboard.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class KitRowModel;
class KitEditorLauncher;
class PasteSpecialChooser;

// What the operations need of the window around them. An empty hook does
// nothing or answers the default shown.
struct ListControlHooks {
    std::function<QString()> moduleName;          // the selected model; ""
    std::function<QStringList()> padNames;        // its pads in order; {}
    std::function<QString()> firstKitText;        // "First Kit #:"; "1"
    std::function<bool()> editButtonEnabled;      // the Edit button; false
    std::function<int()> clickedColumn;           // the New Library's last clicked column; -1
    std::function<void()> updateNewGroup;         // recaption the New Library
    std::function<void()> clearNewKits;           // empty the new library
    std::function<bool()> confirmDeleteAll;       // the user agrees to Delete All; true
    // The user agrees to a delete of the selection that takes the setup row
    // (`setupRow`) and the kits of `kitRows`, some of them for selected pad
    // rows (`forPads`); true.
    std::function<bool(bool setupRow, const QList<int>& kitRows, bool forPads)> confirmDelete;
    // The user agrees to a paste that replaces the kit of this row while
    // more rows are selected; true.
    std::function<bool(int kitRow)> confirmReplaceKit;
    // Says on the window's status line why a command did nothing.
    std::function<void(const QString& text)> showStatus;
};

class ListControls {
public:
    enum class Which { Source, New };

    // The models, the clipboard slots and the paste map belong to the window
    // and must outlive this.
    ListControls(KitRowModel& sourceList, KitRowModel& newList, ListClipboard clipboard,
                 QVector<qint64>& pasteMap);

    ListControlHooks hooks;
    // Not owned; null: Paste Special is cancelled, Edit opens nothing.
    PasteSpecialChooser* pasteSpecialChooser = nullptr;
    KitEditorLauncher* kitEditorLauncher = nullptr;

    KitRowModel& list(Which w) { return w == Which::Source ? m_source : m_new; }
    const ListClipboard& clipboard() const { return m_clip; }
    bool editButtonEnabled() const { return hooks.editButtonEnabled && hooks.editButtonEnabled(); }
    int clickedColumn() const { return hooks.clickedColumn ? hooks.clickedColumn() : -1; }

    // --- clipboard ------------------------------------------------------------
    bool copyToClip(Which w);
    bool cutToClip();       // new library
    // New library. A kit pasted while more rows are selected replaces the
    // first selected one only once the user agrees; one that cannot land (a
    // setup row leads the selection) says why on the status line.
    bool pasteFromClip();

    // --- delete and selection ---------------------------------------------------
    // New library. Asks first when it would remove every kit (as Delete All
    // does) or the setup row, and otherwise when selected pad rows take their
    // kits with them.
    void deleteSelection();
    void selectAll(Which w);
    void selectNone(Which w);
    // Edit > Delete All: empties the new library and recaptions it.
    void deleteAll();

    // --- pad instrument operations ------------------------------------------------
    bool swapHeadRim(Which w);
    // mode 1 head (main) layer only, 2 rim (sub) layer only.
    bool pasteInstrument(qint64 mode);
    // Does nothing off a pad row.
    void changeRideBell(Which w);
    bool pasteToAllKits();

    // --- Paste Special -----------------------------------------------------------
    // The clipboard kit's layers into every selected kit of the new library
    // through the paste map, once the chooser closed with Paste. Returns
    // whether anything was pasted.
    bool pasteSpecial();

    // --- kit editor ----------------------------------------------------------------
    enum class KitEditor { None, COSM, TD3, TD6, TD9 };
    // The editor made for a model (names compared whole, letter case ignored).
    static KitEditor kitEditorFor(const QString& model);
    // Opens the model's editor on the list; false when nothing was shown.
    bool editKits(Which w);

private:
    KitRowModel& m_source;
    KitRowModel& m_new;
    ListClipboard m_clip;
    QVector<qint64>& m_pasteMap;

    qint64 firstKitNumber() const;
    void renumber();
    void updateNewGroup();
    QString moduleName() const { return hooks.moduleName ? hooks.moduleName() : QString(); }
    // Collapses a folder row and expands it again when it is expanded.
    static void refreshIfExpanded(KitRowModel& list, int row);
    // Collapses a folder row and expands it again.
    static void refresh(KitRowModel& list, int row);
    // Makes `row` the one selected row (the list's selected index).
    static void selectOnly(KitRowModel& list, int row);
    // Runs `change` on pad `pad` of a copy of the kit of `kitRow`; a copy
    // whose pad record it changed takes the kit's place in the row and is
    // noted in the list as an edited kit (KitRowModel::noteEditedKit), as an
    // editor's OK notes it.
    static void changePad(KitRowModel& list, int kitRow, qint64 pad,
                          const std::function<void(drumKit&, qint64)>& change);
    // The instrument clipboard's record into pad `pad` of a copy of the New
    // Library's kit of `kitRow` (mode as pasteInstrument's, 0 both layers),
    // which takes the kit's place.
    void pastePad(int kitRow, qint64 pad, qint64 mode);
    bool pasteSetup(int row);
    bool confirmDeleteSelection();
};
