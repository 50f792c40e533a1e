// The main window's 26 controls in their order of creation, each with its
// design geometry and how it follows the window's edges.

#include "mainwindow/Window1.h"

#include "widgets/ButtonFocus.h"
#include "widgets/CopyListboxes.h"
#include "widgets/ResourcePictures.h"
#include "widgets/TypingField.h"
#include "formats/ModuleSettings.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

// Builds a button in one of three looks. With no picture name it shows its caption only; with a
// picture and a caption, such as "Open", the icon stands beside the text; with a picture and no
// caption, such as bvlCut, the icon stands alone. The parent owns the button. Position is left to
// the caller, which must pass the result to place().
QToolButton* bevel(QWidget* parent, const QString& name, const QString& caption, const QString& tooltip,
                   const QString& picture)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(tooltip);
    ButtonFocus::reachByTab(b);
    if (!picture.isEmpty()) {
        // A picture that cannot be loaded leaves the button without an icon.
        const QPixmap pixmap = ResourcePictures::picture(picture, true);
        if (!pixmap.isNull()) {
            b->setIcon(QIcon(pixmap));
            b->setIconSize(QSize(24, 24));
            b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        } else {
            // Without its picture a button that has no caption shows its tooltip.
            if (caption.isEmpty())
                b->setText(tooltip);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return b;
}

QFrame* separator(QWidget* parent, const QString& name, bool vertical)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// The design's 12-point system font, in the design's pixels, on every
// control of the window.
void setDesignFont(QWidget* c, QLabel* lblKitNumber)
{
    // This starts from a copy of the container's font, so family and weight carry over and only
    // the size changes. A pixel size keeps the text in step with the geometry, which is in pixels
    // too, where a point size would vary with the screen's resolution setting.
    QFont font = c->font();
    font.setPixelSize(12);
    // Direct children are enough because each control is created with the container itself as
    // parent, even those that appear inside a group box. A control created after this loop has run
    // keeps its default font.
    for (QWidget* w : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setFont(font);
    // The label's 60 pixels hold its caption only a size smaller here.
    QFont small = font;
    small.setPixelSize(11);
    lblKitNumber->setFont(small);
}

} // namespace

// Sets the starting geometry and records it with the four edge flags; the flags move nothing here.
// The record holds a plain pointer and does not own the widget. Each call appends, so placing a
// widget twice leaves two records for it.
void Window1::place(QWidget* w, int x, int y, int width, int height, bool left, bool top, bool right, bool bottom)
{
    w->setGeometry(x, y, width, height);
    m_placements.append({w, QRect(x, y, width, height), left, top, right, bottom});
}

// The Source Library group: its list and, above it, Select All, "Add >>"
// and what it adds. Controls inside a group box are placed in window
// coordinates, like the group box itself; they are created after it and so
// stand above it.
void Window1::createSourceGroup()
{
    QWidget* c = m_content;
    OldLib = new QGroupBox(QStringLiteral("Source Library"), c);
    OldLib->setObjectName(QStringLiteral("OldLib"));
    place(OldLib, 10, 47, 385, 483, true, true, false, true);

    OldKitList = new CopySourceListbox(c);
    OldKitList->setObjectName(QStringLiteral("OldKitList"));
    // The list ends at 20 + 365 = 385 across and 100 + 420 = 520 down, 10 pixels inside the group
    // box, which ends at 395 and 530. Both carry the same edge flags; change them together or the
    // list and its frame part ways.
    place(OldKitList, 20, 100, 365, 420, true, true, false, true);

    CopyButton = bevel(c, QStringLiteral("CopyButton"), QStringLiteral("Add >>"), QString(), QString());
    place(CopyButton, 105, 71, 80, 22, true, true, false, false);

    whatToCopy = new PopupComboBox(c);
    whatToCopy->setObjectName(QStringLiteral("whatToCopy"));
    // The order is a contract: CopyButton_Action hands the current index to the list operations
    // and names the undoable step "Blank Kit" from index 2 on, "Add" below it. An entry inserted
    // before "Blank Kit" would shift that boundary.
    whatToCopy->addItems({QStringLiteral("Selected Items"), QStringLiteral("Selected Items w/Custom Pad Arrangement"),
                          QStringLiteral("Blank Kit"), QStringLiteral("Blank Kit w/Custom Pad Arrangement")});
    whatToCopy->setCurrentIndex(0);
    place(whatToCopy, kCopyChoiceX, 72, 195, 22, true, true, false, false);

    // In spite of its name this button belongs to the source list: its handler selects all rows of
    // OldKitList.
    bvlSelectAllNewKits1 =
        bevel(c, QStringLiteral("bvlSelectAllNewKits1"), QStringLiteral("Select All"), QString(), QString());
    place(bvlSelectAllNewKits1, 20, 71, 80, 22, true, true, false, false);
}

// The New Library group: its list and, above it, the selection buttons,
// Delete and the first kit number.
void Window1::createNewLibraryGroup()
{
    QWidget* c = m_content;
    NewLib = new QGroupBox(QStringLiteral("New Library"), c);
    NewLib->setObjectName(QStringLiteral("NewLib"));
    place(NewLib, 405, 47, 385, 483, false, true, true, true);

    NewKitList = new CopyDestListbox(c);
    NewKitList->setObjectName(QStringLiteral("NewKitList"));
    NewKitList->setDragReorder(true);
    place(NewKitList, 415, 100, 365, 420, false, true, true, true);

    bvlSelectAllNewKits =
        bevel(c, QStringLiteral("bvlSelectAllNewKits"), QStringLiteral("Select All"), QString(), QString());
    // The row runs in steps of 85, an 80-pixel button and a gap of 5: 415, 500, 585, 670. The
    // label's 60 and the field's 45 then end it at 735 + 45 = 780, flush with the list's right
    // edge (415 + 365).
    place(bvlSelectAllNewKits, 415, 71, 80, 22, false, true, true, false);
    bvlSelectNoneNewKits =
        bevel(c, QStringLiteral("bvlSelectNoneNewKits"), QStringLiteral("Select None"), QString(), QString());
    place(bvlSelectNoneNewKits, 500, 71, 80, 22, false, true, true, false);
    DeleteButton = bevel(c, QStringLiteral("DeleteButton"), QStringLiteral("Delete"), QString(), QString());
    place(DeleteButton, 585, 71, 80, 22, false, true, true, false);

    lblKitNumber = new QLabel(QStringLiteral("First Kit #:"), c);
    lblKitNumber->setObjectName(QStringLiteral("lblKitNumber"));
    lblKitNumber->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label is a sibling lying over the group box, not its child, so it paints its own
    // background to cover what is beneath.
    lblKitNumber->setAutoFillBackground(true);
    place(lblKitNumber, 670, 71, 60, 22, false, true, true, false);

    kitNumber = new TypingField(QStringLiteral("01"), c);
    kitNumber->setObjectName(QStringLiteral("kitNumber"));
    kitNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kitNumber->setMaxLength(2);
    // Accepts nothing, one digit or two, so "7" and "00" both pass; no range is checked here.
    // Because empty text counts as acceptable, a cleared field can still finish its editing. The
    // field owns the validator.
    kitNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), kitNumber));
    place(kitNumber, 735, 71, 45, 22, false, true, true, false);
}

