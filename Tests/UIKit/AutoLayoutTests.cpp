/*
 * Checks the constraint-based layout engine end to end. Each test builds a small view tree,
 * activates anchor constraints, runs layoutIfNeeded and compares the solved frames with values
 * worked out by hand. The cases cover priorities, conflict recovery and its log message, removing
 * subtrees, layout guides and safe areas, autoresizing masks, label text sizing, stack view
 * distributions and alignment, scroll view content size, the order of update and layout passes,
 * and fitting sizes. Text sizes are counted in TextGrid cells and lines, so an n-character label
 * is n cells wide and one line high.
 */
#include "Platform/Foundation/Logger.hpp"
#include "Platform/UIKit/NSLayoutConstraint.hpp"
#include "Platform/UIKit/TextGrid.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UILayoutGuide.hpp"
#include "Platform/UIKit/UIScrollView.hpp"
#include "Platform/UIKit/UIStackView.hpp"
#include "Platform/UIKit/UIView.hpp"
#include "Platform/UIKit/UIViewController.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UIKit;
using Foundation::make;
using Foundation::String;

namespace {

// Horizontal text unit: a one-line label is as many cells wide as it has characters, so "Hello,
// world" is 12 * cell. The stack view test's figures (10, 30 and 20 points for "a", "bbb" and
// "cc") imply 10 points per cell.
constexpr CGFloat cell = TextGrid::columnWidth;
// Height of one text row; wrapped labels are a whole number of these high.
constexpr CGFloat line = TextGrid::lineHeight;

// A frame-less view that takes part in the solve only through constraints, because
// autoresizing-mask translation is turned off.
std::shared_ptr<UIView> constrained()
{
    auto view = make<UIView>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

// Makes a constraint-driven label whose intrinsic size comes from its text. A lines value of 0
// allows any number of lines, so the label wraps to whatever width it is given.
std::shared_ptr<UILabel> label(const char* text, std::int64_t lines = 1)
{
    auto made = make<UILabel>();
    made->setText(String(text));
    made->setNumberOfLines(lines);
    made->setTranslatesAutoresizingMaskIntoConstraints(false);
    return made;
}

// Turns a braced list into the vector that NSLayoutConstraint::activate takes, so each test can
// activate a whole layout in one call.
void activate(std::vector<std::shared_ptr<NSLayoutConstraint>> constraints)
{
    NSLayoutConstraint::activate(constraints);
}

// Collects what the layout log says while it lives.
struct LayoutLog {
    // Installs a capture sink that keeps only records in the "LayoutConstraints" category, and
    // holds on to the sink that was there before.
    LayoutLog()
    {
        previous = Foundation::Logger::setCaptureSink([this](const Foundation::LogRecord& record) {
            if (record.category == "LayoutConstraints")
                messages.push_back(record.message);
        });
    }
    // Puts the earlier sink back, so capture ends when the object goes out of scope at the end of
    // the test.
    ~LayoutLog() { Foundation::Logger::setCaptureSink(previous); }
    // Messages in arrival order; the conflict tests count them to prove a refusal is reported
    // exactly once.
    std::vector<std::string> messages;
    // The sink returned by setCaptureSink when this one was installed.
    Foundation::Logger::Sink previous;
};

} // namespace

TEST(AutoLayout, ClassicLayoutsSolveToTheFramesAPersonWouldDraw)
{
    // The root keeps a fixed frame and is the fixed point the solver measures its constrained
    // subviews against.
    auto root = make<UIView>(CGRect {0, 0, 400, 300});
    auto centred = constrained();
    auto pinned = constrained();
    auto left = constrained();
    auto right = constrained();
    auto ratio = constrained();
    for (const auto& view : {centred, pinned, left, right, ratio})
        root->addSubview(view);
    // Kept in a variable so its constant can be changed later without rebuilding the layout.
    auto centredWidth = centred->widthAnchor().constraintEqualToConstant(100);
    activate({
        // Centred, 100 x 50.
        centred->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        centred->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        centredWidth,
        centred->heightAnchor().constraintEqualToConstant(50),
        // Pinned 20 in from the top, left and right, 30 high.
        pinned->topAnchor().constraintEqualTo(root->topAnchor(), 20),
        pinned->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 20),
        root->trailingAnchor().constraintEqualTo(pinned->trailingAnchor(), 20),
        pinned->heightAnchor().constraintEqualToConstant(30),
        // Two of equal width side by side along the bottom with 10 between and 10 around.
        left->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 10),
        right->leadingAnchor().constraintEqualTo(left->trailingAnchor(), 10),
        root->trailingAnchor().constraintEqualTo(right->trailingAnchor(), 10),
        left->widthAnchor().constraintEqualTo(right->widthAnchor()),
        left->bottomAnchor().constraintEqualTo(root->bottomAnchor(), -10),
        right->bottomAnchor().constraintEqualTo(left->bottomAnchor()),
        left->heightAnchor().constraintEqualToConstant(40),
        right->heightAnchor().constraintEqualTo(left->heightAnchor()),
        // Half as high as wide, as wide as it may be up to 120, and no wider than the pinned view.
        ratio->heightAnchor().constraintEqualToMultiplier(ratio->widthAnchor(), 0.5),
        ratio->widthAnchor().constraintLessThanOrEqualToConstant(120),
        ratio->topAnchor().constraintEqualTo(pinned->bottomAnchor(), 10),
        ratio->leadingAnchor().constraintEqualTo(pinned->leadingAnchor()),
    });
    // Pulls ratio's width toward 1000 at low priority. The required at-most-120 cap wins, so the
    // width settles at 120 and the height at half of it, 60.
    auto wide = ratio->widthAnchor().constraintEqualToConstant(1000);
    wide->setPriority(UILayoutPriority::defaultLow());
    wide->setIsActive(true);
    // Solves the whole tree now, rather than waiting for a later pass, so the frames can be read
    // straight away.
    root->layoutIfNeeded();

    // Centred: x = (400 - 100) / 2 = 150 and y = (300 - 50) / 2 = 125.
    EXPECT_EQ(centred->frame(), (CGRect {150, 125, 100, 50}));
    // Pinned: x = 20 and width = 400 - 20 - 20 = 360.
    EXPECT_EQ(pinned->frame(), (CGRect {20, 20, 360, 30}));
    // Two equal widths with three gaps of 10 give 10 + w + 10 + w + 10 = 400, so w = 185. The
    // bottom sits at 300 - 10 = 290, so y = 290 - 40 = 250.
    EXPECT_EQ(left->frame(), (CGRect {10, 250, 185, 40}));
    // Right: x = 10 + 185 + 10 = 205.
    EXPECT_EQ(right->frame(), (CGRect {205, 250, 185, 40}));
    // Ratio: its top is the pinned view's bottom plus 10, which is 20 + 30 + 10 = 60, and its
    // leading edge is shared with the pinned view at 20.
    EXPECT_EQ(ratio->frame(), (CGRect {20, 60, 120, 60}));

    // One constant changes: only what depends on it moves.
    centredWidth->setConstant(200);
    root->layoutIfNeeded();
    // Width 200 moves the centred view's origin to (400 - 200) / 2 = 100; the pinned view does not
    // use that constant and stays where it was.
    EXPECT_EQ(centred->frame(), (CGRect {100, 125, 200, 50}));
    EXPECT_EQ(pinned->frame(), (CGRect {20, 20, 360, 30}));

    // The root's own size is what it is given; what hangs on it follows.
    root->setFrame({0, 0, 600, 300});
    // The root's frame is set directly, not solved, so the new width of 600 feeds into every
    // constraint tied to its edges.
    root->layoutIfNeeded();
    // Pinned width becomes 600 - 40 = 560.
    EXPECT_EQ(pinned->frame(), (CGRect {20, 20, 560, 30}));
    // Each bottom view is now (600 - 30) / 2 = 285 wide, so right starts at 10 + 285 + 10 = 305.
    EXPECT_EQ(right->frame(), (CGRect {305, 250, 285, 40}));
}

