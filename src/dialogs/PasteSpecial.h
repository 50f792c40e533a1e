#pragma once
// The Paste Special dialog: for every pad of the selected model the user
// decides what of the clipboard kit is pasted onto the pad's head and onto
// its rim (nothing, or the head or rim of any of its pads). It edits the
// caller's paste map in place: a pick is in the caller's map as soon as it is
// made, and Cancel undoes none of it.

#include "library/PasteSpecialChooser.h"
#include "library/PasteSpecialMap.h"

#include "dialogs/PadMapDialog.h"
#include <QStringList>
#include <QVector>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class UserPrompts;

class PasteSpecial : public PadMapDialog, public PasteSpecialChooser {
    Q_OBJECT
public:
    // `prompts` (not owned) shows the pop-up of choices; without it a plain
    // menu opens at the pointer.
    explicit PasteSpecial(UserPrompts* prompts = nullptr, QWidget* parent = nullptr);

    // Sets the dialog up for one use without showing it, from its initial
    // state: the choices from `kit`, the map fitted to them (rebuilt when its
    // size is wrong) and the visible contents. `map` stays the caller's.
    void setup(const DrumKitPtr& kit, const QStringList& padNames, QVector<qint64>& map,
               const QString& moduleName);

    // setup, then modal; true when closed with Paste.
    bool ShowModal(const DrumKitPtr& kit, const QStringList& padNames, QVector<qint64>& map,
                   const QString& moduleName);

    bool showPasteSpecial(const DrumKitPtr& sourceKit, const QStringList& padNames, QVector<qint64>& pasteMap,
                          const QString& moduleName) override
    {
        return ShowModal(sourceKit, padNames, pasteMap, moduleName);
    }

    // Title, message, the list's rows and tags, and the sizes.
    void initText();
    // Rewrites the Head and Rim texts of every row from the map.
    void UpdateAllRows();

    // Offers the choices for an editable cell (column 1 head, 2 rim) and
    // writes the pick into the cell and the map; false when the cell is not
    // editable or nothing was picked.
    bool chooseForCell(int row, int column);

    // The list's height for `rows` rows and a heading, one text line each.
    static int listHeightFor(int rows, qreal lineHeight);

    // The properties the dialog works on.
    DrumKitPtr sourceKit;
    int columnClicked = -1;
    QVector<PasteSpecialMap::Choice> sourceKitInstruments;
    QStringList destinationKitPads;
    QVector<qint64>* instrumentMap = nullptr;  // the caller's map while in use
    bool okToPaste = false;
    QString moduleType;

    QLabel* ConversionMessage = nullptr;
    QTreeWidget* instrumentMapListBox = nullptr;
    QPushButton* pbtnPaste = nullptr;
    QPushButton* pbtnCancel = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* bvlBtnSelectAll = nullptr;
    QToolButton* bvlBtnSelectNone = nullptr;
    QToolButton* bvlBtnSelectKickAndSnare = nullptr;
    QToolButton* bvlBtnSelectAllToms = nullptr;
    QToolButton* bvlBtnSelectAllCymbals = nullptr;
    QToolButton* bvlBtnSelectAllAux = nullptr;

protected:
    void cellPressed(int row, int column) override;
    bool cellChangeable(int row, int column) const override;

private:
    void pbtnPaste_Action();
    void pbtnCancel_Action();
    void quickSelect(PasteSpecialMap::QuickSelect button);
    void resetToInitial();
    QString choiceName(int entry) const;

    UserPrompts* m_prompts;
};
