/*
 * A single-line text field whose text changes only at its end. Typing appends, delete-backward
 * drops the last character, and each edit is first offered to the delegate as a UTF-16 range and
 * replacement, then stored by replaceText and announced by textDidChange. Becoming and resigning
 * first responder toggle the editing flag, which adds a caret cell to the intrinsic size and
 * brackets the delegate's begin and end calls and the matching control events. Of the key presses,
 * Return and Tab are handled here, and the rest are offered to typePresses and then to the
 * control.
 */
#include "Platform/UIKit/UITextField.hpp"

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/UIKit/TextGrid.hpp"
#include "Platform/UIKit/UIFont.hpp"
#include "Platform/UIKit/UIKey.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UTF16Length.hpp"
#include "Platform/UIKit/UIPress.hpp"
#include "Platform/UIKit/UIViewController.hpp"
#include "Platform/UIKit/UIWindow.hpp"

#include <algorithm>
#include <functional>
#include <limits>

namespace UIKit {

UITextField::UITextField()
    : m_font(UILabel::defaultFont())
{
}

UITextField::UITextField(const CGRect& frame)
    : UIControl(frame)
    , m_font(UILabel::defaultFont())
{
}

void UITextField::setFont(std::shared_ptr<UIFont> font)
{
    // A null font falls back to the label default, so m_font is never null after this.
    m_font = font ? std::move(font) : UILabel::defaultFont();
    invalidateIntrinsicContentSize();
}

std::shared_ptr<Foundation::NSAttributedString> UITextField::attributedText() const
{
    // Kept only while the plain text has not moved on since.
    if (m_attributedText && m_attributedText->string() == m_text)
        return m_attributedText;
    // Otherwise a new plain attributed string built from the current text.
    return Foundation::make<Foundation::NSAttributedString>(m_text);
}

void UITextField::setAttributedText(std::shared_ptr<Foundation::NSAttributedString> text)
{
    // The given attributed text is stored after replaceText runs. No textDidChange follows, so
    // setting text in code sends no editingChanged action and posts no notification.
    replaceText(text ? text->string() : Foundation::String());
    m_attributedText = std::move(text);
    invalidateIntrinsicContentSize();
}

std::optional<Foundation::String> UITextField::placeholder() const
{
    if (!m_attributedPlaceholder)
        return std::nullopt;
    return m_attributedPlaceholder->string();
}

void UITextField::setPlaceholder(std::optional<Foundation::String> placeholder)
{
    // With no placeholder the pointer is null, and placeholder() then answers nothing.
    m_attributedPlaceholder =
        placeholder ? Foundation::make<Foundation::NSAttributedString>(std::move(*placeholder)) : nullptr;
    invalidateIntrinsicContentSize();
}

CGRect UITextField::firstRectOfDocument() const
{
    if (m_text.isEmpty())
        return CGRect::null();
    // One line high and as wide as the text's columns: 5 columns give 5 × columnWidth.
    return {{0, 0}, {static_cast<CGFloat>(TextGrid::columns(m_text)) * TextGrid::columnWidth, TextGrid::lineHeight}};
}

CGSize UITextField::intrinsicContentSize() const
{
    // The placeholder is measured only while the text is empty.
    const auto& shown = m_text.isEmpty() && m_attributedPlaceholder ? m_attributedPlaceholder->string() : m_text;
    // While it is edited, the caret after the text has a cell of its own.
    const auto caret = m_isEditing ? 1 : 0;
    // A text of several lines (Return typed where the owner allows it) is as tall as its lines.
    std::int64_t widest = 0;
    const auto lines = shown.components(Foundation::String("\n"));
    for (const auto& line : lines)
        widest = std::max(widest, TextGrid::columns(line));
    // For example, "ab\ncde" while editing has a widest line of 3 columns plus the caret, so it is
    // 4 columns wide and 2 lines tall.
    return {static_cast<CGFloat>(widest + caret) * TextGrid::columnWidth, static_cast<CGFloat>(std::max<std::size_t>(lines.size(), 1)) * TextGrid::lineHeight};
}

const Foundation::Notification::Name& UITextField::textDidChangeNotification()
{
    // The name is allocated and never freed, so it stays valid during static destruction.
    static const auto& name = *new Foundation::Notification::Name("UITextFieldTextDidChangeNotification");
    return name;
}

bool UITextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    auto delegate = this->delegate();
    if (!canBecomeFirstResponder() || (delegate && !delegate->textFieldShouldBeginEditing(*this)))
        return false;
    // The delegate is asked before the responder changes, so a refusal leaves focus where it was.
    if (!UIControl::becomeFirstResponder())
        return false;
    // This guard makes didBeginEditing and editingDidBegin fire once per editing session.
    if (!m_isEditing) {
        m_isEditing = true;
        invalidateIntrinsicContentSize();
        if (delegate)
            delegate->textFieldDidBeginEditing(*this);
        sendActions(Event::editingDidBegin());
    }
    return true;
}

