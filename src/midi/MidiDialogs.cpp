/*
 * Builds a send or receive dialog on the stack for each call, fills it in, and blocks in `show`
 * until its modal run ends, so the dialog never outlives the call.
 */
#include "midi/MidiDialogs.h"

#include "midi/ReceiveDialog.h"
#include "midi/SendDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

// Wrapped in a function, the service is still held by reference, so it must outlive this object.
MidiDialogs::MidiDialogs(MidiService& midi, UserPrompts& prompts, MidiDialogHost& host)
    : MidiDialogs([&midi]() -> MidiService& { return midi; }, prompts, host)
{
}

MidiDialogs::MidiDialogs(std::function<MidiService&()> midi, UserPrompts& prompts, MidiDialogHost& host)
    : m_midi(std::move(midi)), m_prompts(prompts), m_host(host)
{
    runModal = [](QDialog& d) { d.exec(); };
}

void MidiDialogs::show(QDialog& d, QWidget* within)
{
    // Without a parent window, the dialog is centred on the primary screen's available area
    // instead.
    if (within) {
        d.setWindowModality(Qt::WindowModal);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = d.frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        d.move(r.topLeft());
    }
    runModal(d);
}

void MidiDialogs::sendSysex(const QString& dataSourceName, const QByteArray& bytes, QWidget* within)
{
    sendKits(dataSourceName, bytes, StreamKits(), within);
}

void MidiDialogs::sendKits(const QString& dataSourceName, const QByteArray& bytes, const StreamKits& kits,
                           QWidget* within)
{
    SendDialog d(m_midi(), m_prompts, m_host, within);
    d.DataSourceName->setText(dataSourceName);
    d.setSysexStream(bytes, kits);
    show(d, within);
}

void MidiDialogs::receiveSysex(bool toFile, QWidget* within)
{
    ReceiveDialog d(m_midi(), m_prompts, m_host, within);
    d.toFile = toFile;
    // A load runs inside the Save handler, so this returns only after it: a successful load leaves
    // the dialog hidden, a refused or cancelled one reopens it.
    show(d, within);
    // Closed to load its data, the dialog came back with them when they
    // were not loaded: it runs again.
    while (d.isVisible() && !d.hasClosed())
        show(d, within);
}
