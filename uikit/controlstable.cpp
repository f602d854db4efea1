/*
 * Scales design measures to a screen's resolution in whole-number arithmetic.
 */
#include "controlstable.h"

namespace ktr90 {

int scaleToPpi(int designValue, int ppi)
{
    const int half = kDesignPpi / 2;
    // Integer division truncates toward zero, so negatives are mirrored: -3 at 144 gives -5.
    if (designValue < 0)
        return -((-designValue * ppi + half) / kDesignPpi);
    return (designValue * ppi + half) / kDesignPpi;
}

} // namespace ktr90