TEST(AutoLayout, InequalitiesGiveWayByPriority)
{
    auto root = make<UIView>(CGRect {0, 0, 300, 100});
    auto view = constrained();
    root->addSubview(view);
    // Required at-least 200, which the other two constraints cannot override.
    auto atLeast = view->widthAnchor().constraintGreaterThanOrEqualToConstant(200);
    auto atMost = view->widthAnchor().constraintLessThanOrEqualToConstant(150);
    atMost->setPriority(UILayoutPriority::defaultHigh());
    auto wish = view->widthAnchor().constraintEqualToConstant(250);
    wish->setPriority(UILayoutPriority::defaultLow());
    // Width is bounded below at 200 (required), pulled down toward 150 at priority 750 and pulled
    // up toward 250 at priority 250. The stronger pull, toward 150, holds the width at its floor.
    activate({atLeast, atMost, wish, view->heightAnchor().constraintEqualToConstant(10)});
    root->layoutIfNeeded();
    // At least 200 is required; at most 150 (750) outweighs 250 (250).
    EXPECT_EQ(view->frame().size.width, 200);
    // At 200, the at-most pull now ranks below the 250-priority wish, so the width rises to 250.
    atMost->setPriority(UILayoutPriority {200});
    root->layoutIfNeeded();
    // 250 still meets the required floor of 200, so nothing is broken to reach it.
    EXPECT_EQ(view->frame().size.width, 250);
}

