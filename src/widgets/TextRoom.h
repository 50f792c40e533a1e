#pragma once
// How wide a control must be to show a text whole, and making it so where
// controls stand side by side on a line: a closed pop-up draws its text
// beside its arrow, a text field scrolls once its text and cursor leave its
// margins.

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace TextRoom {

// The width `combo` needs to show `text` whole when closed.
int comboWidthFor(const QComboBox* combo, const QString& text);
// The first of `texts` that `combo`, closed, shows whole at its width; the
// last when none does.
QString firstWhole(const QComboBox* combo, const QStringList& texts);
// The width a one-line `label` needs to show `text` whole.
int labelWidthFor(const QLabel* label, const QString& text);
// The width `edit` needs to show `text` whole without scrolling.
int lineEditWidthFor(const QLineEdit* edit, const QString& text);

// Widens `w` to `needed` pixels (nothing when it is as wide already). Its
// siblings to its right on the same line move over only as far as it takes
// to keep the gap they had, 6 pixels at most, to what stands before them;
// the window widens (its minimum and maximum widths with it) when the line
// would come closer to its parent's right edge than it stood (10 to 20
// pixels). Returns how much wider the window became.
int widenInLine(QWidget* w, int needed);

// The text as a screen reader is to read it: without the word joiners
// (U+2060) that keep a command-line option ("--sync") on one line where the
// text wraps, which a reader would speak as characters.
QString spoken(const QString& text);
// Makes every message box give a screen reader its texts as spoken() has
// them: Qt's own reading of a box takes its text (as the box's name and
// value) and its informative text (as its help) as they are shown, word
// joiners and all. Called before a box is made; the second call on does
// nothing.
void speakBoxesPlainly();

} // namespace TextRoom
