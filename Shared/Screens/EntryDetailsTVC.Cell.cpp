/*
 * One row of the item-details table, which can carry a reorder handle, a title, a value label or
 * editable inputs, a switch, a button, a countdown, tag suggestions, a file input and an inline
 * generator. `part` creates each of these the first time a row needs it and `arrange` slots it
 * into a fixed order. Later configurations only show or hide it, so a reused cell keeps its views.
 * `configure` stores the row and its handlers. Each control's action holds the cell weakly and
 * reports through those handlers with the row stored when the event fires, so a reused cell
 * reports its new row. The countdown's notifier and the file input call back into the cell as its
 * observer and delegate.
 */
#include "Shared/Screens/EntryDetailsTVC.Cell.hpp"

#include "Shared/Model/Entry.hpp"
#include "Shared/Model/TimeStepNotifier.hpp"
#include "Shared/Screens/EntryDetailsTVC.ReorderControl.hpp"
#include "Shared/Screens/FileURLInput.hpp"
#include "Shared/Screens/TimeStepView.hpp"

#include "Basalwork/Interface/LayoutInsets.hpp"
#include "Basalwork/Interface/UIView.hpp"

#include "Platform/Foundation/CharacterSet.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIControl.Event.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UIStackView.hpp"
#include "Platform/UIKit/UISwitch.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIWindow.hpp"

