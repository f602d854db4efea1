#include "screenplace.h"

#include "controlstable.h"

#include <QWidget>

namespace ktr90 {

// A design place is scaled like everything the window loaded. Off a whole multiple of 96
// ppi the place is also pulled up by 5 pixels (and left by c), which is where the skin's
// slots expect it. On 192 ppi and the like, the place is scaled exactly: left at its
// unscaled design value it would sit far above its slot.
void placeOnScreen(QWidget *control, int ppi, int designLeft, int designTop, int c)
{
    if (ppi % kDesignPpi != 0)
        control->move(designLeft * ppi / kDesignPpi - c, designTop * ppi / kDesignPpi - 5);
    else
        control->move(designLeft * ppi / kDesignPpi, designTop * ppi / kDesignPpi);
}

void placeTopOnScreen(QWidget *control, int ppi, int designTop)
{
    if (ppi % kDesignPpi != 0)
        control->move(control->x(), designTop * ppi / kDesignPpi - 5);
    else
        control->move(control->x(), designTop * ppi / kDesignPpi);
}

} // namespace ktr90
