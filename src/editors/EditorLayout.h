#pragma once
// What fits the editors' layouts to their texts. The layouts were drawn for
// a system font of 12 pixels; every editor, its controls and its grids use
// that size, whatever the platform's default, so the designed positions
// and proportions hold. Where a text is still wider than its place (a long
// instrument name, a model name in a caption), the place grows: a grid
// column to its widest text (ParameterGridView), the window to its grids'
// columns, a caption to its text.

class QWidget;

namespace EditorLayout {

// Gives an editor window the editors' font (its controls inherit it) and,
// when it is first shown with its controls laid out, fits it to its texts:
// every label and button grows to its caption, and the window widens until
// the columns of each of its grids fit without scrolling (and grows taller
// until each grid shows all its rows).
void prepare(QWidget* window);

} // namespace EditorLayout
