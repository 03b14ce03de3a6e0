#pragma once

#include "Platform/Foundation/NSObject.hpp"

#include <memory>

namespace UIKit {

// The system's edit menu of text (Cut, Copy, Paste). It is the sender when it asks the responder chain
// whether an action applies or sends one, which tells its requests from the menu bar's.
class UIMenuController : public Foundation::NSObject {
public:
    static const std::shared_ptr<UIMenuController>& shared();

protected:
    friend Foundation::Construct;
    UIMenuController() = default;
};

} // namespace UIKit
