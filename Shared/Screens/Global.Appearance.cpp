#include "Shared/Model/Global.hpp"

#include "Shared/Screens/UIColor.hpp"

#include "Platform/UIKit/UIViewAppearance.hpp"

namespace Shared {

void Global::configureAppearancePreferences()
{
    // Controls nobody tinted show their state in the program's own ink, not the terminal's default.
    UIKit::UIViewAppearance::setTintColor(UIColors::primaryTint());
}

} // namespace Shared
