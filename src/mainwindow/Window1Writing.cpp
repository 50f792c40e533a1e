// Saving the new library and sending kits over MIDI. The byte work lives in
// the writers (formats/); here the window picks the file, the folder or the
// list, hands its module settings to the writers and shows what they report.
//
// Every file is rendered whole in memory and written through QSaveFile, so a
// refused, cancelled or failed save leaves a file of that name as it was and
// the library as it is.

#include "mainwindow/Window1.h"

#include "kits/KitText.h"
#include "formats/LibraryWriter.h"
#include "formats/ModuleSettings.h"
#include "formats/SingleKitWriter.h"
#include "formats/SysexWriter.h"
#include "library/UserPrompts.h"
#include "kits/Functions.h"
#include "library/RowFunctions.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

namespace {

const char* const kSendKitItem = "MIDISendKit";
const char* const kSendAllItem = "MIDISendAll";

// The folder chooser for single-kit files starts in the application's own
// folder when no working folder is known or it cannot be opened.
QString individualKitsStartFolder(const QString& workDirectory)
{
    if (!workDirectory.isEmpty() && QDir(workDirectory).exists())
        return workDirectory;
    return QCoreApplication::applicationDirPath();
}

} // namespace

LibraryWriter::WriterContext Window1::writerContext() const
{
    LibraryWriter::WriterContext c;
    c.model = destType;
    c.moduleID = moduleID;
    c.kitBaseAddress = static_cast<int>(kitBaseAddress);
    c.maxKitCount = static_cast<int>(maxKitCount);
    c.sysexTransfer = ModuleSettingsTable::forModel(destType).hasMidiTransfer;
    c.blankKit = blankKit;
    return c;
}

bool Window1::SaveToFile()
{
    KitRowModel& rows = NewKitList->rows();
    if (rows.rowCount() == 0)
        return false;
    QString chosenFilter;
    QString path = m_prompts.saveFileName(QString(), startFolder(workDirectory), QString(),
                                          LibraryWriter::saveFilter(destType), &chosenFilter);
    if (path.isEmpty())
        return false;
    // A name typed without an extension takes the one of the type left
    // chosen in the dialog; the writer is then picked by that name.
    const QString confirmed = path;
    path = LibraryWriter::withChosenExtension(path, chosenFilter);
    // The dialog asked about replacing the name it returned; a file of the
    // name the extension makes is asked about here before it is replaced.
    if (path != confirmed && QFileInfo::exists(path)) {
        const int answer = m_prompts.ask(QStringLiteral("\"") + QFileInfo(path).fileName()
                                             + QStringLiteral("\" already exists.  Do you want to replace it?"),
                                         {QStringLiteral("Cancel"), QStringLiteral("Replace")});
        if (answer != 1)
            return false;
    }
    const LibraryWriter::SaveOutcome outcome = LibraryWriter::saveLibrary(rows, writerContext(), path);
    if (!outcome.message.isEmpty())
        m_prompts.showMessage(outcome.message);
    if (outcome.written && outcome.keepsTheLibrary)
        newLibrarySaved(path);
    return outcome.written;
}

QByteArray Window1::saveSysex(KitListView* list, bool all, StreamKits* kits)
{
    if (!list)
        return QByteArray();
    return LibraryWriter::renderSysex(list->rows(), all, writerContext(), kits);
}

void Window1::sendMIDI(KitListView* list, bool all)
{
    if (!list)
        return;
    StreamKits kits;
    const QByteArray bytes = saveSysex(list, all, &kits);
    if (bytes.isEmpty()) {
        activateWindow();
        return;
    }
    // The label counts the list's kit rows, not what was rendered.
    const qint64 rows = all ? Functions::folderCount(list->rows()) : Functions::SelectedFolderCount(list->rows());
    const QString name = !all ? KitText::counted(rows, QStringLiteral("Selected Kit"))
        : rows == 1           ? QStringLiteral("1 Kit")
                              : QStringLiteral("All ") + KitText::counted(rows, QStringLiteral("Kit"));
    // The list is named too: the kits sent are those of one list only.
    const QString from = list == NewKitList ? QStringLiteral("New Library") : QStringLiteral("Source Library");
    m_dialogs->sendKits(name + QStringLiteral(" of the ") + from, bytes, kits, this);
    activateWindow();
}

