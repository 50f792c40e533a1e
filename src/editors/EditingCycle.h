#pragma once
// The editing cycle every kit editor shares, without widgets: the editor
// works on copies of the kits of the list it was opened on, shows one of
// them (chosen with the kit selector and its arrows), renames the one shown,
// and on OK rebuilds the list from them; Cancel drops them. It knows which
// copies differ from what their kits were when the editor opened, so that
// no editor drops committed edits without asking.
//
// A kit is copied when it is first shown (or asked for), not before: the
// cycle keeps a picture of the list's rows (shared with the list while
// neither changes) and reads the selector's entries from it, so that opening
// on one kit of a list of hundreds of thousands copies one kit. The list's
// own kits are never changed; OK puts each copy that changed in the place of
// its kit and leaves every other kit the list's own.
//
// Selector entries are "number - name" (the TD-9 runs the comment on after
// the name). The entry's tag is the kit number the list showed when the
// editor opened; Send addresses the kit by it and a rename rewrites the
// entry from it.

#include "kits/drumKit.h"
#include "library/KitRowModel.h"

#include <QString>
#include <QVector>
#include <map>

struct EditingCycleOptions {
    bool selectorShowsComment = false;  // the TD-9's "3 - RockBig Room"
    QString setupKind;                  // "TD0"/"TD9": OK keeps a setup row; empty: OK drops it
    int nameWidth = 12;                 // kit-name width of the model
    int commentWidth = 0;               // comment width; 0 when kits have no comment field
};

class EditingCycle {
public:
    explicit EditingCycle(EditingCycleOptions options = {}) : m_options(std::move(options)) {}

    // Takes in the kit rows of `list` and picks the kit to show first: the
    // kit of `row`, else the nearest kit row above it, else the first kit,
    // copying that one kit. False (and nothing kept) when the list holds no
    // kit row.
    bool open(KitRowModel& list, int row);
    bool isOpen() const { return m_list != nullptr; }

    // The kits, in list order: one per selector entry.
    int kitCount() const { return static_cast<int>(m_kitRows.size()); }
    // The editor's copy of kit `index`, made on the first call; null
    // outside the kits.
    DrumKitPtr kit(int index);
    // The list's own kit at `index`, to look at only; null outside.
    const drumKit* listKit(int index) const;
    // How many kits have been copied since the cycle opened.
    int copyCount() const { return static_cast<int>(m_copies.size()); }

    QString selectorText(int index) const;
    qint64 selectorTag(int index) const;
    int current() const { return m_current; }
    DrumKitPtr kitToEdit() const { return m_kitToEdit; }
    // The kit number of the entry shown (its tag); 0 with none.
    qint64 kitNumber() const;

    // Shows kit `index` (its copy); false (nothing changes) outside the kits.
    bool select(int index);
    // The arrows: the next or the previous kit, never wrapping; false at the ends.
    bool up();
    bool down();

    // Renames the kit shown (printable ASCII, cut to the name width) and
    // rewrites its selector entry from the entry's tag.
    void rename(const QString& text);
    // The same for the comment, on models with a comment field.
    void changeComment(const QString& text);

    // OK: the list holds the setup row (when the options keep one and the
    // list had one) and one collapsed kit row per kit, numbered from the
    // leading number of `firstKitNumberText` (KitRowModel::numberKitsFrom);
    // nothing selected. Only the rows of the kits that changed are
    // rewritten, each announced as a change of its own row; the rows are
    // replaced at once only where the list holds rows other than kits and
    // the setup row, or every kit comes back as a copy. A kit that changed here is its copy from now on
    // (noted in the list as an edited kit, KitRowModel::noteEditedKit, as is
    // the copy of a kit that had been changed in an editor before); every
    // other kit stays the list's own. While pad patterns were being erased
    // as the cycle opened (drumUtilities' erasePadPattern), every kit comes
    // back as a copy without them. The cycle is closed.
    void commit(const QString& firstKitNumberText);
    // Cancel: the copies are dropped and the list stays as it was.
    void cancel();

    // How many kits differ in anything (bytes, name, comment) from what
    // they were when the cycle opened; 0 when it is closed.
    int changedKitCount() const;
    // The indexes of those kits, in the selector's order.
    QVector<int> changedKits() const;
    // The list the cycle was opened on; null when it is closed.
    const KitRowModel* list() const { return m_list; }
    // Everything a kit holds, to tell whether it changed.
    static QByteArray kitState(drumKit& kit);

    // The window height fitted to the rows: base + (rows + 3) x lineHeight,
    // the row part at least `minimumSpan`, truncated toward zero.
    static int windowHeight(double base, int rows, double lineHeight, double minimumSpan = 0);

private:
    struct Copy {
        DrumKitPtr kit;
        QByteArray openedAs;  // kitState as the copy was made
        QString entry;        // the selector entry once rewritten; null till then
    };

    EditingCycleOptions m_options;
    KitRowModel* m_list = nullptr;
    // The list's rows as the cycle opened, shared with the list: read only
    // through rows(), as a write (even a non-const operator[]) would copy
    // every row.
    QVector<KitRow> m_rows;
    QVector<int> m_kitRows;     // the row of each kit in m_rows
    std::map<int, Copy> m_copies;
    bool m_erase = false;       // pad patterns erased in copies (as the cycle opened)
    qint64 m_numberFrom = -1;   // the list's numbering as the cycle opened (KitRowModel::numberedFrom)
    quint64 m_revision = 0;     // the list's revision as the cycle opened
    int m_current = -1;
    DrumKitPtr m_kitToEdit;

    const QVector<KitRow>& rows() const { return m_rows; }
    const KitRow* kitRow(int index) const;
    DrumKitPtr copyOf(drumKit& kit) const;
    bool changed(const Copy& c) const;
    QString entryText(qint64 number, const drumKit& kit) const;
    void rewriteEntry();
    // The number kit `index` showed as the cycle opened.
    QString numberText(int index) const;
    // OK where it changes only what changed: the kits changed here put into
    // their rows, open kits closed, the kits numbered from `first`. False
    // (nothing done) where the rows are not what the cycle opened on, or
    // every kit comes back as a copy.
    bool commitChanged(qint64 first);
    void commitWhole(qint64 first);
    DrumKitPtr kitBack(int index, KitRowModel& list);
};