// Two required widths, 100 and 200, cannot both hold. The one activated later is set aside, and a
// single log message names both constraints.
TEST(AutoLayout, AConflictDropsOneRequiredConstraintAndSaysWhich)
{
    LayoutLog log;
    auto root = make<UIView>(CGRect {0, 0, 300, 100});
    auto view = constrained();
    root->addSubview(view);
    // Activated first, so it is already part of the solved layout when the conflicting constraint
    // arrives.
    auto narrow = view->widthAnchor().constraintEqualToConstant(100);
    auto wide = view->widthAnchor().constraintEqualToConstant(200);
    wide->setIdentifier(String("wide"));
    activate({narrow, view->heightAnchor().constraintEqualToConstant(10)});
    root->layoutIfNeeded();
    // Activating a second required width conflicts with narrow; the next layout pass has to choose
    // which one to break.
    wide->setIsActive(true);
    root->layoutIfNeeded();

    // narrow holds; wide is the one broken.
    EXPECT_EQ(view->frame().size.width, 100);
    EXPECT_EQ(view->frame().size.height, 10);
    // The message lists the conflicting constraints, including narrow's description, then names
    // the broken one by its identifier after the "breaking constraint" line.
    ASSERT_EQ(log.messages.size(), 1u);
    const std::string& message = log.messages.front();
    EXPECT_NE(message.find("Unable to simultaneously satisfy constraints."), std::string::npos);
    EXPECT_NE(message.find(narrow->description()), std::string::npos);
    const auto breaking = message.find("Will attempt to recover by breaking constraint");
    ASSERT_NE(breaking, std::string::npos);
    EXPECT_NE(message.find("'wide'", breaking), std::string::npos);
    // Breaking leaves the constraint active; the solver only leaves it out of the solve.
    EXPECT_TRUE(wide->isActive());

    // The broken constraint is not tried again until it changes; when it can hold again, it does.
    root->setNeedsLayout();
    // A fresh layout with nothing changed does not retry the broken constraint, so no second
    // message is logged.
    root->layoutIfNeeded();
    EXPECT_EQ(log.messages.size(), 1u);
    // With narrow gone and wide's constant changed, wide is tried again and now holds at 150.
    narrow->setIsActive(false);
    wide->setConstant(150);
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame().size.width, 150);
}

// A refused constraint stays refused and silent after a large subtree is removed. The surviving
// view's constraints keep solving, and the subtree's internal constraints survive its detach and
// reattach.
TEST(AutoLayout, WhenMostOfTheTreeLeavesWhatStaysKeepsItsLayoutAndItsRefusals)
{
    LayoutLog log;
    auto root = make<UIView>(CGRect {0, 0, 300, 400});
    auto stays = constrained();
    root->addSubview(stays);
    auto top = stays->topAnchor().constraintEqualTo(root->topAnchor(), 5);
    // Conflicts with the required width of 100 activated with it. Once activated, it becomes the
    // test's single logged refusal.
    auto refused = stays->widthAnchor().constraintEqualToConstant(200);
    activate({top, stays->leadingAnchor().constraintEqualTo(root->leadingAnchor()), stays->widthAnchor().constraintEqualToConstant(100),
              stays->heightAnchor().constraintEqualToConstant(10)});
    root->layoutIfNeeded();
    // Activated after the first layout, so it is the one the next solve breaks.
    refused->setIsActive(true);
    // A page of rows, each placed under the one before.
    auto page = constrained();
    root->addSubview(page);
    activate({page->topAnchor().constraintEqualTo(stays->bottomAnchor()), page->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
              page->trailingAnchor().constraintEqualTo(root->trailingAnchor()), page->bottomAnchor().constraintEqualTo(root->bottomAnchor())});
    std::shared_ptr<UIView> above;
    // Forty rows chained top to bottom, each 8 high, inset 2 from the page's leading edge.
    for (int index = 0; index < 40; ++index) {
        auto row = constrained();
        page->addSubview(row);
        activate({row->topAnchor().constraintEqualTo(above ? above->bottomAnchor() : page->topAnchor()),
                  row->leadingAnchor().constraintEqualTo(page->leadingAnchor(), 2), row->trailingAnchor().constraintEqualTo(page->trailingAnchor()),
                  row->heightAnchor().constraintEqualToConstant(8)});
        above = row;
    }
    root->layoutIfNeeded();
    // The page's top is stays' bottom at 5 + 10 = 15, and its height is 400 - 15 = 385.
    EXPECT_EQ(page->frame(), (CGRect {0, 15, 300, 385}));
    // In page coordinates the last row's top is 39 * 8 = 312, and its width is 300 - 2 = 298.
    EXPECT_EQ(above->frame(), (CGRect {2, 312, 298, 8}));
    // The only message is the refusal of width 200 from the first solve after it was activated.
    ASSERT_EQ(log.messages.size(), 1u);

    // Removing page takes the forty rows with it; only stays remains under root.
    page->removeFromSuperview();
    root->layoutIfNeeded();
    EXPECT_EQ(stays->frame(), (CGRect {0, 5, 100, 10}));
    // The refusal is not logged again when the tree shrinks and stays is re-solved.
    EXPECT_EQ(log.messages.size(), 1u) << "a refusal is told once";
    // stays is still solved after the removal: changing its top constant moves it.
    top->setConstant(7);
    root->layoutIfNeeded();
    EXPECT_EQ(stays->frame(), (CGRect {0, 7, 100, 10}));
    // Retiring the refused constraint before the page returns means no new conflict is reported.
    refused->setIsActive(false);
    root->addSubview(page);
    // The page's edge constraints, which tie it to root and stays, are activated again; the rows'
    // constraints inside the page are not.
    activate({page->topAnchor().constraintEqualTo(stays->bottomAnchor()), page->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
              page->trailingAnchor().constraintEqualTo(root->trailingAnchor()), page->bottomAnchor().constraintEqualTo(root->bottomAnchor())});
    root->layoutIfNeeded();
    // The page now starts at 7 + 10 = 17, leaving 400 - 17 = 383.
    EXPECT_EQ(page->frame(), (CGRect {0, 17, 300, 383}));
    // The rows kept their chain through the detach, so the last one lands at 312 again.
    EXPECT_EQ(above->frame(), (CGRect {2, 312, 298, 8}));
}

