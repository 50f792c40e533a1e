#pragma once
// What fits the editors' layouts to their texts. The layouts were drawn for
// a system font of 12 pixels; every editor, its controls and its grids use
// that size, whatever the platform's default, so the designed positions
// and proportions hold. Where a text is still wider than its place (a long
// instrument name, a model name in a caption), the place grows: a grid
// column to its widest text (ParameterGridView), the window to its grids'
// columns, a caption to its text.

#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace EditorLayout {

// Gives an editor window the editors' font (its controls inherit it) and,
// when it is first shown with its controls laid out, fits it to its texts:
// every label and button grows to its caption, and the window widens until
// the columns of each of its grids fit without scrolling, up to the width
// of the smallest screen (a wider grid scrolls sideways), and grows taller
// until each grid shows all its rows; then it is placed over the window it
// belongs to, wholly on the screen.
void prepare(QWidget* window);

// The kit selector's widest entry: the model's highest kit number, " - "
// and `letters` of the widest letter (the longest name a kit can hold, and
// its comment where the selector shows it).
QString widestEntry(int maxKitCount, int letters);

// When the window is first shown (before the captions and grids are
// fitted): the kit selector widens to show `entry` whole beside its arrow,
// and each name or comment field to show its longest text (its maximum
// length in the widest letter) whole. What stands to their right on the
// same line moves over only as far as it must, keeping a small gap, and
// the window widens when that line would leave it.
void fitKitFields(QWidget* window, QComboBox* selector, const QString& entry, const QList<QLineEdit*>& fields);

} // namespace EditorLayout