// The toolbar above both groups, with its separators.
void Window1::createToolbar()
{
    QWidget* c = m_content;
    bvlOpenFile = bevel(c, QStringLiteral("bvlOpenFile"), QStringLiteral("Open"), QString(),
                        QStringLiteral("open_document_24.gif"));
    place(bvlOpenFile, 10, 5, 84, 32, false, false, false, false);
    bvlSaveFile =
        bevel(c, QStringLiteral("bvlSaveFile"), QStringLiteral("Save"), QString(), QStringLiteral("save_24.gif"));
    place(bvlSaveFile, 99, 5, 84, 32, false, false, false, false);

    ModuleSelection = new PopupComboBox(c);
    ModuleSelection->setObjectName(QStringLiteral("ModuleSelection"));
    // The text of the chosen entry, not its index, is what the list controls receive as the module
    // name.
    ModuleSelection->addItems(ModuleSettingsTable::moduleMenu());
    ModuleSelection->setCurrentIndex(0);
    place(ModuleSelection, 196, 10, 125, 22, false, false, false, false);

    bvlCut = bevel(c, QStringLiteral("bvlCut"), QString(), QStringLiteral("Cut"), QStringLiteral("cut_clipboard_24.gif"));
    place(bvlCut, 331, 5, 32, 32, false, false, false, false);
    bvlCopy =
        bevel(c, QStringLiteral("bvlCopy"), QString(), QStringLiteral("Copy"), QStringLiteral("copy_clipboard_24.gif"));
    place(bvlCopy, 365, 5, 32, 32, false, false, false, false);
    bvlPaste = bevel(c, QStringLiteral("bvlPaste"), QString(), QStringLiteral("Paste"),
                     QStringLiteral("paste_clipboard_24.gif"));
    place(bvlPaste, 399, 5, 32, 32, false, false, false, false);
    bvlDelete =
        bevel(c, QStringLiteral("bvlDelete"), QString(), QStringLiteral("Delete"), QStringLiteral("delete_x_24.gif"));
    // The menu starts empty and bvlDelete_MouseDown refills it at each press. It must exist from
    // the start, since the handlers use it without a null check. setMenu takes no ownership, hence
    // the button as parent.
    bvlDelete->setMenu(new QMenu(bvlDelete));
    // The press itself opens the menu and the button's own action does not fire, so a choice
    // arrives as a menu row.
    bvlDelete->setPopupMode(QToolButton::InstantPopup);
    place(bvlDelete, 433, 5, 42, 32, false, false, false, false);
    bvlEditCosm = bevel(c, QStringLiteral("bvlEditCosm"), QStringLiteral("Edit"), QString(),
                        QStringLiteral("print_preview_24.gif"));
    place(bvlEditCosm, 575, 5, 84, 32, false, false, false, false);

    Separator1 = separator(c, QStringLiteral("Separator1"), true);
    // Each upright line stands in a gap between neighbours: this one at 188 to 193, between Save,
    // which ends at 99 + 84 = 183, and the module list at 196.
    place(Separator1, 188, 5, 5, 32, false, false, false, false);
    Separator2 = separator(c, QStringLiteral("Separator2"), true);
    place(Separator2, 324, 5, 5, 32, false, false, false, false);
    Separator3 = separator(c, QStringLiteral("Separator3"), true);
    place(Separator3, 477, 5, 5, 32, false, false, false, false);
    Separator5 = separator(c, QStringLiteral("Separator5"), false);
    // The one toolbar item with edge flags: it spans the full design width of 800 and is tied to
    // left, top and right.
    place(Separator5, 0, 40, 800, 4, true, true, true, false);

    bvlSendMidi = bevel(c, QStringLiteral("bvlSendMidi"), QStringLiteral("Send Via MIDI"), QString(),
                        QStringLiteral("Send_Midi_24.gif"));
    bvlSendMidi->setMenu(new QMenu(bvlSendMidi));
    bvlSendMidi->setPopupMode(QToolButton::InstantPopup);
    place(bvlSendMidi, 665, 5, 125, 32, false, false, false, false);
    bvlSwapRim = bevel(c, QStringLiteral("bvlSwapRim"), QStringLiteral("Swap"), QString(),
                       QStringLiteral("swap_rim_24.bmp"));
    // Created last but standing at 485, left of Edit at 575, so creation order is not reading
    // order here.
    place(bvlSwapRim, 485, 5, 84, 32, false, false, false, false);
}

// Needs m_content to exist. The groups come first, then the toolbar; the font and the tab order
// follow because both work on controls that must already be there. The tab order is spelled out
// since Qt would otherwise follow the order of creation.
void Window1::CreateControls()
{
    createSourceGroup();
    createNewLibraryGroup();
    createToolbar();
    setDesignFont(m_content, lblKitNumber);

    // Tab follows the window as it reads: the toolbar from left to right,
    // then each group, its row of buttons before its list ("Add >>" with its
    // choice beside it).
    ButtonFocus::tabOrder({bvlOpenFile, bvlSaveFile, ModuleSelection, bvlCut, bvlCopy, bvlPaste, bvlDelete,
                           bvlSwapRim, bvlEditCosm, bvlSendMidi, bvlSelectAllNewKits1, CopyButton, whatToCopy,
                           OldKitList, bvlSelectAllNewKits, bvlSelectNoneNewKits, DeleteButton, kitNumber,
                           NewKitList});
}