TEST(AutoLayout, ConstraintsReachAcrossTheTreeAndThroughGuides)
{
    auto root = make<UIView>(CGRect {0, 0, 400, 400});
    // Insets in top, left, bottom, right order: the margins guide spans x 20 to 360 and ends at y
    // 400 - 30 = 370. The safe area guide starts at y 50.
    root->setLayoutMargins({10, 20, 30, 40});
    root->setSafeAreaInsets({50, 0, 0, 0});
    auto outer = constrained();
    auto inner = constrained();
    auto other = constrained();
    root->addSubview(outer);
    outer->addSubview(inner);
    root->addSubview(other);
    auto guide = make<UILayoutGuide>();
    root->addLayoutGuide(guide);
    // Constraints here join anchors on different levels of the tree (root guides, a grandchild, a
    // sibling and a layout guide), and all of them are solved together.
    activate({
        outer->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide()->topAnchor()),
        outer->leadingAnchor().constraintEqualTo(root->layoutMarginsGuide()->leadingAnchor()),
        outer->trailingAnchor().constraintEqualTo(root->layoutMarginsGuide()->trailingAnchor()),
        outer->heightAnchor().constraintEqualToConstant(100),
        inner->centerXAnchor().constraintEqualTo(outer->centerXAnchor()),
        inner->topAnchor().constraintEqualTo(outer->topAnchor(), 5),
        inner->widthAnchor().constraintEqualToConstant(40),
        inner->heightAnchor().constraintEqualToConstant(40),
        // A sibling of `outer` lined up with a view inside it; a guide spans the space below.
        other->leadingAnchor().constraintEqualTo(inner->leadingAnchor()),
        other->topAnchor().constraintEqualTo(inner->bottomAnchor(), 10),
        other->widthAnchor().constraintEqualTo(inner->widthAnchor()),
        other->heightAnchor().constraintEqualToConstant(10),
        guide->topAnchor().constraintEqualTo(other->bottomAnchor()),
        guide->bottomAnchor().constraintEqualTo(root->layoutMarginsGuide()->bottomAnchor()),
        guide->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        guide->widthAnchor().constraintEqualToConstant(1),
    });
    root->layoutIfNeeded();
    // outer: top at the safe-area top of 50, and between the margins at 20 and 360, so 340 wide.
    EXPECT_EQ(outer->frame(), (CGRect {20, 50, 340, 100}));
    // inner is centred on outer's middle, x = 170 - 20 = 150 in outer's coordinates. Its top is 5
    // below outer's.
    EXPECT_EQ(inner->frame(), (CGRect {150, 5, 40, 40}));
    // other lines up with inner in root coordinates: x = 20 + 150 = 170 and y = 50 + 5 + 40 + 10 =
    // 105. Below it the guide spans y 115 to the margins' bottom at 370.
    EXPECT_EQ(other->frame(), (CGRect {170, 105, 40, 10}));

    // A subview's safe area is what its superview's leaves out of it.
    EXPECT_EQ(outer->safeAreaInsets(), (UIEdgeInsets {}));
    // Starts at y 0, so it overlaps the first 50 points of root's top safe-area inset. outer
    // starts at y 50 and does not overlap it.
    auto top = make<UIView>(CGRect {0, 0, 400, 80});
    root->addSubview(top);
    // The inherited inset is the part of root's unsafe band that this view covers.
    EXPECT_EQ(top->safeAreaInsets(), (UIEdgeInsets {50, 0, 0, 0}));
}

