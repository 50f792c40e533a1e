// Module selection: the per-module settings of the chosen model, and the
// three operations that keep the two kit lists, their captions and the
// clipboard consistent.

#include "mainwindow/Window1.h"

#include "formats/BulkDumpReader.h"

#include "backup/Resources.h"
#include "library/UserPrompts.h"
#include "kits/Functions.h"
#include "kits/KitText.h"
#include "library/RowFunctions.h"
#include "kits/drumUtilities.h"
#include "formats/ModuleSettings.h"
#include "library/KitListOps.h"
#include "mainwindow/UndoHistory.h"
#include "widgets/TextRoom.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <exception>

void Window1::selectModuleEntry(int index)
{
    if (index < 0 || index >= ModuleSelection->count())
        index = 0;
    // The selection runs once whether or not the entry is already shown.
    {
        const QSignalBlocker block(ModuleSelection);
        ModuleSelection->setCurrentIndex(index);
    }
    ModuleSelection_Change();
}

void Window1::restoreModuleEntry()
{
    if (previousModuleSelection >= 0 && previousModuleSelection < ModuleSelection->count()) {
        const QSignalBlocker block(ModuleSelection);
        ModuleSelection->setCurrentIndex(static_cast<int>(previousModuleSelection));
    }
}

void Window1::ModuleSelection_Change()
{
    // No model change while a file is being read into the lists.
    if (isBusy()) {
        restoreModuleEntry();
        return;
    }
    const QString model = ModuleSelection->currentText();
    const int index = ModuleSelection->currentIndex();
    // A change of model empties both lists: source kits changed since they
    // were loaded are asked about, then what the new library holds is offered
    // for saving, and a cancel keeps the model, the pop-up and both lists
    // as they were. The entry already in effect empties nothing and asks
    // nothing.
    if (index != previousModuleSelection
        && (!askToDropEditedSourceKits(QStringLiteral("change the module to ") + model,
                                       QStringLiteral("Change Anyway"))
            || !askToSaveReceivedKits(QStringLiteral("changing the module"))
            || !askToSaveNewLibrary(QStringLiteral("changing the module")))) {
        restoreModuleEntry();
        return;
    }
    const ModuleSettings& s = ModuleSettingsTable::forModel(model);

    // Everything the new model needs is read before any setting changes, so
    // that a failure leaves the old model in effect and the window usable.
    drumUtilities::KitModelState& st = drumUtilities::state();
    const auto oldInstruments = st.instruments;
    const auto oldXml = st.instrXML;
    const QString oldModel = drumUtilities::selectedModel();
    DrumKitPtr newBlank;
    QString failure;
    try {
        const QString xml = instrumentListSource(model);
        // First-generation kits read their bytes by the selected model.
        drumUtilities::setSelectedModel(model);
        // A model that ships no blank kit (an empty or missing file) has
        // none: "Blank Kit" then says so instead of adding a kit of no bytes.
        if (!s.blankKitModel.isEmpty())
            newBlank = Resources::blankKitFrom(s.blankKitModel, blankKitSource(model));
        drumUtilities::initInstruments(xml);
        // A blank kit made for a related model takes this model's layout, as
        // that model's kits do when a file brings them in; the instrument
        // names it writes come from the list just read.
        drumUtilities::toLibraryLayout(Resources::blankKitOwner(model), model, newBlank);
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!failure.isNull()) {
        st.instruments = oldInstruments;
        st.instrXML = oldXml;
        drumUtilities::setSelectedModel(oldModel);
        restoreModuleEntry();
        m_prompts.showMessage(QStringLiteral("The files of the ") + model
                              + QStringLiteral(" module could not be read: ") + failure);
        return;
    }

    // Applied on every selection.
    maxKitCount = s.maxKitCount;
    kitAlternateBaseAddress = s.kitAlternateBaseAddress;
    kitBaseAddress = s.kitBaseAddress;
    kitNameLen = s.kitNameLen;
    moduleID = s.moduleID;
    bvlEditCosm->setEnabled(s.editEnabled);
    padNames = s.padNames();
    blankKit = newBlank;
    fitListsToModel(model);

    // Applied only when another entry than the last one was chosen.
    if (index != previousModuleSelection) {
        clearNewKits();
        clearOldKits();
        // Kits of another model are not put back: the history starts anew,
        // with the empty library as its saved point.
        m_history->reset();
        m_savedFile.clear();
        previousModuleSelection = index;
        sourceType = model;
        destType = sourceType;
        initPasteMap(destType);
        applyChangeOnlySettings(s.layerCaptions(), s.hasMidiTransfer);
    }
    UpdateNewGroup();
    showHistory();
}

