#pragma once

#include "controlstable.h"
#include "windowcontrols.h"

#include <QFont>

class QWidget;

namespace ktr90 {

// The skin's font names map to metric-compatible free fonts; call once before making
// controls.
void installFontSubstitutes();
QFont skinFont(SkinFont font, int ppi);

// Makes the main window's controls from the controls table, placed for `ppi`: those the
// welcome page needs (pages == false: the pictures) or the others (pages ==
// true). Stacks them in the table's order, chains the tab order and marks the controls
// that show their hint as a tool tip.
void buildControls(QWidget *window, int ppi, bool pages);

// Finds the controls the program works with by their ids.
void takeWelcomeControls(const QWidget *window, WindowControls &controls);
void takePageControls(const QWidget *window, WindowControls &controls);

} // namespace ktr90
