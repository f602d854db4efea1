#pragma once

#include "app/services.h"

namespace ktr90 {

// The desktop the wizard runs on, through Qt.
class QtPlatform : public Platform
{
public:
    // The primary screen's logical DPI. With Qt's own high-DPI scaling switched off (see
    // main), that is the factor the window must scale its 96-ppi design by itself.
    int pixelsPerInch() const override;
    void minimizeApplication() override;
};

} // namespace ktr90