bool UITextField::resignFirstResponder()
{
    // A field leaving its window cannot refuse: it stops editing all the same.
    auto delegate = this->delegate();
    // Only an editing field in a window with a delegate can be refused.
    if (m_isEditing && window() && delegate && !delegate->textFieldShouldEndEditing(*this))
        return false;
    if (!UIControl::resignFirstResponder())
        return false;
    if (m_isEditing) {
        m_isEditing = false;
        invalidateIntrinsicContentSize();
        if (delegate)
            delegate->textFieldDidEndEditing(*this);
        sendActions(Event::editingDidEnd());
    }
    return true;
}

void UITextField::edit(std::int64_t from, const Foundation::String& replacement)
{
    // `from` counts characters, and everything from there to the end is replaced.
    const auto kept = m_text.prefix(from);
    const auto replaced = m_text.dropFirst(from);
    // An edit that changes nothing never reaches the delegate.
    if (replaced.isEmpty() && replacement.isEmpty())
        return;
    // The range is in UTF-16 units: it starts at kept's length and runs for replaced's length.
    // deleteBackward on "abc" gives the range {2, 1} with an empty replacement.
    if (auto delegate = this->delegate();
        delegate
        && !delegate->textField(*this, {utf16Length(kept.view()), utf16Length(replaced.view())}, replacement))
        return;
    replaceText(kept + replacement);
    textDidChange();
}

void UITextField::insertText(const Foundation::String& text)
{
    if (text.isEmpty())
        return;
    edit(m_text.count(), text);
}

void UITextField::deleteBackward()
{
    if (m_text.isEmpty())
        return;
    edit(m_text.count() - 1, "");
}

void UITextField::clear()
{
    // The delegate is asked even when the text is empty; clearing empty text then stops without
    // textDidChange.
    if (auto delegate = this->delegate(); delegate && !delegate->textFieldShouldClear(*this))
        return;
    if (m_text.isEmpty())
        return;
    replaceText("");
    textDidChange();
}

void UITextField::endTracking(const std::shared_ptr<UITouch>& touch, const std::shared_ptr<UIEvent>& event)
{
    UIControl::endTracking(touch, event);
    // A tap that ends inside the field starts editing.
    if (isTouchInside() && !isFirstResponder())
        becomeFirstResponder();
}

void UITextField::pressReturn()
{
    // Unless the delegate vetoes, primaryActionTriggered is always sent. The field resigns only
    // when an editingDidEndOnExit action is registered.
    if (auto delegate = this->delegate(); delegate && !delegate->textFieldShouldReturn(*this))
        return;
    sendActions(Event::primaryActionTriggered());
    if (hasActions(Event::editingDidEndOnExit())) {
        sendActions(Event::editingDidEndOnExit());
        resignFirstResponder();
    }
}