namespace Shared {

using Foundation::String;
using Kind = EntryDetailsTVCRow::Kind;

namespace {

// Suggestions past this count are dropped, keeping the first five in the order the handler
// returned them.
constexpr std::size_t maximumTagSuggestions = 5;

} // namespace

void EntryDetailsTVCCell::initialize()
{
    UITableViewCell::initialize();
    m_titleLabel = Foundation::make<UIKit::UILabel>();
    keepsItsWidth(*m_titleLabel);
    m_valueLabel = Foundation::make<UIKit::UILabel>();
    m_valueLabel->setNumberOfLines(0);
    m_stack = Foundation::make<UIKit::UIStackView>();
    m_stack->setAxis(UIKit::NSLayoutConstraint::Axis::horizontal);
    m_stack->setSpacing(10);
    m_stack->addArrangedSubview(m_titleLabel);
    m_stack->addArrangedSubview(m_valueLabel);
    Basalwork::addSubviewWithEdgeContraints(*contentView(), m_stack, Basalwork::LayoutInsets::withHorizontal(10, 0));
}

void EntryDetailsTVCCell::keepsItsWidth(UIKit::UIView& view)
{
    // A row's title, its countdown and a custom field's name keep their widths; the value takes the
    // room that is left and wraps in it. Left to equal priorities, the layout could as well give that
    // room to the title and squeeze the value into a column one character wide.
    view.setContentHuggingPriority(UIKit::UILayoutPriority::defaultHigh(), UIKit::NSLayoutConstraint::Axis::horizontal);
    // One above the default high priority, so when room runs short the value label, left at its
    // default resistance, is the one that gives way.
    view.setContentCompressionResistancePriority(UIKit::UILayoutPriority {751}, UIKit::NSLayoutConstraint::Axis::horizontal);
}

// The returned action calls the handler the member pointer names, passing the stored row and each
// `read` applied to the cell. It does nothing once the cell is gone, when no row was configured or
// when that handler is empty. The row is read when the action fires, not when it is made.
template <class Member, class... Read>
std::function<void()> EntryDetailsTVCCell::reportsRow(Member member, Read... read)
{
    return [weak = std::weak_ptr<EntryDetailsTVCCell>(sharedSelf(this)), member, read...] {
        if (auto self = weak.lock(); self && self->m_row && self->m_handlers.*member)
            (self->m_handlers.*member)(*self->m_row, read(*self)...);
    };
}

void EntryDetailsTVCCell::arrange(const std::shared_ptr<UIKit::UIView>& part)
{
    // The parts keep one order along the row, whichever of them the row needed first.
    const UIKit::UIView* const inOrder[] {m_reorderControl.get(), m_titleLabel.get(),     m_customTitleField.get(), m_valueLabel.get(),
                                          m_textField.get(),      m_tagSuggestions.get(), m_fileURLInput.get(),     m_timeStepView.get(),
                                          m_switch.get(),         m_button.get(),         m_generatorV.get()};
    // Counts only the parts that exist and come before `part`. For example, with the title, value
    // label and switch made, a new text field gets index 2, after the value label and before the
    // switch. Hidden parts stay arranged, so they count too.
    std::size_t index = 0;
    for (const UIKit::UIView* each : inOrder) {
        if (each == part.get())
            break;
        if (each)
            ++index;
    }
    m_stack->insertArrangedSubview(part, index);
}

// A hidden part is only hidden, never removed, and one that was never made stays unmade. A shown
// part is made once through `make`, which must fill `slot` before `arrange` uses it. The pointer
// comes back only when the part is shown, so callers set it up inside an `if`.
template <class View>
View* EntryDetailsTVCCell::part(std::shared_ptr<View>& slot, bool shown, void (EntryDetailsTVCCell::*make)())
{
    if (!shown) {
        if (slot)
            Basalwork::setIsVisible(*slot, false);
        return nullptr;
    }
    if (!slot) {
        (this->*make)();
        arrange(slot);
    }
    Basalwork::setIsVisible(*slot, true);
    return slot.get();
}

void EntryDetailsTVCCell::makeCustomTitleField()
{
    m_customTitleField = Foundation::make<UIKit::UITextField>();
    keepsItsWidth(*m_customTitleField);
    // It reports the row as its title's source.
    auto onTitle = [weak = std::weak_ptr<EntryDetailsTVCCell>(sharedSelf(this))](auto member, auto... read) {
        return [weak, member, read...] {
            auto self = weak.lock();
            auto row = self ? self->titleRow() : std::nullopt;
            if (row && self->m_handlers.*member)
                (self->m_handlers.*member)(*row, read(*self)...);
        };
    };
    using Event = UIKit::UIControl::Event;
    m_customTitleField->addAction(onTitle(&Handlers::beginEditing), Event::editingDidBegin());
    m_customTitleField->addAction(onTitle(&Handlers::endEditing), Event::editingDidEnd());
    m_customTitleField->addAction(onTitle(&Handlers::textChange, [](EntryDetailsTVCCell& cell) { return cell.m_customTitleField->text(); }),
                                  Event::editingChanged());
    m_customTitleField->addAction(onTitle(&Handlers::returnKey), Event::primaryActionTriggered());
}

void EntryDetailsTVCCell::makeTextField()
{
    using Event = UIKit::UIControl::Event;
    m_textField = Foundation::make<UIKit::UITextField>();
    m_textField->addAction(reportsRow(&Handlers::beginEditing), Event::editingDidBegin());
    m_textField->addAction(reportsRow(&Handlers::endEditing), Event::editingDidEnd());
    m_textField->addAction(reportsRow(&Handlers::textChange, [](EntryDetailsTVCCell& cell) { return cell.m_textField->text(); }),
                           Event::editingChanged());
    std::weak_ptr<EntryDetailsTVCCell> weak = sharedSelf(this);
    // Return in a field of several lines starts a new line there rather than moving on.
    m_textField->addAction(
        [weak, advance = reportsRow(&Handlers::returnKey)] {
            auto self = weak.lock();
            // Notes and multi-line custom fields take a newline; every other field reports the
            // Return key so its owner can move on.
            if (self && self->takesSeveralLines()) {
                self->m_textField->insertText(String("\n"));
                return;
            }
            advance();
        },
        Event::primaryActionTriggered());
    // The tags on offer follow what is typed, and go when the field is left.
    for (auto event : {Event::editingDidBegin(), Event::editingChanged(), Event::editingDidEnd()})
        m_textField->addAction(
            [weak] {
                if (auto self = weak.lock())
                    self->showTagSuggestions();
            },
            event);
}

void EntryDetailsTVCCell::makeTagSuggestions()
{
    m_tagSuggestions = Foundation::make<UIKit::UIStackView>();
    m_tagSuggestions->setAxis(UIKit::NSLayoutConstraint::Axis::horizontal);
    m_tagSuggestions->setSpacing(10);
}

void EntryDetailsTVCCell::makeSwitch()
{
    m_switch = Foundation::make<UIKit::UISwitch>();
    m_switch->addAction(reportsRow(&Handlers::toggle, [](EntryDetailsTVCCell& cell) { return cell.m_switch->isOn(); }),
                        UIKit::UIControl::Event::valueChanged());
}

void EntryDetailsTVCCell::makeButton()
{
    m_button = Foundation::make<UIKit::UIButton>();
    m_button->addAction(reportsRow(&Handlers::button), UIKit::UIControl::Event::primaryActionTriggered());
}

void EntryDetailsTVCCell::makeTimeStepView()
{
    m_timeStepView = Foundation::make<TimeStepView>();
    keepsItsWidth(*m_timeStepView);
    // The cell observes its own countdown, so each new time step reaches
    // `timeStepNotifierDidBeginTimeStep` and the shown code is made again.
    m_timeStepView->timeStepNotifier()->addObserver(std::dynamic_pointer_cast<TimeStepObserving>(sharedSelf(this)));
}

void EntryDetailsTVCCell::makeFileURLInput()
{
    m_fileURLInput = Foundation::make<FileURLInput>();
    // The file input's choices come back to the cell, which forwards each to the matching handler
    // with the row.
    m_fileURLInput->setDelegate(std::dynamic_pointer_cast<FileURLInputDelegate>(sharedSelf(this)));
}

void EntryDetailsTVCCell::makeGeneratorV()
{
    m_generatorV = Foundation::make<EntryDetailsTVCInlineGeneratorV>();
    // Generator changes are forwarded with the row stored when the change comes, and dropped when
    // no row or handler is set.
    m_generatorV->onChange = [weak = std::weak_ptr<EntryDetailsTVCCell>(sharedSelf(this))](const EntryDetailsTVCInlineGeneratorV::Change& change) {
        if (auto self = weak.lock(); self && self->m_row && self->m_handlers.generator)
            self->m_handlers.generator(*self->m_row, change);
    };
}

void EntryDetailsTVCCell::makeReorderControl()
{
    m_reorderControl = Foundation::make<EntryDetailsTVCReorderControl>();
    m_reorderControl->onDrop = [weak = std::weak_ptr<EntryDetailsTVCCell>(sharedSelf(this))](const UIKit::UITouch& touch) {
        if (auto self = weak.lock(); self && self->m_row && self->m_handlers.drop)
            self->m_handlers.drop(*self->m_row, touch);
    };
}

void EntryDetailsTVCCell::configure(const EntryDetailsTVCRow& row, Handlers handlers)
{
    m_row = row;
    // The handlers are replaced whole on every configure, so a handler the new row does not give
    // is empty, and its control reports nothing.
    m_handlers = std::move(handlers);
    // Editable fields and section headers are typed into and editable attachments take a file; a
    // read-only field, code, attachment, message or header shows the value label instead. The same
    // field row therefore swaps its value label for a text field once it becomes editable.
    bool isInput = row.isEditable && (row.kind == Kind::field || row.kind == Kind::sectionHeader);
    bool isFile = row.isEditable && row.kind == Kind::attachment;
    bool showsValue = !isInput && !isFile
        && (row.kind == Kind::field || row.kind == Kind::oneTimePassword || row.kind == Kind::attachment || row.kind == Kind::message
            || row.kind == Kind::sectionHeader);
    if (auto* control = part(m_reorderControl, row.isMovable || row.isDraggable, &EntryDetailsTVCCell::makeReorderControl))
        control->setAccessibilityLabel(String(row.isDraggable ? "Drag Attachment" : "Reorder"));
    // While its label is typed into, the label's input names the field: the title is not shown again.
    const bool typesTitle = isInput && row.titleSource;
    Basalwork::setIsVisible(*m_titleLabel, !typesTitle
                                               && (row.kind == Kind::field || row.kind == Kind::oneTimePassword || row.kind == Kind::attachment
                                                   || row.kind == Kind::toggle));
    m_titleLabel->setText(row.title);
    Basalwork::setIsVisible(*m_valueLabel, showsValue);
    m_valueLabel->setText(row.displayedValue());
    // Labels are off the way from one value to the next, so that values typed Tab after Tab never land
    // in them: a section's heading or a field's title that holds text is reached by Left instead.
    if (auto* field = part(m_textField, isInput, &EntryDetailsTVCCell::makeTextField)) {
        field->setIsSecureTextEntry(row.isSecureInput);
        field->setIsPassedOverByTab(row.kind == Kind::sectionHeader && !row.value.isEmpty());
        field->setPlaceholder(row.title);
        // Tags and AutoFill domains come back tidied ("a," as "a"): while they are typed, the same list
        // keeps what was typed.
        bool isList = isTags() || row.source == MenuSource::systemField(EntrySystemField::ID::serviceIdentifiers);
        // With "work," typed and "work" stored, both parse to the same tags, so the field keeps
        // the comma the person is about to follow with another tag.
        bool keepsTyping = isList && field->isFirstResponder() && Entry::parsedTags(field->text()) == Entry::parsedTags(row.value);
        // The field is written only when its text differs, so configuring again while typing does
        // not rewrite what is typed.
        if (field->text() != row.value && !keepsTyping)
            field->setText(row.value);
    }
    if (auto* field = part(m_customTitleField, isInput && row.titleSource, &EntryDetailsTVCCell::makeCustomTitleField)) {
        field->setIsPassedOverByTab(!row.customTitle.isEmpty());
        field->setPlaceholder(row.title);
        if (field->text() != row.customTitle)
            field->setText(row.customTitle);
    }
    // Suggestions are never made here; they come from `showTagSuggestions`. They are only hidden
    // when this row is no longer an editable tags row.
    if (m_tagSuggestions && (!isInput || !isTags()))
        Basalwork::setIsVisible(*m_tagSuggestions, false);
    if (auto* input = part(m_fileURLInput, isFile, &EntryDetailsTVCCell::makeFileURLInput)) {
        input->setPlaceholder(String("Drag here or choose file"));
        input->setText(row.value.isEmpty() ? std::nullopt : std::optional(row.value));
    }
    if (auto* control = part(m_switch, row.kind == Kind::toggle, &EntryDetailsTVCCell::makeSwitch))
        control->setIsOn(row.isOn);
    if (auto* button = part(m_button, row.kind == Kind::button, &EntryDetailsTVCCell::makeButton)) {
        button->setTitle(row.title, UIKit::UIControl::State::normal());
        button->setIsEnabled(row.isEnabled);
    }
    // A countdown the row no longer shows stops.
    const bool hasCode = row.kind == Kind::oneTimePassword;
    part(m_timeStepView, hasCode, &EntryDetailsTVCCell::makeTimeStepView);
    if (m_timeStepView) {
        // Rows without a code give the notifier no TOTP. A code row whose TOTP is missing shows
        // the no-code mode rather than a running countdown.
        m_timeStepView->timeStepNotifier()->setTOTP(hasCode ? row.totp : std::nullopt);
        m_timeStepView->setMode(hasCode && row.totp ? TimeStepView::Mode::running : TimeStepView::Mode::noCode);
    }
    // The generator is shown for any generator row, but filled only when the row carries its
    // settings.
    if (auto* generator = part(m_generatorV, row.kind == Kind::generator, &EntryDetailsTVCCell::makeGeneratorV); generator && row.generator)
        generator->show(*row.generator, row.isPINGenerator);
    // Without a title, the value names the row for accessibility.
    setAccessibilityLabel(row.title.isEmpty() ? row.value : row.title);
}

bool EntryDetailsTVCCell::hasInput() const
{
    return m_textField && !m_textField->isHidden();
}

bool EntryDetailsTVCCell::hasTitleInput() const
{
    return m_customTitleField && !m_customTitleField->isHidden();
}

bool EntryDetailsTVCCell::isTyping(bool title) const
{
    const auto& field = title ? m_customTitleField : m_textField;
    return field && field->isFirstResponder();
}

// Returns whether the keyboard moved to one of the row's inputs: the title field when `title` is
// set, otherwise the value field, otherwise the file input's choose button.
bool EntryDetailsTVCCell::activateInput(bool title)
{
    if (title)
        return hasTitleInput() && m_customTitleField->becomeFirstResponder();
    if (hasInput())
        return m_textField->becomeFirstResponder();
    // A file is chosen, not typed: the keyboard goes to the choose button, and Tab goes on from there.
    auto shownWindow = window();
    if (!m_fileURLInput || m_fileURLInput->isHidden() || !shownWindow)
        return false;
    // Whatever field was being typed into lets go first, so focus does not stay with it while the
    // choose button takes the keyboard.
    if (auto responder = shownWindow->firstResponder())
        responder->resignFirstResponder();
    shownWindow->setFocusedView(m_fileURLInput->chooseButton());
    return true;
}

// A copy of the row whose source is its title's source, for the actions of the title field; empty
// when there is no row or no title source.
std::optional<EntryDetailsTVCRow> EntryDetailsTVCCell::titleRow() const
{
    if (!m_row || !m_row->titleSource)
        return std::nullopt;
    auto row = *m_row;
    row.source = *m_row->titleSource;
    return row;
}

// Multi-line custom fields and the notes field take several lines; a cell with no row takes one.
bool EntryDetailsTVCCell::takesSeveralLines() const
{
    if (!m_row)
        return false;
    if (const auto* field = m_row->source.as<MenuSource::CustomField>())
        return field->category == EntryFieldCategory::multilineText;
    return m_row->source == MenuSource::systemField(EntrySystemField::ID::notes);
}

bool EntryDetailsTVCCell::isTags() const
{
    return m_row && m_row->source == MenuSource::systemField(EntrySystemField::ID::tags);
}

// The titles of the suggestion buttons now shown, in order. The list is empty while the
// suggestions are hidden or were never made, and a button without a title gives an empty string.
std::vector<Foundation::String> EntryDetailsTVCCell::shownTagSuggestions() const
{
    std::vector<String> tags;
    if (!m_tagSuggestions || m_tagSuggestions->isHidden())
        return tags;
    for (const auto& view : m_tagSuggestions->arrangedSubviews())
        if (auto button = std::dynamic_pointer_cast<UIKit::UIButton>(view))
            tags.push_back(button->title(UIKit::UIControl::State::normal()).value_or(String()));
    return tags;
}

void EntryDetailsTVCCell::showTagSuggestions()
{
    // The old buttons go each time; the list is rebuilt from what is typed now.
    if (m_tagSuggestions)
        for (const auto& view : m_tagSuggestions->arrangedSubviews())
            view->removeFromSuperview();
    std::vector<String> suggestions;
    // Suggestions are asked for only while this tags field is being typed into and a handler is
    // set. Otherwise the list stays empty and the part is hidden.
    if (isTags() && m_textField->isFirstResponder() && m_handlers.tagSuggestions) {
        // What follows the last comma is being typed; the tags before it are taken.
        auto typed = m_textField->text();
        auto parts = typed.components(",");
        // For "home, wo" the parts are "home" and " wo", so the prefix is "wo". The handler also
        // gets the tags parsed from the whole text.
        auto prefix = parts.empty() ? String() : parts.back().trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines());
        suggestions = m_handlers.tagSuggestions(prefix, Entry::parsedTags(typed));
    }
    if (suggestions.size() > maximumTagSuggestions)
        suggestions.resize(maximumTagSuggestions);
    // With no suggestions the part is hidden, or never made, and no buttons are added.
    auto* shown = part(m_tagSuggestions, !suggestions.empty(), &EntryDetailsTVCCell::makeTagSuggestions);
    if (!shown)
        return;
    std::weak_ptr<EntryDetailsTVCCell> weak = sharedSelf(this);
    for (const auto& tag : suggestions) {
        auto button = Foundation::make<UIKit::UIButton>();
        button->setTitle(tag, UIKit::UIControl::State::normal());
        button->addAction(
            [weak, tag] {
                if (auto self = weak.lock())
                    self->chooseTag(tag);
            },
            UIKit::UIControl::Event::primaryActionTriggered());
        shown->addArrangedSubview(button);
    }
}

