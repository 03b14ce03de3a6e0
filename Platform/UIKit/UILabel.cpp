/*
 * Implements the label's setters and sizing: each setter that changes how the text measures
 * invalidates the intrinsic content size, and every size comes from `TextGrid::size` given the
 * text, a width, the break mode and a line count. Only multi-line labels without a preferred width
 * depend on the width they are laid out at.
 */
#include "Platform/UIKit/UILabel.hpp"

#include "Platform/UIKit/UIColor.hpp"
#include "Platform/UIKit/UIFont.hpp"
#include "Platform/UIKit/TextGrid.hpp"

#include <algorithm>

namespace UIKit {

UILabel::UILabel()
    : m_font(defaultFont())
    , m_textColor(UIColor::label())
{
}

UILabel::UILabel(const CGRect& frame)
    : UIView(frame)
    , m_font(defaultFont())
    , m_textColor(UIColor::label())
{
}

std::shared_ptr<UIFont> UILabel::defaultFont()
{
    return UIFont::systemFont(17);
}

void UILabel::setFont(std::shared_ptr<UIFont> font)
{
    // A null font falls back to `defaultFont()` instead of being stored.
    m_font = font ? std::move(font) : defaultFont();
    // Text takes the same cells in every font; the size stays, but a subclass may measure otherwise.
    invalidateIntrinsicContentSize();
}

void UILabel::setText(std::optional<Foundation::String> text)
{
    m_text = std::move(text);
    // Unlike the other setters this one does not compare first, so even an equal text invalidates
    // the size.
    invalidateIntrinsicContentSize();
}

void UILabel::setNumberOfLines(std::int64_t lines)
{
    // An unchanged value returns early so that no layout is asked for needlessly.
    if (lines == m_numberOfLines)
        return;
    m_numberOfLines = lines;
    invalidateIntrinsicContentSize();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode)
{
    if (mode == m_lineBreakMode)
        return;
    m_lineBreakMode = mode;
    invalidateIntrinsicContentSize();
}

void UILabel::setPreferredMaxLayoutWidth(CGFloat width)
{
    if (width == m_preferredMaxLayoutWidth)
        return;
    m_preferredMaxLayoutWidth = width;
    invalidateIntrinsicContentSize();
}

CGSize UILabel::intrinsicContentSize() const
{
    if (!m_text)
        return {0, 0};
    // A single line is measured without a width limit, whatever `preferredMaxLayoutWidth` holds.
    if (m_numberOfLines == 1)
        return TextGrid::size(*m_text, TextGrid::unlimited, m_lineBreakMode, 1);
    return TextGrid::size(*m_text, m_preferredMaxLayoutWidth > 0 ? m_preferredMaxLayoutWidth : TextGrid::unlimited,
                          m_lineBreakMode, m_numberOfLines);
}

std::optional<CGSize> UILabel::intrinsicContentSizeAtWidth(CGFloat width) const
{
    // No value here tells layout that the size does not depend on the width: one line, or a fixed
    // wrap width, is already measured by `intrinsicContentSize`.
    if (m_numberOfLines == 1 || m_preferredMaxLayoutWidth > 0)
        return std::nullopt;
    if (!m_text)
        return CGSize {0, 0};
    return TextGrid::size(*m_text, width, m_lineBreakMode, m_numberOfLines);
}

CGSize UILabel::sizeThatFits(CGSize size) const
{
    if (!m_text)
        return {0, 0};
    // A single-line label, or a width of 0 or less, measures unlimited; a 30-wide proposal for a
    // 0-line label wraps at 30.
    const CGFloat width = m_numberOfLines != 1 && size.width > 0 ? size.width : TextGrid::unlimited;
    return TextGrid::size(*m_text, width, m_lineBreakMode, m_numberOfLines);
}

CGFloat UILabel::actualScaleFactor() const
{
    if (!m_adjustsFontSizeToFitWidth || m_numberOfLines != 1 || !m_text)
        return 1;
    const CGFloat needed = TextGrid::size(*m_text, TextGrid::unlimited, m_lineBreakMode, 1).width;
    const CGFloat width = bounds().size.width;
    if (needed <= width)
        return 1;
    // The clamp keeps the minimum within 0 to 1; a text needing 40 cells in a 20-wide label with
    // minimum 0.75 gives max(0.75, 0.5) = 0.75, and with minimum 0 gives 0.5.
    return std::max(std::clamp<CGFloat>(m_minimumScaleFactor, 0, 1), width / needed);
}

void UILabel::setTextColor(std::shared_ptr<UIColor> color)
{
    // A null colour restores `UIColor::label()`, the same default the constructors use.
    m_textColor = color ? std::move(color) : UIColor::label();
}

} // namespace UIKit
