#pragma once
// Answers every question with its first button and cancels every file
// dialog; the benchmarks never need a user.

#include "library/UserPrompts.h"

class SilentPrompts : public UserPrompts {
public:
    void showMessage(const QString&) override {}
    int ask(const QString&, const QStringList&) override { return 0; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&, QString*) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
};
