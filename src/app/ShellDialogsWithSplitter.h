#pragma once
// The shell's dialogs with the bulk-dump splitter added: sending and
// receiving SysEx are handed on to another implementation (the MIDI dialogs,
// or the silent default), splitting opens the Split Bulk Dump window.

#include "widgets/ShellDialogs.h"

class UserPrompts;

class ShellDialogsWithSplitter : public ShellDialogs {
public:
    // `midi`, `prompts` and `window` are not owned; the splitter opens over
    // `window` and asks through `prompts`.
    ShellDialogsWithSplitter(ShellDialogs& midi, UserPrompts& prompts, QWidget* window);

    void sendSysex(const QString& dataSourceName, const QByteArray& bytes, QWidget* within) override;
    void sendKits(const QString& dataSourceName, const QByteArray& bytes, const StreamKits& kits,
                  QWidget* within) override;
    void receiveSysex(bool toFile, QWidget* within) override;
    void splitBulkDump(const QString& file) override;

private:
    ShellDialogs& m_midi;
    UserPrompts& m_prompts;
    QWidget* m_window;
};
