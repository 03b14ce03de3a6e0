#pragma once

#include <memory>

namespace UIKit {

class UIColor;

// UIView.appearance(): what every view of the process takes where its own tree sets nothing.
struct UIViewAppearance {
    // appearance().tintColor: the tint of a view whose tree sets none; none unless the program set it.
    static std::shared_ptr<UIColor> tintColor();
    static void setTintColor(std::shared_ptr<UIColor> color);
};

} // namespace UIKit