TEST(AutoLayout, AutoresizingMasksBecomeConstraints)
{
    auto root = make<UIView>(CGRect {0, 0, 200, 200});
    auto panel = constrained();
    root->addSubview(panel);
    auto panelWidth = panel->widthAnchor().constraintEqualToConstant(100);
    activate({
        panel->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        panel->topAnchor().constraintEqualTo(root->topAnchor()),
        panelWidth,
        panel->heightAnchor().constraintEqualToConstant(100),
    });
    root->layoutIfNeeded();
    // A translating view keeps its frame and follows its superview's size as its mask says; a
    // constrained view inside it is placed against that.
    auto flexible = make<UIView>(CGRect {10, 10, 80, 80});
    // Fixed left margin, fixed top and fixed height; width and bottom margin flex. When panel
    // widens, all the extra width goes to flexible's width.
    flexible->setAutoresizingMask(UIView::AutoresizingMask::flexibleWidth() | UIView::AutoresizingMask::flexibleBottomMargin());
    panel->addSubview(flexible);
    auto badge = constrained();
    flexible->addSubview(badge);
    activate({
        badge->trailingAnchor().constraintEqualTo(flexible->trailingAnchor()),
        badge->topAnchor().constraintEqualTo(flexible->topAnchor()),
        badge->widthAnchor().constraintEqualToConstant(10),
        badge->heightAnchor().constraintEqualToConstant(10),
    });
    root->layoutIfNeeded();
    // badge's trailing edge meets flexible's trailing edge, so x = 80 - 10 = 70 inside it.
    EXPECT_EQ(badge->frame(), (CGRect {70, 0, 10, 10}));
    panelWidth->setConstant(150);
    root->layoutIfNeeded();
    EXPECT_EQ(panel->frame().size.width, 150);
    // Both side margins stay at 10 (100 - 10 - 80 = 10 before), so width = 150 - 10 - 10 = 130.
    EXPECT_EQ(flexible->frame(), (CGRect {10, 10, 130, 80}));
    // badge follows the new trailing edge: 130 - 10 = 120.
    EXPECT_EQ(badge->frame(), (CGRect {120, 0, 10, 10}));

    // A frame set from outside is where the view then stays.
    flexible->setFrame({0, 0, 50, 50});
    // The new frame replaces the translated constraints, so the 50-wide frame stays put and badge
    // sits at 50 - 10 = 40.
    root->layoutIfNeeded();
    EXPECT_EQ(badge->frame(), (CGRect {40, 0, 10, 10}));
}

TEST(AutoLayout, LabelsAreAsLargeAsTheirTextAndWrapInAFixedWidth)
{
    auto root = make<UIView>(CGRect {0, 0, 400, 400});
    // Default of one line: the label is as wide as its 12 characters and never wraps.
    auto title = label("Hello, world");
    auto body = label("The quick brown fox jumps over the lazy dog", 0);
    root->addSubview(title);
    root->addSubview(body);
    auto bodyWidth = body->widthAnchor().constraintEqualToConstant(10 * cell);
    activate({
        title->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        title->topAnchor().constraintEqualTo(root->topAnchor()),
        body->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        body->topAnchor().constraintEqualTo(title->bottomAnchor()),
        bodyWidth,
    });
    root->layoutIfNeeded();
    // With no width constraint, title takes its intrinsic size.
    EXPECT_EQ(title->frame(), (CGRect {0, 0, 12 * cell, line}));
    // "The quick" "brown fox" "jumps over" "the lazy" "dog"
    EXPECT_EQ(body->frame(), (CGRect {0, line, 10 * cell, 5 * line}));

    body->setText(String("Short"));
    root->layoutIfNeeded();
    // Text that fits in one line shrinks the label's height back to one line; the width stays at
    // the constant.
    EXPECT_EQ(body->frame().size.height, line);

    // Three lines at most, and wider when the width allows.
    body->setText(String("one two three four five six"));
    // Caps the wrap at 3 lines. The text would need more at 8 cells, so the height stops at 3
    // lines and the rest is cut off.
    body->setNumberOfLines(3);
    bodyWidth->setConstant(8 * cell);
    root->layoutIfNeeded();
    // At 8 cells the lines run "one two", "three", then the third line holds what it can of the
    // remaining text.
    EXPECT_EQ(body->frame().size.height, 3 * line);
    // The last line shows what it can of the rest.
    EXPECT_EQ(TextGrid::lines(*body->text(), 8 * cell, body->lineBreakMode(), 3).back(), String("four fi…"));
}