void EntryDetailsTVCCell::chooseTag(const Foundation::String& tag)
{
    if (!m_row)
        return;
    // The tag takes the place of what was being typed; the next one can follow at once.
    auto parts = m_textField->text().components(",");
    if (!parts.empty())
        parts.pop_back();
    String text;
    for (const auto& part : parts)
        if (auto kept = part.trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines()); !kept.isEmpty())
            text += kept + ", ";
    text += tag + ", ";
    m_textField->setText(text);
    // Setting the text in code sends no editing event, so the handler is told here directly.
    if (m_handlers.textChange)
        m_handlers.textChange(*m_row, text);
    // The new text ends in ", ", so the suggestions that follow start from an empty prefix.
    showTagSuggestions();
}

// Makes the code for the current time and shows it, for one-time password rows that carry a TOTP
// only. A key that fails to make a code shows the invalid-key text instead.
void EntryDetailsTVCCell::showCode()
{
    if (!m_row || m_row->kind != Kind::oneTimePassword || !m_row->totp)
        return;
    try {
        // The stored row's value changes too, so `displayedValue()` and later reads give the code
        // now shown.
        m_row->value = m_row->totp->generateFormatted(Foundation::Date::now());
    } catch (const Foundation::Error&) {
        m_row->value = TOTP::invalidSecretKeyText();
    }
    m_valueLabel->setText(m_row->displayedValue());
}