void Window1::fitListsToModel(const QString& model)
{
    // The longest name and comment a kit of the model can hold, in the
    // widest letter: the kit class cuts what it cannot hold. Without a blank
    // kit, the name length of the settings and the list's own comment limit.
    const QChar widest = QLatin1Char('W');
    QString name(static_cast<int>(qMax<qint64>(0, kitNameLen)), widest);
    QString comment(16, widest);
    if (blankKit) {
        const DrumKitPtr probe = blankKit->clone();
        probe->changeName(QString(64, widest));
        probe->changeComment(comment);
        name = probe->getName();
        comment = probe->getComment();
    }
    // The number column is sized for the module's kit count; a list that
    // shows higher numbers (a whole file read) widens it as they come.
    Q_UNUSED(model);
    const QStringList texts{name, comment, QString::number(qMax<qint64>(1, maxKitCount))};
    OldKitList->setWidestTexts(texts);
    NewKitList->setWidestTexts(texts);
    fitWindowToLists();
}

void Window1::fitWindowToLists()
{
    // Each group holds its list 20 pixels narrower than itself, and the two
    // groups share the width less 30: the window grows (never shrinks below
    // its design) until both lists show every column whole.
    // The copy pop-up stands in the source group from x = 190 to 10 pixels
    // short of the group's right edge: the group must hold its longest
    // choice whole too.
    int widestChoice = 0;
    for (int i = 0; i < whatToCopy->count(); ++i)
        widestChoice = qMax(widestChoice, TextRoom::comboWidthFor(whatToCopy, whatToCopy->itemText(i)));
    const auto neededFor = [&](bool shownNumbers) {
        const int list = qMax(OldKitList->widthToFit(shownNumbers), NewKitList->widthToFit(shownNumbers));
        const int group = qMax(list + 20, kCopyChoiceX + widestChoice);
        return qMax(kDesignWidth, 2 * group + 30 + 1);
    };
    // The numbers of a long list (six digits from 100,000 on) widen the
    // window only as far as the screen has room right of where it stands, so
    // it neither leaves the screen nor has to move; past that the lists'
    // comment columns give up the few pixels they need.
    int needed = neededFor(false);
    const int shown = neededFor(true);
    if (shown > needed) {
        // The window's frame and what stands beside the content; the content
        // may already be wider than the window's last known size.
        const QScreen* on = screen();
        const int besides = (frameGeometry().width() - width()) + qMax(0, width() - m_content->width());
        const QRect area = on ? on->availableGeometry() : QRect();
        const int room = on ? area.right() + 1 - qMax(frameGeometry().left(), area.left()) - besides : shown;
        needed = qMax(needed, qMin(shown, room));
    }
    m_content->setMinimumWidth(needed);
    if (m_content->width() < needed) {
        const QSize wider(width() + needed - m_content->width(), height());
        resize(wider);
        // Grown past the screen's right edge, it moves back in.
        if (isVisible())
            WindowPlacement::keepOnScreen(this, wider);
    }
}

void Window1::applyChangeOnlySettings(const QStringList& layerCaptions, bool midiTransfer)
{
    const char* const items[] = {"EditPasteHead", "EditPasteRim", "EditSwapHeadandRim"};
    for (int i = 0; i < 3 && i < layerCaptions.size(); ++i)
        menu->item(QLatin1String(items[i]))->setText(layerCaptions[i]);

    bvlSendMidi->setEnabled(midiTransfer);
    bvlOpenFile->setEnabled(false);
    setOpenButtonMenu(midiTransfer);
    bvlOpenFile->setEnabled(true);
}

void Window1::initPasteMap(const QString& model)
{
    // A map that holds usable codes for every pad of the model stays, also
    // one made for another model of the same pad count.
    const int pads = static_cast<int>(padNames.size());
    if (KitListOps::pasteMapFits(pasteMap, pads))
        return;
    pasteMap = KitListOps::defaultPasteMap(model, pads);
}

void Window1::clearNewKits()
{
    NewKitList->rows().clear();
    {
        // Setting the field from here is no edit of the user's. The number
        // in effect is 1 as well: typing that starts now (and the step it
        // makes) begins from it, not from the number before the clearing.
        const QSignalBlocker block(kitNumber);
        kitNumber->setText(QStringLiteral("1"));
        kitNumber->setModified(false);
        if (m_listOps)
            m_listOps->settings.kitNumberText = kitNumber->text();
    }
    if (lastSelectedList == NewKitList)
        lastSelectedList = nullptr;
    NewKitList->viewport()->update();
}

void Window1::clearOldKits(KitClips kitClips)
{
    emptySourceList(kitClips);
    m_history->sourceListReplaced();
}

void Window1::emptySourceList(KitClips kitClips)
{
    OldKitList->rows().clear();
    OldLib->setTitle(QStringLiteral("Source Library"));
    if (kitClips == KitClips::Empty) {
        instrClip.clear();
        kitClip.reset();
    }
    td0Clip = -1;
    m_receivedBytes.clear();
    if (lastSelectedList == OldKitList)
        lastSelectedList = nullptr;
    OldKitList->viewport()->update();
}

void Window1::UpdateNewGroup()
{
    const qint64 n = Functions::folderCount(NewKitList->rows());
    const qint64 v = Functions::parseLeadingNumber(firstKitText());
    const qint64 m = (maxKitCount + 1) - (n + v);
    NewLib->setTitle(QStringLiteral("New Library (") + KitText::counted(n, QStringLiteral("kit")) + QStringLiteral(", ")
                     + KitText::counted(m, QStringLiteral("slot")) + QStringLiteral(" remaining)"));
}
