#pragma once

class QWidget;

namespace ktr90 {

// Places `control` at a design position given in 96-ppi values on a screen of `ppi`. On
// screens whose pixels per inch is a multiple of 96 that is all. On others, the toolkit
// the window was laid out with scaled its controls on load but left later placements
// unscaled, and the skin's slots were fitted to the result: left := left * ppi / 96 - c
// and top := top * ppi / 96 - 5, truncating. c is 0 or 6 depending on the control.
void placeOnScreen(QWidget *control, int ppi, int designLeft, int designTop, int c);
// The same for the top only; the control keeps its left.
void placeTopOnScreen(QWidget *control, int ppi, int designTop);

} // namespace ktr90
