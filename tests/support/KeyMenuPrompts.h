#pragma once
// Scripted prompts whose menus opened from the keyboard (at a cell, not at
// the pointer) are the program's real ones, so that a test drives them by
// keys as a user would; every such menu is counted.

#include "kits/drumUtilities.h"
#include "widgets/WidgetPrompts.h"

#include <QPoint>
#include <QStringList>

template <class Scripted>
struct KeyMenuPrompts : Scripted {
    WidgetPrompts menus;
    int keyMenus = 0;
    int chooseFromMenuAt(const QStringList& items, const QPoint& where, int current) override
    {
        ++keyMenus;
        return menus.chooseFromMenuAt(items, where, current);
    }
    QString chooseInstrumentAt(const drumUtilities::InstrumentMenuItem& menu, const QPoint& where,
                               const QString& currentTag) override
    {
        ++keyMenus;
        return menus.chooseInstrumentAt(menu, where, currentTag);
    }
};