TEST(AutoLayout, AWrappingLabelHiddenAndShownAgainTakesItsWholeWidthBack)
{
    auto root = make<UIView>(CGRect {0, 0, 400, 400});
    // A stack view made without a frame, sized only by its arranged label and the constraints
    // below.
    auto stack = make<UIStackView>();
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A wrapping label whose unwrapped text, 15 cells, fits well inside the 400-point root.
    auto value = label("Bank of Nowhere", 0);
    stack->addArrangedSubview(value);
    root->addSubview(stack);
    activate({
        stack->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        stack->trailingAnchor().constraintLessThanOrEqualTo(root->trailingAnchor()),
        stack->topAnchor().constraintEqualTo(root->topAnchor()),
    });
    root->layoutIfNeeded();
    // The stack's trailing edge is only bounded above, so the label keeps its full unwrapped width
    // of 15 cells on one line.
    EXPECT_EQ(value->frame().size, (CGSize {15 * cell, line}));

    // Hidden, it has no width; that is no width to wrap its text at once it shows again.
    value->setIsHidden(true);
    root->layoutIfNeeded();
    value->setIsHidden(false);
    root->layoutIfNeeded();
    // Same size as before hiding, so the zero width from the hidden layout is not used to wrap the
    // text.
    EXPECT_EQ(value->frame().size, (CGSize {15 * cell, line}));
}

TEST(AutoLayout, StackViewsArrangeLabelsUnderEachDistribution)
{
    using Distribution = UIStackView::Distribution;
    // Builds a fresh tree per call, with three one-line labels, spacing 10 and a fixed stack
    // width. Returns the arranged frames in order followed by the stack's frame.
    auto arrange = [](Distribution distribution, CGFloat width) {
        auto root = make<UIView>(CGRect {0, 0, 400, 100});
        auto stack = make<UIStackView>();
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        stack->setDistribution(distribution);
        stack->setSpacing(10);
        root->addSubview(stack);
        for (const char* text : {"a", "bbb", "cc"})
            stack->addArrangedSubview(label(text));
        activate({
            stack->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
            stack->topAnchor().constraintEqualTo(root->topAnchor()),
            stack->widthAnchor().constraintEqualToConstant(width),
        });
        root->layoutIfNeeded();
        std::vector<CGRect> frames;
        for (const auto& view : stack->arrangedSubviews())
            frames.push_back(view->frame());
        frames.push_back(stack->frame());
        return frames;
    };
    // Labels of 10, 30 and 20 points with 10 between them take 80; the stack is 140.
    auto fill = arrange(Distribution::fill, 140);
    // Index 3 is the stack itself: the fixed width and one line high.
    EXPECT_EQ(fill[3], (CGRect {0, 0, 140, line}));
    // fill stretches the labels to 140 - 2 * 10 = 120 in total.
    EXPECT_EQ(fill[0].size.width + fill[1].size.width + fill[2].size.width, 120);
    EXPECT_EQ(fill[2].origin.x + fill[2].size.width, 140);

    auto equally = arrange(Distribution::fillEqually, 140);
    // fillEqually splits 120 three ways: 40 each, at x 0, 40 + 10 = 50 and 100.
    EXPECT_EQ(equally[0], (CGRect {0, 0, 40, line}));
    EXPECT_EQ(equally[1], (CGRect {50, 0, 40, line}));
    EXPECT_EQ(equally[2], (CGRect {100, 0, 40, line}));

    auto proportionally = arrange(Distribution::fillProportionally, 140);
    // fillProportionally scales the intrinsic 10 : 30 : 20 to a total of 120: 20, 60 and 40.
    EXPECT_EQ(proportionally[0].size.width, 20);
    EXPECT_EQ(proportionally[1].size.width, 60);
    EXPECT_EQ(proportionally[2].size.width, 40);

    auto spacing = arrange(Distribution::equalSpacing, 140);
    // equalSpacing keeps intrinsic widths, 60 in all, and spreads the remaining 80 as two gaps of
    // 40: x 0, 10 + 40 = 50 and 50 + 30 + 40 = 120.
    EXPECT_EQ(spacing[0], (CGRect {0, 0, 10, line}));
    EXPECT_EQ(spacing[1], (CGRect {50, 0, 30, line}));
    EXPECT_EQ(spacing[2], (CGRect {120, 0, 20, line}));

    auto centering = arrange(Distribution::equalCentering, 140);
    const auto middle = [](const CGRect& frame) { return frame.origin.x + frame.size.width / 2; };
    // equalCentering makes the centre-to-centre distances equal instead of the gaps, with the last
    // label ending at the stack's edge.
    EXPECT_EQ(middle(centering[1]) - middle(centering[0]), middle(centering[2]) - middle(centering[1]));
    EXPECT_EQ(centering[2].origin.x + centering[2].size.width, 140);

    // Too narrow: the labels give up their room by compression resistance, none below zero.
    auto squeezed = arrange(Distribution::fill, 60);
    // At width 60 only 60 - 20 = 40 is left for labels, so they shrink from 60 in total to 40
    // under compression resistance; no width goes negative.
    EXPECT_EQ(squeezed[0].size.width + squeezed[1].size.width + squeezed[2].size.width, 40);
}