void Window1::SaveIndividualKits()
{
    const KitRowModel& rows = NewKitList->rows();
    if (!LibraryWriter::canSaveIndividualKits(rows))
        return;
    const QString folder = m_prompts.folderName(QStringLiteral("Save Kits To Individual Backup Files"),
                                                individualKitsStartFolder(workDirectory));
    if (folder.isEmpty())
        return;
    const LibraryWriter::IndividualKits kits = LibraryWriter::renderIndividualKits(rows, writerContext());
    if (!kits.ok()) {
        m_prompts.showMessage(kits.refusal);
        return;
    }
    // A setup row with nothing but its own item rows gives no file.
    if (kits.files.isEmpty()) {
        m_prompts.showMessage(LibraryWriter::noKitsToSave());
        return;
    }
    const QString failure = LibraryWriter::writeIndividualKits(folder, kits.files);
    if (!failure.isEmpty()) {
        m_prompts.showMessage(failure);
        return;
    }
    // The command needs the setup row, and no kit file has a place for it.
    const auto quoted = [](const LibraryWriter::NamedFile& f) {
        return QStringLiteral("\"") + f.name + QStringLiteral("\"");
    };
    const QString files = kits.files.size() == 1
        ? quoted(kits.files.first())
        : QStringLiteral("the ") + KitText::counted(kits.files.size(), QStringLiteral("kit file"))
            + QLatin1Char(' ')
            + quoted(kits.files.first()) + QStringLiteral(" to ") + quoted(kits.files.last());
    m_prompts.showMessage(LibraryWriter::setupLeftOut(files, QStringLiteral("a single-kit file"), rows.cell(0, 0),
                                                      false, destType));
}

bool Window1::_MIDISendKit_Action()
{
    // Only the selected kits of the list the command acts on; no fallback
    // to the other list.
    KitListView* list = sendingList(false);
    if (list && Functions::SelectedFolderCount(list->rows()) > 0)
        sendMIDI(list, false);
    return true;
}

bool Window1::_MIDISendAll_Action()
{
    // Every kit of that list, selected or not.
    KitListView* list = sendingList(true);
    if (list && Functions::folderCount(list->rows()) > 0)
        sendMIDI(list, true);
    return true;
}

QStringList Window1::sendMidiMenuRows() const
{
    const QString sendKit = menu->item(QLatin1String(kSendKitItem))->text();
    const QString sendAll = menu->item(QLatin1String(kSendAllItem))->text();
    QStringList rows;
    // The list the keyboard is in, else the list clicked last: the rule of
    // the MIDI menu's items.
    if (const KitListView* list = sendingList(false)) {
        if (Functions::SelectedFolderCount(list->rows()) > 0)
            rows << sendKit;
        rows << sendAll;
    } else if (Functions::folderCount(OldKitList->rows()) > 0 || Functions::folderCount(NewKitList->rows()) > 0) {
        rows << sendAll;
    }
    return rows;
}

// The drop-down is rebuilt each time, just before it opens.
void Window1::bvlSendMidi_MouseDown()
{
    QMenu* m = bvlSendMidi->menu();
    m->clear();
    for (const QString& row : sendMidiMenuRows())
        m->addAction(row);
}

void Window1::bvlSendMidi_Action(int menuValue)
{
    bool all = true;
    const QList<QAction*> rows = bvlSendMidi->menu()->actions();
    if (menuValue >= 0 && menuValue < rows.size()
        && rows[menuValue]->text() == menu->item(QLatin1String(kSendKitItem))->text())
        all = false;
    if (KitListView* list = sendingList(false)) {
        sendMIDI(list, all);
    } else if (Functions::folderCount(OldKitList->rows()) > 0) {
        sendMIDI(OldKitList, true);
    } else if (Functions::folderCount(NewKitList->rows()) > 0) {
        sendMIDI(NewKitList, true);
    }
}
