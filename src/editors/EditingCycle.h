#pragma once
// The editing cycle every kit editor shares, without widgets: the editor
// works on clones of every kit of the list it was opened on, shows one of
// them (chosen with the kit selector and its arrows), renames the one shown,
// and on OK rebuilds the list from the clones; Cancel drops them. It knows
// which clones differ from what their kits were when the editor opened, so
// that no editor drops committed edits without asking.
//
// Selector entries are "number - name" (the TD-9 runs the comment on after
// the name). The entry's tag is the kit number the list showed when the
// editor opened; Send addresses the kit by it and a rename rewrites the
// entry from it.

#include "kits/drumKit.h"

#include <QString>
#include <QStringList>
#include <QVector>

class KitRowModel;

struct EditingCycleOptions {
    bool selectorShowsComment = false;  // the TD-9's "3 - RockBig Room"
    QString setupKind;                  // "TD0"/"TD9": OK keeps a setup row; empty: OK drops it
    int nameWidth = 12;                 // kit-name width of the model
    int commentWidth = 0;               // comment width; 0 when kits have no comment field
};

class EditingCycle {
public:
    explicit EditingCycle(EditingCycleOptions options = {}) : m_options(std::move(options)) {}

    // Clones every kit row of `list` and picks the kit to show first: the kit
    // of `row`, else the nearest kit row above it, else the first kit. False
    // (and nothing kept) when the list holds no kit row.
    bool open(KitRowModel& list, int row);
    bool isOpen() const { return m_list != nullptr; }

    const QVector<DrumKitPtr>& kits() const { return m_kits; }
    const QStringList& selectorTexts() const { return m_texts; }
    const QVector<qint64>& selectorTags() const { return m_tags; }
    int current() const { return m_current; }
    DrumKitPtr kitToEdit() const { return m_kitToEdit; }
    // The kit number of the entry shown (its tag); 0 with none.
    qint64 kitNumber() const;

    // Shows the clone at `index`; false (nothing changes) outside the clones.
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
    // list had one) and one collapsed kit row per clone, numbered from the
    // leading number of `firstKitNumberText`; nothing selected. The clones
    // are the list's kits from now on and the cycle is closed. A clone that
    // changed here, or whose kit had been changed in an editor before, is
    // noted in the list as an edited kit (KitRowModel::noteEditedKit).
    void commit(const QString& firstKitNumberText);
    // Cancel: the clones are dropped and the list stays as it was.
    void cancel();

    // How many clones differ in anything (bytes, name, comment) from what
    // they were when the cycle opened; 0 when it is closed.
    int changedKitCount() const;
    // The indexes of those clones, in the selector's order.
    QVector<int> changedKits() const;
    // The list the cycle was opened on; null when it is closed.
    const KitRowModel* list() const { return m_list; }
    // Everything a kit holds, to tell whether it changed.
    static QByteArray kitState(drumKit& kit);

    // The window height fitted to the rows: base + (rows + 3) x lineHeight,
    // the row part at least `minimumSpan`, truncated toward zero.
    static int windowHeight(double base, int rows, double lineHeight, double minimumSpan = 0);

private:
    EditingCycleOptions m_options;
    KitRowModel* m_list = nullptr;
    QVector<DrumKitPtr> m_kits;
    QVector<bool> m_editedBefore;    // whether each clone's kit had been changed in an editor
    QVector<QByteArray> m_openedAs;  // kitState of each clone as the cycle opened
    QStringList m_texts;
    QVector<qint64> m_tags;
    int m_current = -1;
    DrumKitPtr m_kitToEdit;

    QString entryText(qint64 number, const drumKit& kit) const;
    void rewriteEntry();
};
