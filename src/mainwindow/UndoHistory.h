#pragma once
// The Undo and Redo history of the main window's two kit lists.
//
// A step keeps each list it changed as it was before and after the command:
// the rows as the user saw them (texts, order, selection, open kits), the
// New Library's first kit number, and every kit as a frozen copy that
// nothing edits. A command therefore needs no undo code of its own: the
// window runs it between begin() and end(), and whatever it changed in
// either list is one step. A step costs what it changed, not the whole
// library: a list in which nothing moved during the command is not
// pictured at all; the rows of a picture are kept in blocks that the
// pictures before and after a step share wherever the step left them
// alone, and so are the rows under the open kits; and frozen copies are
// shared by every picture in which the kit had the same contents. A source
// kit is not copied at all: its picture holds the kit itself, which nothing
// changes in place (a command puts a changed copy into its row).
//
// Qt's QUndoStack wants an undo and a redo written per command, and its one
// clean index cannot tell a change of the New Library from one of the
// source list; nor can it drop the steps of one list and keep the other's.
// Both are needed here, and take a few lines on a plain vector of steps.
//
// The saved point is a place in this history: after Save the New Library
// counts as unchanged, a step away from that place makes it changed, and
// Undo or Redo back to it makes it unchanged again. Steps that changed only
// the source list do not move the New Library away from it.

#include "library/KitRowModel.h"

#include <QString>
#include <functional>
#include <memory>

class UndoHistory {
public:
    enum class List { Source = 0, New = 1 };
    // At least this many steps are kept; the oldest go first.
    static constexpr int kStepLimit = 100;

    // `firstKitNumber` reads the New Library's first kit number in effect;
    // `setFirstKitNumber` puts one back. The models must outlive this.
    UndoHistory(KitRowModel& source, KitRowModel& newLibrary, std::function<QString()> firstKitNumber,
                std::function<void(const QString&)> setFirstKitNumber);
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Both lists as they are now, no step, the saved point here.
    void reset();
    // A road replaced the source list: the steps that changed it would put
    // kits of another file back, and go.
    void sourceListReplaced();
    // A road that emptied the source list outside any step was undone
    // before the history took it in (a read stopped or refused): the list
    // holds again, row for row, what the history last saw, and its steps
    // stay.
    void sourceListPutBack();

    // A command that may change the lists runs between the two. Pairs run
    // inside another pair are part of its step. `name` names the step in the
    // Edit menu ("Swap Head/Rim"); a command that changed nothing (selection
    // and open kits aside) leaves no step. Returns whether a step was made.
    void begin();
    bool end(const QString& name);
    bool recording() const;

    // Takes in what roads outside any step did to the lists since the
    // history last looked (a source list replaced drops its steps), so that
    // what Undo and Redo name is what they take. Nothing while recording.
    void takeInChanges();

    bool canUndo() const;
    bool canRedo() const;
    // The name of the step Undo or Redo would take back or make again; empty
    // when there is none.
    QString undoName() const;
    QString redoName() const;
    // Both false when there was nothing to do. The lists keep the user's
    // view: kits open now stay open where they are still there, and the
    // selection goes to the rows the step changed (where those are gone, it
    // stays on the rows still there, or where the first row taken out stood).
    bool undo();
    bool redo();
    // Whether the last Undo or Redo put list `l` back.
    bool moved(List l) const;
    // Counts every step made so far (none taken back): a command that made
    // one changes it.
    quint64 stepsMade() const;

    // The New Library was written to a file as it stands.
    void markSaved();
    // Whether the New Library differs from the saved point: by the history,
    // or because rows were put in or taken out of it outside any step.
    bool newLibraryChanged() const;

    // How many steps are kept (kStepLimit unless set).
    void setStepLimit(int steps);
    int stepCount() const;
    // Steps done (the ones Undo can take back).
    int doneCount() const;
    // What the steps hold beyond the lists themselves: the frozen kits and
    // the pictures of rows, in bytes (an estimate of the heap they take).
    qint64 heldBytes() const;
    // How many pictures of rows the steps hold, each counted once however
    // many pictures share it: what a step adds to it is the rows it keeps.
    qint64 heldRows() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
