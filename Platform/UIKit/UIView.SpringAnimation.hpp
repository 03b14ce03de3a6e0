#pragma once

#include "Platform/UIKit/UIView.AnimationOptions.hpp"
#include "Platform/UIKit/UIView.hpp"

#include <functional>

namespace UIKit {

// UIView.animate(withDuration:delay:usingSpringWithDamping:initialSpringVelocity:options:animations:completion:):
// as the plain animation; the spring only shapes the motion, so an installed recorder notes it.
void animateUsingSpring(double withDuration, double delay, double usingSpringWithDamping, double initialSpringVelocity,
                        UIView::AnimationOptions options, const std::function<void()>& animations, std::function<void(bool)> completion);

} // namespace UIKit