std::shared_ptr<UITextField> UITextField::nextKeyView(bool forward) const
{
    // The focus moves among the fields of the screen the field is on (its controller's view), else of its
    // window.
    std::shared_ptr<UIView> scope = window();
    // The scope is the nearest ancestor whose next responder is a view controller, and otherwise
    // the window.
    for (auto view = superview(); view; view = view->superview())
        if (std::dynamic_pointer_cast<UIViewController>(view->next())) {
            scope = view;
            break;
        }
    if (!scope)
        return nullptr;
    std::vector<std::pair<CGPoint, std::shared_ptr<UITextField>>> fields;
    // A hidden or non-interactive view hides its whole subtree.
    std::function<void(const std::shared_ptr<UIView>&)> collect = [&](const std::shared_ptr<UIView>& view) {
        if (view->isHidden() || !view->isUserInteractionEnabled())
            return;
        if (auto field = std::dynamic_pointer_cast<UITextField>(view); field && field->canBecomeFirstResponder())
            fields.emplace_back(field->convertTo(CGPoint {}, nullptr), field);
        for (const auto& subview : view->subviews())
            collect(subview);
    };
    collect(scope);
    // The fields are put in reading order, top to bottom and then left to right. The stable sort
    // keeps view-tree order for fields at the same point.
    std::ranges::stable_sort(fields, [](const auto& lhs, const auto& rhs) {
        return lhs.first.y != rhs.first.y ? lhs.first.y < rhs.first.y : lhs.first.x < rhs.first.x;
    });
    auto here = std::ranges::find_if(fields, [this](const auto& entry) { return entry.second.get() == this; });
    // Nothing is returned when this field is not in the list or is the only one.
    if (here == fields.end() || fields.size() < 2)
        return nullptr;
    const auto index = static_cast<std::size_t>(here - fields.begin());
    // The index wraps around: with 3 fields, forward from 2 goes to 0, and backward from 0 goes to
    // 2.
    const auto next = forward ? (index + 1) % fields.size() : (index + fields.size() - 1) % fields.size();
    return fields[next].second;
}

void UITextField::pressesBegan(const std::vector<std::shared_ptr<UIPress>>& presses, const std::shared_ptr<UIEvent>& event)
{
    std::vector<std::shared_ptr<UIPress>> others;
    for (const auto& press : presses) {
        const auto& key = press->key();
        // A press with no key, or held with Command or Control, is not treated as Return or Tab
        // here.
        const bool shortcut = !key || key->modifierFlags().contains(UIKeyModifierFlags::command())
            || key->modifierFlags().contains(UIKeyModifierFlags::control());
        if (!shortcut && key->keyCode() == UIKeyboardHIDUsage::keyboardReturnOrEnter) {
            pressReturn();
        } else if (!shortcut && key->charactersIgnoringModifiers() == "\t") {
            // Shift+Tab moves backward.
            if (auto next = nextKeyView(!key->modifierFlags().contains(UIKeyModifierFlags::shift())))
                next->becomeFirstResponder();
        } else {
            others.push_back(press);
        }
    }
    // UIControl receives only the presses that typePresses does not consume.
    if (!others.empty() && !typePresses(others, /*multiline*/ false))
        UIControl::pressesBegan(others, event);
}

std::optional<Foundation::String> UITextField::accessibilityLabel() const
{
    if (auto label = UIControl::accessibilityLabel())
        return label;
    // The placeholder serves as the label when none is set.
    return placeholder();
}

std::optional<Foundation::String> UITextField::accessibilityValue() const
{
    if (auto value = UIControl::accessibilityValue())
        return value;
    if (!m_isSecureTextEntry)
        return m_text;
    // Secure text shows one bullet per character, which gives away the length but not the text.
    Foundation::String bullets;
    for (std::int64_t i = 0; i < m_text.count(); ++i)
        bullets.append("•");
    return bullets;
}

void UITextField::textDidChange()
{
    invalidateIntrinsicContentSize();
    sendActions(Event::editingChanged());
    // The notification carries the field as its object and is posted after the editingChanged
    // actions.
    Foundation::NotificationCenter::defaultCenter()->post(textDidChangeNotification(), sharedSelf(this));
}

} // namespace UIKit
