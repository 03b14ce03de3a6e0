/*
 * Describes one entity: its attributes, relationships, indexes and the factory that makes its
 * objects, all changeable only until `layOut` freezes it. `layOut` builds the table's columns,
 * attributes first in the order added and then each to-one relationship, along with a
 * name-to-column map. `resolveRelationships` must run once every entity of the model has been laid
 * out, because it reads the destination's column map. It links each to-many side to its inverse's
 * column and gives each to-one column its destination. Lookups by name scan the lists linearly,
 * except stored properties, which use the hash map.
 */
#include "Platform/CoreData/NSEntityDescription.hpp"

#include "Platform/CoreData/NSManagedObject.hpp"
#include "Platform/CoreData/NSManagedObjectModel.hpp"
#include "Platform/Foundation/FatalError.hpp"

namespace CoreData {

// Until a class is set, objects are made as plain NSManagedObject.
NSEntityDescription::NSEntityDescription(Foundation::String name)
    : m_name(std::move(name))
    , m_factory([] { return Foundation::make<NSManagedObject>(); })
{
}

const NSAttributeDescription* NSEntityDescription::attribute(std::string_view name) const
{
    // A linear scan in which the first attribute with the name wins, since adding does not refuse
    // duplicates.
    for (const auto& attribute : m_attributes) {
        if (attribute.name().view() == name)
            return &attribute;
    }
    return nullptr;
}

const NSRelationshipDescription* NSEntityDescription::relationship(std::string_view name) const
{
    for (const auto& relationship : m_relationships) {
        if (relationship.name().view() == name)
            return &relationship;
    }
    return nullptr;
}

void NSEntityDescription::requireMutable() const
{
    // Every mutator calls this first, so a change after `layOut` stops here instead of leaving the
    // laid-out columns stale.
    Foundation::precondition(!m_isFrozen, "Entity " + m_name.utf8() + " cannot change once its model is in use");
}

void NSEntityDescription::addAttribute(NSAttributeDescription attribute)
{
    requireMutable();
    m_attributes.push_back(std::move(attribute));
}

void NSEntityDescription::addRelationship(NSRelationshipDescription relationship)
{
    requireMutable();
    m_relationships.push_back(std::move(relationship));
}

void NSEntityDescription::addIndex(NSFetchIndexDescription index)
{
    requireMutable();
    m_indexes.push_back(std::move(index));
}

void NSEntityDescription::setManagedObjectClass(std::string className, std::function<std::shared_ptr<NSManagedObject>()> factory)
{
    requireMutable();
    m_className = std::move(className);
    m_factory = std::move(factory);
}

std::optional<std::size_t> NSEntityDescription::storedPropertyIndex(std::string_view name) const
{
    // The map is filled only by `layOut`, so before it every name gives nothing.
    auto found = m_storedIndex.find(name);
    if (found == m_storedIndex.end())
        return std::nullopt;
    return found->second;
}

const NSEntityDescription::ToManyRelationship* NSEntityDescription::toManyRelationship(std::string_view name) const
{
    for (const auto& relationship : m_toMany) {
        if (relationship.relationship->name().view() == name)
            return &relationship;
    }
    return nullptr;
}

std::shared_ptr<NSManagedObject> NSEntityDescription::makeObject() const
{
    return m_factory();
}

void NSEntityDescription::layOut()
{
    // Freezing first makes later adds fail; clearing lets a second run rebuild the columns rather
    // than append to them.
    m_isFrozen = true;
    m_stored.clear();
    m_storedIndex.clear();
    for (const auto& attribute : m_attributes) {
        auto defaultType = attribute.defaultValue().attributeType();
        // A nil default is allowed for any type; any other default must have the attribute's own
        // type.
        Foundation::precondition(attribute.defaultValue().isNil() || defaultType == attribute.attributeType(),
                                 "The default value of " + m_name.utf8() + "." + attribute.name().utf8() + " is not a "
                                     + CoreData::name(attribute.attributeType()));
        // emplace keeps the first column for a repeated name, although m_stored still gets both.
        m_storedIndex.emplace(attribute.name().utf8(), m_stored.size());
        m_stored.push_back({attribute.name(), attribute.attributeType(), attribute.isOptional(), attribute.defaultValue(),
                            attribute.isIndexed(), nullptr, nullptr, attribute.preservesValueInHistoryOnDeletion()});
    }
    for (const auto& relationship : m_relationships) {
        // A to-many side takes no column; its objects are found through the inverse's column on
        // the other entity.
        if (relationship.isToMany())
            continue;
        m_storedIndex.emplace(relationship.name().utf8(), m_stored.size());
        // The related row's key; always indexed, since the to-many side is found through it.
        m_stored.push_back({relationship.name(), NSAttributeType::integer64, relationship.isOptional(), {}, true, &relationship});
    }
}

void NSEntityDescription::resolveRelationships(const NSManagedObjectModel& model)
{
    // Cleared so that resolving again does not repeat entries.
    m_toMany.clear();
    for (const auto& relationship : m_relationships) {
        std::string where = m_name.utf8() + "." + relationship.name().utf8();
        // Each relationship must lead to an entity of the model that has an inverse pointing back
        // by name, with exactly one side to-many; any other shape stops at a precondition.
        auto destination = model.entity(relationship.destinationEntityName().view());
        Foundation::precondition(destination != nullptr,
                                 "Relationship " + where + " leads to no entity named " + relationship.destinationEntityName().utf8());
        const auto* inverse = destination->relationship(relationship.inverseRelationshipName().view());
        Foundation::precondition(inverse != nullptr && inverse->destinationEntityName().view() == m_name.view()
                                     && inverse->inverseRelationshipName().view() == relationship.name().view(),
                                 "Relationship " + where + " needs an inverse on " + destination->name().utf8()
                                     + " that leads back to it");
        Foundation::precondition(inverse->isToMany() != relationship.isToMany(),
                                 "Relationship " + where
                                     + ": only one-to-many relationships are supported (one side to-one, the other to-many)");
        if (relationship.isToMany()) {
            // The dereference relies on the destination being laid out already: its inverse is
            // to-one, so it has a column.
            m_toMany.push_back({&relationship, destination.get(), *destination->storedPropertyIndex(inverse->name().view())});
        } else {
            // `layOut` made this column; only its destination is filled in here.
            m_stored[*storedPropertyIndex(relationship.name().view())].destination = destination.get();
        }
    }
}

} // namespace CoreData
