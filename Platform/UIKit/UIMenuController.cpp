#include "Platform/UIKit/UIMenuController.hpp"

namespace UIKit {

const std::shared_ptr<UIMenuController>& UIMenuController::shared()
{
    // Never freed: work still running at exit may ask for it.
    static const auto& shared = *new std::shared_ptr<UIMenuController>(Foundation::make<UIMenuController>());
    return shared;
}

} // namespace UIKit