TEST(AutoLayout, StackViewsAlignAcrossAndSkipHiddenViews)
{
    auto root = make<UIView>(CGRect {0, 0, 400, 400});
    auto stack = make<UIStackView>();
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Vertical axis: labels stack downward, and center alignment centres each one across the
    // widest.
    stack->setAxis(NSLayoutConstraint::Axis::vertical);
    stack->setAlignment(UIStackView::Alignment::center);
    stack->setSpacing(5);
    root->addSubview(stack);
    auto first = label("first");
    auto hidden = label("hidden");
    auto wide = label("a wider one");
    for (const auto& view : {first, hidden, wide})
        stack->addArrangedSubview(view);
    // Hidden before the first layout, so it takes no height and no spacing from the start.
    hidden->setIsHidden(true);
    activate({stack->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
              stack->topAnchor().constraintEqualTo(root->topAnchor())});
    root->layoutIfNeeded();
    // Width is the widest visible label, 11 cells. Height is two lines plus one gap of 5, because
    // the hidden label adds no gap.
    EXPECT_EQ(stack->frame(), (CGRect {0, 0, 11 * cell, 2 * line + 5}));
    // Centred across 110: (110 - 50) / 2 = 30.
    EXPECT_EQ(first->frame(), (CGRect {30, 0, 5 * cell, line}));
    EXPECT_EQ(wide->frame(), (CGRect {0, line + 5, 11 * cell, line}));
    // The hidden label keeps its place in the arranged list but takes zero height.
    EXPECT_EQ(hidden->frame().size.height, 0);

    hidden->setIsHidden(false);
    root->layoutIfNeeded();
    // Three visible labels bring back the second gap: 3 * line + 10.
    EXPECT_EQ(stack->frame().size.height, 3 * line + 10);
    // Centred across 110: (110 - 60) / 2 = 25, placed in the second row at line + 5.
    EXPECT_EQ(hidden->frame(), (CGRect {25, line + 5, 6 * cell, line}));

    // A view inserted later takes its place in the line; inserting an arranged view again moves it.
    auto late = label("late");
    // Order becomes first, late, hidden, wide.
    stack->insertArrangedSubview(late, 1);
    // wide is already arranged, so it moves to the front instead of appearing twice: wide, first,
    // late, hidden.
    stack->insertArrangedSubview(wide, 0);
    root->layoutIfNeeded();
    // The arranged list matches the order after both moves.
    EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<UIView>> {wide, first, late, hidden}));
    EXPECT_EQ(wide->frame().origin.y, 0);
    EXPECT_EQ(late->frame().origin.y, 2 * (line + 5));
    EXPECT_EQ(hidden->frame().origin.y, 3 * (line + 5));
}

TEST(AutoLayout, ScrollViewsTakeTheirContentSizeFromTheirContent)
{
    auto root = make<UIView>(CGRect {0, 0, 300, 200});
    auto scroll = make<UIScrollView>();
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(scroll);
    auto content = constrained();
    scroll->addSubview(content);
    // The content's width is tied to the frame guide, and its horizontal edges to the content
    // guide. Its top and bottom are tied to the scroll view itself at 10 and -10.
    activate({
        scroll->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        scroll->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        scroll->topAnchor().constraintEqualTo(root->topAnchor()),
        scroll->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        content->leadingAnchor().constraintEqualTo(scroll->contentLayoutGuide()->leadingAnchor()),
        content->trailingAnchor().constraintEqualTo(scroll->contentLayoutGuide()->trailingAnchor()),
        content->topAnchor().constraintEqualTo(scroll->topAnchor(), 10),
        content->bottomAnchor().constraintEqualTo(scroll->bottomAnchor(), -10),
        content->widthAnchor().constraintEqualTo(scroll->frameLayoutGuide()->widthAnchor()),
        content->heightAnchor().constraintEqualToConstant(1000),
    });
    root->layoutIfNeeded();
    EXPECT_EQ(scroll->frame(), (CGRect {0, 0, 300, 200}));
    // The content is 300 wide, like the frame, and sits 10 from the top.
    EXPECT_EQ(content->frame(), (CGRect {0, 10, 300, 1000}));
    // Content size height comes from the content's vertical extent: 10 + 1000 + 10 = 1020.
    EXPECT_EQ(scroll->contentSize(), (CGSize {300, 1020}));

    // Scrolling moves the view over the content, not the content.
    scroll->setContentOffset({0, 400});
    root->layoutIfNeeded();
    // The offset only changes what part of the content is visible; the content's frame is
    // unchanged.
    EXPECT_EQ(content->frame(), (CGRect {0, 10, 300, 1000}));
}

