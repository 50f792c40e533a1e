/*
 * Hands sending and receiving on unchanged to the wrapped dialogs and runs the bulk-dump splitter
 * with the prompts and window given at construction, all of which are kept by reference or pointer
 * and so must outlive this object.
 */
#include "app/ShellDialogsWithSplitter.h"

#include "dialogs/SplitBulkDump.h"

ShellDialogsWithSplitter::ShellDialogsWithSplitter(ShellDialogs& midi, UserPrompts& prompts, QWidget* window)
    : m_midi(midi), m_prompts(prompts), m_window(window)
{
}

void ShellDialogsWithSplitter::sendSysex(const QString& dataSourceName, const QByteArray& bytes, QWidget* within)
{
    m_midi.sendSysex(dataSourceName, bytes, within);
}

void ShellDialogsWithSplitter::sendKits(const QString& dataSourceName, const QByteArray& bytes,
                                        const StreamKits& kits, QWidget* within)
{
    m_midi.sendKits(dataSourceName, bytes, kits, within);
}

void ShellDialogsWithSplitter::receiveSysex(bool toFile, QWidget* within)
{
    m_midi.receiveSysex(toFile, within);
}

void ShellDialogsWithSplitter::splitBulkDump(const QString& file)
{
    SplitBulkDump::run(file, m_prompts, m_window);
}
