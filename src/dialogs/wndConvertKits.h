#pragma once
// The pad-map dialog: for each pad of the destination model the user picks
// the source pad whose instrument it receives, and whether pad pattern
// numbers are erased. Used both to convert kits between related models
// (the two names differ: "Convert") and to rearrange a model's pads (equal
// names: "Rearrange"). It edits the caller's map in place.

#include "kits/drumUtilities.h"

#include "dialogs/PadMapDialog.h"
#include <QStringList>
#include <QVector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class UserPrompts;

class wndConvertKits : public PadMapDialog, public drumUtilities::PadMapChooser {
    Q_OBJECT
public:
    // `prompts` (not owned) shows the pop-up of source pads; without it a
    // plain menu opens at the pointer.
    explicit wndConvertKits(UserPrompts* prompts = nullptr, QWidget* parent = nullptr);

    // Sets the dialog up for one request without showing it, starting from
    // the initial state (check box clear, placeholders in title and message).
    // `map` and `erasePadPattern` stay the caller's and are edited in place.
    void setup(const drumUtilities::PadMapRequest& request, QVector<qint64>* map,
               bool* erasePadPattern);

    // PadMapChooser: setup, then modal; true for Convert (Rearrange).
    bool choosePadMap(const drumUtilities::PadMapRequest& request, QVector<qint64>& map,
                      bool& erasePadPattern) override;

    // The properties the dialog is built from.
    QString fromModule;
    QString toModule;
    QStringList fromModuleInstruments;
    QStringList toModuleInstruments;

    // Builds title, caption, message, check box, headings, rows and sizes.
    void initText();

    // Offers the source pads for `row` and applies the pick; false when the
    // row does not exist or nothing was picked.
    bool chooseSourceForRow(int row);

    QLabel* ConversionMessage = nullptr;
    QTreeWidget* kitMapListBox = nullptr;
    QPushButton* pbtnConvert = nullptr;
    QPushButton* pbtnCancel = nullptr;
    QCheckBox* chkPattern = nullptr;

    // The map being edited (the caller's), or null.
    QVector<qint64>* instrumentMap() const { return m_map; }

public slots:
    void reject() override;

protected:
    void cellPressed(int row, int column) override;
    bool cellChangeable(int row, int column) const override { return row >= 0 && column == 1; }

private:
    void pbtnConvert_Action();
    void pbtnCancel_Action();
    void chkPattern_Action(bool checked);
    void resetToInitial();

    UserPrompts* m_prompts;
    QVector<qint64>* m_map = nullptr;
    bool* m_erase = nullptr;
    bool m_eraseBefore = false;
    bool m_settingUp = false;
};
