/*
 * Shared fixture for the Core Data tests. It builds a model of vaults, items and attachments and
 * opens a container over it. It also offers helpers to insert items, list their titles and build
 * fetch requests sorted by title. Item is the managed-object class the model's Item entity
 * creates, and it stamps each new item with a UUID when inserted. makeContainer raises the load
 * error rather than return a container without a store.
 */
#pragma once

#include "Platform/CoreData/NSManagedObjectContext.hpp"
#include "Platform/CoreData/NSPersistentContainer.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace CoreDataTests {

using namespace CoreData;
using Foundation::Data;
using Foundation::Date;
using Foundation::String;
using Foundation::UUID;

// An item as a subclass with named accessors, as the record store writes them.
class Item : public NSManagedObject {
public:
    // Matches the entity name that makeModel registers.
    static String entityName() { return "Item"; }
    // A nil title reads as empty text.
    String title() const { return value<String>("title").value_or(""); }
    void setTitle(const String& title) { setValue(title, "title"); }

protected:
    // The constructor is open only to Foundation::Construct, so items come from the context, as in
    // insertItem.
    friend Foundation::Construct;
    Item() = default;
    // Runs on insertion, so each new item has its own UUID; the long-list test finds Café by it.
    void awakeFromInsert() override { setValue(UUID(), "uuid"); }
};

// Vaults hold items (deleting a vault with items is refused), items hold attachments (deleted with them).
inline std::shared_ptr<NSManagedObjectModel> makeModel()
{
    auto vault = Foundation::make<NSEntityDescription>("Vault");
    vault->addAttribute({"name", NSAttributeType::string});
    vault->addRelationship(NSRelationshipDescription::toMany("items", "Item", "vault", NSDeleteRule::deny));

    auto item = Foundation::make<NSEntityDescription>("Item");
    item->setManagedObjectClass<Item>();
    item->addAttribute({"uuid", NSAttributeType::uuid, false, {}, true});
    item->addAttribute({"title", NSAttributeType::string, false, String(""), true});
    item->addAttribute({"notes", NSAttributeType::string});
    // count defaults to 0 and isFavorite to false, so `isFavorite == 0` selects every item in the
    // predicate tests.
    item->addAttribute({"count", NSAttributeType::integer64, false, 0});
    item->addAttribute({"score", NSAttributeType::double_});
    item->addAttribute({"isFavorite", NSAttributeType::boolean, false, false});
    item->addAttribute({"modified", NSAttributeType::date});
    item->addAttribute({"payload", NSAttributeType::binaryData});
    // Inverse names pair the relationships across entities: vault with items, and item with
    // attachments.
    item->addRelationship(NSRelationshipDescription::toOne("vault", "Vault", "items"));
    item->addRelationship(NSRelationshipDescription::toMany("attachments", "Attachment", "item", NSDeleteRule::cascade));

    auto attachment = Foundation::make<NSEntityDescription>("Attachment");
    attachment->addAttribute({"name", NSAttributeType::string});
    attachment->addRelationship(NSRelationshipDescription::toOne("item", "Item", "attachments"));

    auto model = Foundation::make<NSManagedObjectModel>();
    model->setEntities({vault, item, attachment});
    return model;
}

// `checksPagesInBackground`: the opening returns before its check of the pages, as a store a person waits
// on does.
inline std::shared_ptr<NSPersistentContainer> makeContainer(const std::string& path = ":memory:", double timeout = 10,
                                                            bool checksPagesInBackground = false)
{
    auto container = Foundation::make<NSPersistentContainer>("Items", makeModel());
    NSPersistentStoreDescription description(Foundation::URL::fileURLWithPath(path, false));
    description.setTimeout(timeout);
    description.setChecksPagesInBackground(checksPagesInBackground);
    container->setPersistentStoreDescriptions({description});
    Foundation::ErrorPtr failure;
    // The error is kept and read right after the call, so the code relies on the callback having
    // run by then. Raising it makes a failed load an exception rather than a container with no
    // store.
    container->loadPersistentStores([&](const auto&, Foundation::ErrorPtr error) { failure = error; });
    if (failure)
        failure->raise();
    return container;
}

inline std::shared_ptr<Item> insertItem(NSManagedObjectContext& context, const String& title, std::int64_t count = 0)
{
    // Inserting through the context runs awakeFromInsert, so the item already has its UUID.
    auto item = context.insertNewObject<Item>();
    item->setTitle(title);
    item->setValue(count, "count");
    return item;
}

inline std::vector<std::string> titles(const std::vector<std::shared_ptr<Item>>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item->title().utf8());
    return result;
}

// Sorted by title unless the caller passes another order; an empty vector gives no sort
// descriptors.
inline NSFetchRequest<Item> itemsWhere(std::optional<NSPredicate> predicate, std::vector<NSSortDescriptor> sort = {NSSortDescriptor("title")})
{
    NSFetchRequest<Item> request;
    request.setPredicate(std::move(predicate));
    request.setSortDescriptors(std::move(sort));
    return request;
}

} // namespace CoreDataTests