namespace {

// A view that records each updateConstraints and layoutSubviews call as "update name" or "layout
// name", so the order of a pass can be checked.
class Recorded : public UIView {
public:
    // Shared log owned by the test. It must be set before any pass reaches this view, because both
    // overrides write to it without checking.
    std::vector<std::string>* calls = nullptr;
    std::string name;
    std::function<void()> onLayout;

    // Records first, then runs the base update.
    void updateConstraints() override
    {
        calls->push_back("update " + name);
        UIView::updateConstraints();
    }
    // Runs the base layout first, so subviews are already placed when the name is recorded and
    // onLayout runs.
    void layoutSubviews() override
    {
        UIView::layoutSubviews();
        calls->push_back("layout " + name);
        if (onLayout)
            onLayout();
    }

protected:
    // The constructor is protected, so instances are made with make, which reaches it through the
    // friend.
    friend Foundation::Construct;
    Recorded() = default;
};

} // namespace

TEST(AutoLayout, TheLayoutPassUpdatesConstraintsUpwardsAndLaysOutDownwards)
{
    std::vector<std::string> calls;
    // Made without a frame, and given its frame directly on the next line.
    auto root = make<Recorded>();
    root->setFrame({0, 0, 100, 100});
    root->calls = &calls;
    root->name = "root";
    auto child = make<Recorded>();
    child->calls = &calls;
    child->name = "child";
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(child);
    auto height = child->heightAnchor().constraintEqualToConstant(10);
    activate({child->topAnchor().constraintEqualTo(root->topAnchor()), child->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
              child->widthAnchor().constraintEqualToConstant(10), height});
    root->layoutIfNeeded();
    // Constraints are updated from the leaves up (child before root), then views are laid out from
    // the root down.
    EXPECT_EQ(calls, (std::vector<std::string> {"update child", "update root", "layout root", "layout child"}));

    // A constraint changed while laying out is laid out in the same call.
    calls.clear();
    root->onLayout = [&] {
        if (height->constant() == 10)
            height->setConstant(30);
    };
    // Marks only child for a constraint update, so root's updateConstraints must not run this
    // time.
    child->setNeedsUpdateConstraints();
    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(child->frame().size.height, 30);
    // The update phase still runs before any layout.
    EXPECT_EQ(calls.front(), "update child");
    // Root was not marked, so it gets no update call.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "update root"), 0);

    // A layout that keeps changing its own constraints stops after a few rounds.
    root->onLayout = [&] { height->setConstant(height->constant() + 1); };
    root->setNeedsLayout();
    root->layoutIfNeeded();
    // Each layout bumps the constant again. layoutIfNeeded stops after a bounded number of rounds,
    // well before the height, which starts this phase at 30, reaches 50.
    EXPECT_LT(height->constant(), 50);
}

TEST(AutoLayout, FittingSizesComeFromTheViewsOwnConstraints)
{
    // The card keeps its 10 x 10 frame; fitting works only from its subviews' constraints.
    auto card = make<UIView>(CGRect {0, 0, 10, 10});
    auto title = label("Title");
    auto body = label("one two three four five six seven", 0);
    card->addSubview(title);
    card->addSubview(body);
    // The title's trailing edge is an at-least, so only the body, pinned at both sides, sets the
    // card's width.
    activate({
        title->topAnchor().constraintEqualTo(card->topAnchor(), 8),
        title->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 8),
        card->trailingAnchor().constraintGreaterThanOrEqualTo(title->trailingAnchor(), 8),
        body->topAnchor().constraintEqualTo(title->bottomAnchor(), 4),
        body->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 8),
        card->trailingAnchor().constraintEqualTo(body->trailingAnchor(), 8),
        card->bottomAnchor().constraintEqualTo(body->bottomAnchor(), 8),
    });
    // As narrow as it gets: the body keeps its one line.
    EXPECT_EQ(card->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize()), (CGSize {16 + 33 * cell, 20 + 2 * line}));
    // 116 wide leaves 100 for text: "one two" "three four" "five six" "seven".
    EXPECT_EQ(card->systemLayoutSizeFitting({116, 0}, UILayoutPriority::required(), UILayoutPriority::fittingSizeLevel()),
              (CGSize {116, 20 + 5 * line}));
    // Fitting neither moves nor resizes the view.
    EXPECT_EQ(card->frame(), (CGRect {0, 0, 10, 10}));
    // With a zero-size proposal, a one-line label reports its intrinsic size: 5 cells by one line.
    EXPECT_EQ(title->sizeThatFits({}), (CGSize {5 * cell, line}));
}
