/*
 * Checks that a search bar reports to its delegate the start and end of editing, each typed
 * character as a text change, Return as search and its Cancel button as cancel, in that order.
 * Text set from code must not be reported. RecordingSearchBarDelegate logs each callback as a
 * short string, so the test compares the whole sequence at once. Showing Cancel must also make
 * layout split the bar's 300 points between the field and the button.
 */
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIControl.Event.hpp"
#include "Platform/UIKit/UISearchBar.hpp"
#include "Platform/UIKit/UISearchBarDelegate.hpp"
#include "Platform/UIKit/UISearchTextField.hpp"
#include "Platform/UIKit/UIViewController.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"
#include "Tests/Support/Driver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UIKit;
using Foundation::make;
using Foundation::String;

namespace {

class RecordingSearchBarDelegate : public UISearchBarDelegate {
public:
    // The new text is part of the entry, so each keystroke shows as its own line: "text a", then
    // "text ab".
    void searchBarTextDidChange(UISearchBar&, const String& searchText) override { calls.push_back("text " + searchText.utf8()); }
    void searchBarSearchButtonClicked(UISearchBar&) override { calls.push_back("search"); }
    void searchBarCancelButtonClicked(UISearchBar&) override { calls.push_back("cancel"); }
    void searchBarTextDidBeginEditing(UISearchBar&) override { calls.push_back("begin"); }
    void searchBarTextDidEndEditing(UISearchBar&) override { calls.push_back("end"); }

    std::vector<std::string> calls;
};

TEST(UISearchBar, TellsItsDelegateOfTypingReturnCancelAndEditingButNotOfTextSetInCode)
{
    auto scene = make<UIWindowScene>();
    auto window = make<UIWindow>(scene);
    window->setFrame({0, 0, 400, 300});
    window->setRootViewController(make<UIViewController>());
    window->makeKeyAndVisible();
    auto bar = make<UISearchBar>();
    // The width of 300 is what the field and Cancel button must add up to below.
    bar->setFrame({0, 0, 300, 1});
    window->rootViewController()->view()->addSubview(bar);
    auto delegate = std::make_shared<RecordingSearchBarDelegate>();
    bar->setDelegate(delegate);
    TestSupport::Driver driver {scene};

    bar->setText(String("set"));
    EXPECT_TRUE(delegate->calls.empty());
    bar->searchTextField()->becomeFirstResponder();
    // Clearing the field from code is not reported either; otherwise typing "a" would not produce
    // "text a".
    bar->searchTextField()->setText(String());
    driver.type("ab");
    driver.press("Return");
    bar->searchTextField()->resignFirstResponder();
    EXPECT_EQ(delegate->calls, (std::vector<std::string> {"begin", "text a", "text ab", "search", "end"}));

    delegate->calls.clear();
    bar->setShowsCancelButton(true);
    // Forces layout so the Cancel button's frame reflects showsCancelButton before it is measured.
    bar->layoutIfNeeded();
    EXPECT_GT(bar->cancelButton()->frame().size.width, 0);
    EXPECT_EQ(bar->searchTextField()->frame().size.width + bar->cancelButton()->frame().size.width, 300) << "the field leaves room for Cancel";
    // Fires the button's primary action without a touch, which must reach the delegate as cancel.
    bar->cancelButton()->sendActions(UIControl::Event::primaryActionTriggered());
    EXPECT_EQ(delegate->calls, std::vector<std::string> {"cancel"});
}

} // namespace
