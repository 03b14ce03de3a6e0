/*
 * Fills and lays out one row of the item list. `configure` sets both fonts from the appearance and
 * cleans the title, replacing control characters with spaces and using a placeholder when it is
 * empty, then wraps it in the favourite and attachment marks. It builds the subtitle with the last
 * AutoFill use appended, and hides it when the list style leaves it out or it comes out empty.
 * `initialize` builds the two labels in a vertical stack once, and `layoutSubviews` places that
 * stack after a free gutter.
 */
#include "Shared/Screens/EntryCell.hpp"

#include "Shared/Model/EntryIndex.hpp"
#include "Shared/Model/Settings.Appearance.hpp"
#include "Shared/Screens/UIColor.hpp"

#include "Platform/Foundation/CharacterSet.hpp"
#include "Platform/Foundation/DateFormatter.Style.hpp"
#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/UIKit/NSLayoutConstraint.hpp"
#include "Platform/UIKit/TextGrid.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UIStackView.hpp"

#include <algorithm>

namespace Shared {

namespace {

// "Last used" and when, as the row shows an item AutoFill handed over.
Foundation::String lastUsedText(Foundation::Date date)
{
    // Built once, on the first call, and shared by every row after it, so configuring a cell never
    // builds a new formatter.
    static const auto formatter = [] {
        auto formatter = Foundation::make<Foundation::DateFormatter>();
        formatter->setDateStyle(Foundation::DateFormatter::Style::medium);
        formatter->setTimeStyle(Foundation::DateFormatter::Style::short_);
        return formatter;
    }();
    return Foundation::String("Last used " + formatter->string(date).utf8());
}

} // namespace

void EntryCell::configure(const EntryIndex& index, Settings::Items::ListStyle style, const Settings::Appearance& appearance)
{
    using Foundation::String;
    m_titleLabel->setFont(appearance.font(UIKit::UIFont::TextStyle::body(), false));
    m_subtitleLabel->setFont(appearance.font(UIKit::UIFont::TextStyle::subheadline(), false));
    // Trimming first makes a title of only spaces or newlines count as empty, so it shows the
    // placeholder.
    auto title = index.title.trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines());
    // Control characters would break the row's one line; an empty title still shows something.
    title = title.isEmpty() ? String("Untitled") : Foundation::joined(title.components(Foundation::CharacterSet::controlCharacters()), " ");
    m_titleLabel->setText(String((index.isFavorite ? "★ " : "") + title.utf8() + (index.hasAttachments ? " 📎" : "")));
    // The subtitle is still built for the other styles; only its label is hidden.
    bool showsSubtitle = style == Settings::Items::ListStyle::standard || style == Settings::Items::ListStyle::compactWithSubtitle;
    auto subtitle = Foundation::joined(index.subtitle.components(Foundation::CharacterSet::controlCharacters()), " ");
    // With the item's last use by AutoFill.
    if (index.lastUsedAt)
        subtitle = String((subtitle.isEmpty() ? "" : subtitle.utf8() + " · ") + lastUsedText(*index.lastUsedAt).utf8());
    m_subtitleLabel->setText(subtitle);
    // An empty subtitle is hidden as well, so a row with nothing under its title shows no blank
    // second line.
    m_subtitleLabel->setIsHidden(!showsSubtitle || subtitle.isEmpty());
}

void EntryCell::initialize()
{
    UITableViewCell::initialize();
    m_titleLabel = Foundation::make<UIKit::UILabel>();
    m_subtitleLabel = Foundation::make<UIKit::UILabel>();
    m_subtitleLabel->setTextColor(UIColors::secondaryTint());
    auto stack = Foundation::make<UIKit::UIStackView>();
    stack->setAxis(UIKit::NSLayoutConstraint::Axis::vertical);
    stack->addArrangedSubview(m_titleLabel);
    stack->addArrangedSubview(m_subtitleLabel);
    m_stack = stack;
    contentView()->addSubview(stack);
}

void EntryCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    // A column kept free before the text, where the display marks the row the keyboard is on.
    const auto bounds = contentView()->bounds();
    // The gutter is never wider than the row, so the stack's width stays at zero or more; a
    // 4-point-wide content view gets a 4-point gutter and a stack 0 points wide.
    const auto gutter = std::min(UIKit::TextGrid::columnWidth, bounds.size.width);
    m_stack->setFrame({{bounds.origin.x + gutter, bounds.origin.y}, {bounds.size.width - gutter, bounds.size.height}});
}

} // namespace Shared
