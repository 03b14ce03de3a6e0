/*
 * Builds a menu as a list of inline sections. Each add call turns its elements into actions
 * through makeElement and appends one section to m_sections, and build wraps all of them in one
 * titled menu. Sections appear in the order of the calls, and submenus sit nested inside a
 * section. Every action holds its own copy of the selection handler and of its element, so
 * choosing it later calls back with that element without needing the builder.
 */
#include "Shared/Screens/Menu.Builder.hpp"

#include "Shared/Model/Setting.hpp"

#include "Platform/Foundation/UUID.hpp"
#include "Platform/UIKit/UIAction.hpp"
#include "Platform/UIKit/UIImage.hpp"
#include "Platform/UIKit/UIMenu.hpp"

#include <string>

namespace Shared {

namespace {

using UIKit::UIMenu;
using UIKit::UIMenuElement;

// Every inline menu gets a fresh UUID in its identifier, so no two sections share one.
// displayInline is always added to whatever options the caller passes.
std::shared_ptr<UIMenu> inlineMenu(Foundation::String title, std::vector<std::shared_ptr<UIMenuElement>> children, UIMenu::Options options = {})
{
    UIMenu::Identifier identifier {"com.corvendale.menu." + Foundation::UUID().uuidString()};
    return Foundation::make<UIMenu>(std::move(title), identifier, UIMenu::Options::displayInline() | options, std::move(children));
}

// An untitled inline menu, which the menu draws as a section between separators.
std::shared_ptr<UIMenu> inlineSection(std::vector<std::shared_ptr<UIMenuElement>> children, UIMenu::Options options = {})
{
    return inlineMenu(Foundation::String(), std::move(children), options);
}

} // namespace

MenuBuilder::Element::Element(MenuAction action)
    : m_case(Action {std::move(action)})
{
}

MenuBuilder::Element::Element(MenuAction::Kind kind)
    : Element(MenuAction(kind))
{
}

MenuBuilder::MenuBuilder(OnSelection onSelection)
    : m_onSelection(std::move(onSelection))
{
}

// A value outside these three cases gets an empty title.
Foundation::String MenuBuilder::titleText(Settings::Items::SortMethodGroup::Case group)
{
    switch (group) {
    case Settings::Items::SortMethodGroup::Case::title:
        return "Title";
    case Settings::Items::SortMethodGroup::Case::modifiedAt:
        return "Date Last Edited";
    case Settings::Items::SortMethodGroup::Case::createdAt:
        return "Date Added";
    }
    return {};
}

namespace {

// The symbol beside a filter: categories and tags show their names alone.
Foundation::String systemImageName(const EntryFilter& filter)
{
    if (filter.as<EntryFilter::AllItems>())
        return "tray.full";
    if (filter.as<EntryFilter::Favorites>())
        return "star";
    if (filter.as<EntryFilter::SafeForInspection>())
        return "checkmark.shield";
    if (filter.as<EntryFilter::Archived>())
        return "archivebox";
    if (filter.as<EntryFilter::Trash>())
        return "trash";
    return {};
}

} // namespace

// Reads the title, symbol, subtitle and check state from whichever of the three cases the element
// holds. Sort elements get no symbol, because imageName stays empty.
std::shared_ptr<UIMenuElement> MenuBuilder::makeElement(const Element& element) const
{
    Foundation::String title;
    Foundation::String imageName;
    UIMenuElement::Attributes attributes;
    auto state = UIMenuElement::State::off;
    std::optional<Foundation::String> subtitle;
    if (auto action = element.as<Element::Action>()) {
        title = action->action.titleText();
        imageName = action->action.systemImageName();
        if (action->action.isDestructive())
            attributes = UIMenuElement::Attributes::destructive();
        // isMixed only counts when isSelected is set, so an unselected action stays off even when
        // it is marked mixed.
        if (action->isSelected)
            state = action->isMixed ? UIMenuElement::State::mixed : UIMenuElement::State::on;
    } else if (auto filter = element.as<Element::Filter>()) {
        title = filter->filter.titleText();
        imageName = systemImageName(filter->filter);
        // A count of 0 still shows "0". Only a missing count leaves the subtitle out.
        if (filter->count)
            subtitle = Foundation::String(std::to_string(*filter->count));
        if (filter->isSelected)
            state = UIMenuElement::State::on;
    } else if (auto sort = element.as<Element::Sort>()) {
        title = Shared::titleText(sort->sortMethod);
        if (sort->isSelected)
            state = UIMenuElement::State::on;
    }
    // An empty selection handler makes choosing the action do nothing rather than fail.
    auto handler = [onSelection = m_onSelection, element](const std::shared_ptr<UIKit::UIAction>&) {
        if (onSelection)
            onSelection(element);
    };
    auto result = Foundation::make<UIKit::UIAction>(std::move(title), std::move(handler), std::nullopt, attributes, state);
    result->setSubtitle(std::move(subtitle));
    result->setImage(UIKit::UIImage::systemImage(imageName));
    return result;
}

// A single element goes into a section of its own.
void MenuBuilder::add(const Element& element, bool condition)
{
    if (condition)
        m_sections.push_back(inlineSection({makeElement(element)}));
}

void MenuBuilder::addRow(const Row& elements, bool condition)
{
    // An empty row adds no section at all, rather than an empty one.
    if (!condition || elements.empty())
        return;
    std::vector<std::shared_ptr<UIMenuElement>> children;
    for (const auto& element : elements)
        children.push_back(makeElement(element));
    m_sections.push_back(inlineSection(std::move(children), UIMenu::Options::displayAsPalette()));
}

void MenuBuilder::addGroup(const std::function<void(std::vector<Element>&)>& elements, bool condition)
{
    // A missing closure, or a closure that appends nothing, adds nothing.
    if (!condition || !elements)
        return;
    std::vector<Element> group;
    elements(group);
    if (group.empty())
        return;
    std::vector<std::shared_ptr<UIMenuElement>> children;
    for (const auto& element : group)
        children.push_back(makeElement(element));
    m_sections.push_back(inlineSection(std::move(children)));
}

std::shared_ptr<UIMenu> MenuBuilder::makeSubmenu(const Submenu& submenu) const
{
    std::vector<std::shared_ptr<UIMenuElement>> rows;
    // Each non-empty row becomes an untitled inline section inside the submenu, so rows are
    // separated. Empty rows are skipped.
    for (const auto& row : submenu.rows) {
        if (row.empty())
            continue;
        std::vector<std::shared_ptr<UIMenuElement>> children;
        for (const auto& element : row)
            children.push_back(makeElement(element));
        rows.push_back(inlineSection(std::move(children)));
    }
    // Returning null lets callers drop a submenu whose rows were all empty. For example, Submenu
    // {"Tags", {{}, {}}} yields nothing.
    if (rows.empty())
        return nullptr;
    return Foundation::make<UIMenu>(submenu.title, std::move(rows));
}

void MenuBuilder::addSubmenus(const std::vector<Submenu>& submenus, bool condition)
{
    if (!condition)
        return;
    // All the given submenus share one section, which is added only when at least one of them has
    // elements.
    std::vector<std::shared_ptr<UIMenuElement>> menus;
    for (const auto& submenu : submenus)
        if (auto menu = makeSubmenu(submenu))
            menus.push_back(std::move(menu));
    if (!menus.empty())
        m_sections.push_back(inlineSection(std::move(menus)));
}

void MenuBuilder::addSubmenus(const std::vector<SubmenuOfSubmenus>& submenus)
{
    std::vector<std::shared_ptr<UIMenuElement>> menus;
    for (const auto& outer : submenus) {
        std::vector<std::shared_ptr<UIMenuElement>> inner;
        for (const auto& submenu : outer.submenus)
            if (auto menu = makeSubmenu(submenu))
                inner.push_back(std::move(menu));
        // An outer submenu is kept only when at least one of its inner submenus survived.
        if (!inner.empty())
            menus.push_back(Foundation::make<UIMenu>(outer.title, std::move(inner)));
    }
    if (!menus.empty())
        m_sections.push_back(inlineSection(std::move(menus)));
}

void MenuBuilder::addSubmenuFollowedBy(const Submenu& submenu, const Row& elements)
{
    // There is no condition here. A section is added unless the submenu is null and the row is
    // empty.
    std::vector<std::shared_ptr<UIMenuElement>> children;
    if (auto menu = makeSubmenu(submenu))
        children.push_back(std::move(menu));
    for (const auto& element : elements)
        children.push_back(makeElement(element));
    if (!children.empty())
        m_sections.push_back(inlineSection(std::move(children)));
}

std::vector<std::shared_ptr<UIMenuElement>> MenuBuilder::categorySections(const std::set<EntryCategory>& selected) const
{
    std::vector<std::shared_ptr<UIMenuElement>> sections;
    for (auto group : EntryCategoryGroup::allCases()) {
        std::vector<std::shared_ptr<UIMenuElement>> children;
        for (auto category : EntryCategoryGroup::categories(group)) {
            // A category is marked selected when it is in the set, and mixed whenever more than
            // one category is selected. With {a, b}, both a and b show mixed and the rest show
            // off. With {a} alone, a shows on.
            Element::Action action {MenuAction::changeItemCategory(category), selected.contains(category), selected.size() > 1};
            children.push_back(makeElement(Element(action)));
        }
        // A group without categories adds no section.
        if (!children.empty())
            sections.push_back(inlineMenu(EntryCategoryGroup::titleText(group), std::move(children)));
    }
    return sections;
}

void MenuBuilder::addEntryCategoryMenu(EntryCategory currentlySelectedCategory)
{
    // The group sections go straight into the menu instead of one wrapping section, so each group
    // shows as its own titled inline section at the top level.
    for (auto& section : categorySections({currentlySelectedCategory}))
        m_sections.push_back(std::move(section));
}

void MenuBuilder::addEntryCategorySubmenu(const std::set<EntryCategory>& currentlySelectedCategories)
{
    // The submenu holds the group sections. Wrapping it in an inline section separates it the way
    // every other add is separated.
    auto submenu = Foundation::make<UIMenu>(Foundation::String("Category"), categorySections(currentlySelectedCategories));
    m_sections.push_back(inlineSection({submenu}));
}

std::shared_ptr<UIKit::UIMenu> MenuBuilder::build(const Foundation::String& title) const
{
    // build is const and leaves the sections in place, so the builder can add more and build
    // again.
    return Foundation::make<UIMenu>(title, m_sections);
}

} // namespace Shared