void EntryDetailsTVCCell::timeStepNotifierDidBeginTimeStep(TimeStepNotifier&)
{
    showCode();
}

void EntryDetailsTVCCell::didSelect(const Foundation::URL& fileURL, FileURLInput&)
{
    if (m_row && m_handlers.fileSelect)
        m_handlers.fileSelect(*m_row, fileURL);
}

void EntryDetailsTVCCell::didSelectClear(FileURLInput&)
{
    if (m_row && m_handlers.fileClear)
        m_handlers.fileClear(*m_row);
}

void EntryDetailsTVCCell::didFailToSelectFileURL(const Foundation::ErrorPtr& error, FileURLInput&)
{
    if (m_row && m_handlers.fileFailure)
        m_handlers.fileFailure(*m_row, error);
}

void EntryDetailsTVCCell::didRequestFileURLPicker(FileURLInput&)
{
    if (m_row && m_handlers.filePicker)
        m_handlers.filePicker(*m_row);
}

// The position of `view` among the cell's indexed controls, or nothing when it is none of them or
// that control was never made.
std::optional<std::size_t> EntryDetailsTVCCell::indexOfControl(const UIKit::UIView& view) const
{
    for (std::size_t index = 0; index < controlCount; ++index)
        if (control(index).get() == &view)
            return index;
    return std::nullopt;
}

std::shared_ptr<UIKit::UIView> EntryDetailsTVCCell::control(std::size_t index) const
{
    // The switch is control 0 and the button control 1; any other index gives null, as does a
    // control not yet made.
    switch (index) {
    case 0:
        return m_switch;
    case 1:
        return m_button;
    default:
        return nullptr;
    }
}

} // namespace Shared
