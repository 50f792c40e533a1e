#pragma once
// Which reader a library file goes to. Its bytes decide: a SysEx dump is
// read as a dump and a backup with a model tag as a backup whatever the
// file is called, and a TD-20 or TD-9 backup or a TD-8 text dump whose
// bytes show it is read as one under any name. The name counts only where
// the bytes say nothing of their own (a .syx of no dump goes to the dump
// reader, which says what it found). A .td0, .td9 or .tdm file whose bytes
// are none of these is refused with a message that names the file and says
// what it is not: no file loads kits made of another format's bytes.

#include <QByteArray>
#include <QString>

namespace FileKinds {

enum class Reader { SysEx, Backup, TD9, TDM, None };

struct Choice {
    Reader reader = Reader::None;
    QString refusal;   // with Reader::None: the message that says why
};

// The reader for a file of this name (as shown to the user) and bytes.
Choice readerFor(const QString& shownName, const QByteArray& bytes);

// What the bytes alone show they are.
enum class Kind {
    Dump,          // a Roland SysEx dump (F0 41)
    TaggedBackup,  // a backup or single-kit file with a model tag
    TD20Backup,    // a whole TD-20 or TD-20EXP backup without a tag
    TD9Backup,     // a TD-9 backup, exactly as long as one
    TextDump,      // a TD-8 text dump
    Unknown,
};
Kind kindOf(const QByteArray& bytes);

// Whether the bytes are text holding at least one record of a TD-8 kit.
bool isTextDump(const QByteArray& bytes);

// The refusals of a file named for a kind its bytes are not.
QString notBackupMessage(const QString& shownName);
QString notTD9BackupMessage(const QString& shownName);
QString notTextDumpMessage(const QString& shownName);
QString unrecognizedMessage(const QString& shownName);

} // namespace FileKinds
