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

// The parts of the controls table, in the order the window makes them.
enum class ControlGroup {
    // What the first frame needs: the pictures the welcome page shows, and the picture
    // buttons and the error display (pictures the user can press, shown or not).
    FirstFrame,
    // The pictures that are only held (button faces, page pictures) or shown during a
    // search (the wait notice, the hourglass).
    HeldPictures,
    // Labels, fields, lists and panels, which only the pages beyond the welcome page use.
    Pages,
};

// Makes the main window's controls of `group` from the controls table, placed for `ppi`.
// Stacks them in the table's order among those made before (the groups must be made in
// their order), chains the tab order and marks the controls that show their hint as a
// tool tip.
void buildControls(QWidget *window, int ppi, ControlGroup group);

// Gives the first frame's controls their names for assistive technology from the table;
// buildControls names the later groups' controls itself. The first name given starts Qt's
// accessibility (it looks for its bridge plugins), which need not hold up the first frame.
void nameFirstFrameControls(const QWidget *window);

// Finds the controls the program works with by their ids, a group at a time.
void takeFirstFrameControls(const QWidget *window, WindowControls &controls);
void takeHeldPictures(const QWidget *window, WindowControls &controls);
void takePageControls(const QWidget *window, WindowControls &controls);

} // namespace ktr90
