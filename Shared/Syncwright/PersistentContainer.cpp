/*
 * Turns a store type into a single store description and loads it, throwing the error the load
 * reports.
 */
#include "Shared/Syncwright/PersistentContainer.hpp"

#include "Platform/Foundation/FileManager.hpp"

namespace Syncwright {

PersistentContainer::PersistentContainer(Foundation::String name, std::shared_ptr<CoreData::NSManagedObjectModel> model)
    : NSPersistentContainer(std::move(name), std::move(model))
{
}

void PersistentContainer::loadPersistentStore(const StoreType& storeType, double timeout, bool tracksHistory, bool checksPagesInBackground)
{
    CoreData::NSPersistentStoreDescription description;
    if (const auto* onDisk = storeType.as<StoreType::OnDisk>()) {
        auto folder = onDisk->location.url(*Foundation::FileManager::defaultManager());
        // An on-disk store is the file named after the store type plus ".sqlite" in its resolved
        // folder, e.g. "Notes" gives "Notes.sqlite"; otherwise the store lives in memory with no
        // URL.
        description.setURL(folder.appendingPathComponent(onDisk->filename + ".sqlite", false));
    } else {
        description.setType(CoreData::NSInMemoryStoreType);
    }
    description.setTimeout(timeout);
    description.setPersistentHistoryTracking(tracksHistory);
    description.setChecksPagesInBackground(checksPagesInBackground);
    setPersistentStoreDescriptions({description});
    Foundation::ErrorPtr failure;
    // Only the one description set above is loaded, so failure holds its error, if any.
    loadPersistentStores([&](const CoreData::NSPersistentStoreDescription&, Foundation::ErrorPtr error) { failure = std::move(error); });
    if (failure)
        failure->raise();
}

} // namespace Syncwright
