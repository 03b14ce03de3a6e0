#pragma once

#include "Platform/CoreData/NSPredicate.hpp"
#include "Platform/Foundation/String.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace CoreData {

// An index of an entity's table over some of its attributes, beyond those an attribute asks for itself.
// With a partial index predicate it holds only the objects the predicate matches, so a fetch whose
// predicate implies it (the same comparison, among others joined by "and") reads just those: a few
// objects among many are found without visiting the others. The predicate compares attributes with
// each other or with constants; a text comparison with options cannot stand in an index.
class NSFetchIndexDescription {
public:
    NSFetchIndexDescription(Foundation::String name, std::vector<Foundation::String> elements)
        : m_name(std::move(name))
        , m_elements(std::move(elements))
    {
    }

    const Foundation::String& name() const { return m_name; }
    // The attributes' names, in the index's order.
    const std::vector<Foundation::String>& elements() const { return m_elements; }
    const std::optional<NSPredicate>& partialIndexPredicate() const { return m_partialIndexPredicate; }
    void setPartialIndexPredicate(std::optional<NSPredicate> predicate) { m_partialIndexPredicate = std::move(predicate); }

private:
    Foundation::String m_name;
    std::vector<Foundation::String> m_elements;
    std::optional<NSPredicate> m_partialIndexPredicate;
};

} // namespace CoreData
