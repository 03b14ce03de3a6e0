// Times the main loop of a new installation while its first sync brings a hundred thousand records from
// the account: the longest turn (aim: under a second, under the sanitizers too), the number of turns and
// the whole sync. The records are of a kind a newer version syncs, so the figure is the sync's own work
// and what it hands the main thread, not the sealing of items. A small timing program.
#include "Tests/Corvendale/RecordingAnalyticsStore.hpp"

#include "Corvendale/Services/SyncCoordinator.hpp"

#include "Shared/Crypto/Cryptor.hpp"
#include "Shared/Model/AppExecutionContext.hpp"
#include "Shared/Model/Global.hpp"
#include "Shared/Stores/AttachmentDataStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Syncwright/CloudKitRemote.hpp"
#include "Shared/Transfer/Importer.hpp"

#include "Basalwork/Base/CodableStore.hpp"
#include "Basalwork/Base/File.Location.hpp"
#include "Basalwork/Base/JSONCoder.hpp"

#include "Platform/CloudKit/CKContainer.hpp"
#include "Platform/CloudKit/CKDatabase.hpp"
#include "Platform/CloudKit/CKModifyRecordsOperation.hpp"
#include "Platform/CloudKit/CKRecord.hpp"
#include "Platform/CloudKit/CKSimulation.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UIKit/UIApplication.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using Foundation::String;
using Clock = std::chrono::steady_clock;

// fillAccount writes these records to the account in batches of CloudKitRemote::resultLimit.
constexpr std::int64_t recordCount = 100000;
// Both installations open the container of this identifier, so what one writes the other fetches.
const std::string containerIdentifier = "iCloud.bench.Corvendale";

// One installation of the program's sync: its stores in a folder of its own.
struct Installation {
    // Builds the stores in dependency order. The cryptor is unlocked before the attachment and
    // record stores that are given it, and every store exists before the coordinator that takes
    // them. userDefaults is named after the folder's last component, so "first" and "second" keep
    // separate settings.
    Installation(const std::filesystem::path& folder, const Shared::Cryptor::Key& vaultKey)
    {
        std::filesystem::create_directories(folder);
        auto location = [&](const char* name) { return Basalwork::File::Location::raw(String((folder / name).string())); };
        userDefaults = Foundation::UserDefaults::withSuiteName(String("SyncMainLoopBenchmark-" + folder.filename().string()));
        preferenceStore = Shared::PreferenceStore::initialize(userDefaults, notificationCenter);
        cryptor = Foundation::make<Shared::Cryptor>(notificationCenter);
        // Each installation unlocks with its own copy of the one key main made, so both can open
        // the same sealed data.
        cryptor->unlock(vaultKey.copy());
        attachments = Foundation::make<Shared::AttachmentDataStore>(location("AttachmentStore"), Foundation::FileManager::defaultManager(), cryptor);
        records = Foundation::make<Shared::RecordStore>(notificationCenter, cryptor, attachments, preferenceStore,
                                                        Shared::RecordStore::StoreType::onDisk(location("RecordStore"), "recordStore"));
        importer = Foundation::make<Shared::Importer>(notificationCenter, records, attachments, Shared::AppExecutionContext::app(UIKit::UIApplication::shared()),
                                                      Foundation::FileManager::defaultManager());
        cacheStore = Foundation::make<Basalwork::CodableStore>(location("SyncCoordinator.cacheStore"), Foundation::FileManager::defaultManager(),
                                                               Basalwork::JSONCoder::shared());
        remote = Foundation::make<Syncwright::CloudKitRemote>(notificationCenter, CloudKit::CKContainer::withIdentifier(containerIdentifier), userDefaults);
        coordinator = Foundation::make<Corvendale::SyncCoordinator>(notificationCenter, userDefaults, records, attachments, importer, remote,
                                                                    Foundation::make<CorvendaleTests::RecordingAnalyticsStore>(), nullptr, cacheStore);
        coordinator->applyCKAccountIDOverride();
        coordinator->startObserving();
    }
    // Stops the remote when the installation leaves scope; main arranges this before it removes
    // the folder.
    ~Installation() { remote->stop(); }

    // Syncs, turning the main loop until the outcome came; answers whether it succeeded.
    bool sync()
    {
        std::optional<bool> succeeded;
        coordinator->sync(Corvendale::SyncCoordinator::SyncResultHandler(Foundation::DispatchQueue::main(), [&](auto result) { succeeded = result.isSuccess(); }));
        while (!succeeded) {
            Foundation::RunLoop::main()->waitForWork(0.01);
            Foundation::RunLoop::main()->runUntilIdle();
        }
        return *succeeded;
    }

    // A notification center of its own rather than the default one, so notifications posted within
    // one installation do not reach the other's stores.
    std::shared_ptr<Foundation::NotificationCenter> notificationCenter = Foundation::make<Foundation::NotificationCenter>();
    std::shared_ptr<Foundation::UserDefaults> userDefaults;
    std::shared_ptr<Shared::PreferenceStore> preferenceStore;
    std::shared_ptr<Shared::Cryptor> cryptor;
    std::shared_ptr<Shared::AttachmentDataStore> attachments;
    std::shared_ptr<Shared::RecordStore> records;
    std::shared_ptr<Shared::Importer> importer;
    std::shared_ptr<Basalwork::CodableStore> cacheStore;
    std::shared_ptr<Syncwright::CloudKitRemote> remote;
    std::shared_ptr<Corvendale::SyncCoordinator> coordinator;
};

void fillAccount(Installation& installation)
{
    // Writes the records straight into the simulated private database, in the remote's custom
    // zone, bypassing both installations' syncs. The second installation's first sync then has all
    // of them to fetch.
    const auto& zoneID = installation.remote->customRecordZoneID();
    const auto& database = installation.remote->ckContainer()->privateCloudDatabase();
    // Batches of resultLimit, the last clipped by min. With a limit of 300 there would be 334
    // batches, the last holding 100. Each operation is waited for before the next batch is built.
    for (std::int64_t start = 0; start < recordCount; start += Syncwright::CloudKitRemote::resultLimit) {
        std::vector<std::shared_ptr<CloudKit::CKRecord>> records;
        for (std::int64_t i = start; i < std::min(recordCount, start + Syncwright::CloudKitRemote::resultLimit); ++i) {
            auto record = Foundation::make<CloudKit::CKRecord>(String("FutureRecord"), CloudKit::CKRecordID(String("future-" + std::to_string(i)), zoneID));
            record->setObject(CloudKit::CKRecordValue(String("value " + std::to_string(i))), String("text"));
            records.push_back(std::move(record));
        }
        auto operation = Foundation::make<CloudKit::CKModifyRecordsOperation>(std::move(records), std::nullopt);
        database->add(operation);
        operation->waitUntilFinished();
    }
}

} // namespace

int main()
{
    // Everything the installations write goes to a folder of their own, removed at the end.
    std::string pattern = (std::filesystem::temp_directory_path() / "sync-main-loop-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of pattern in place, so root is taken from pattern only after it
    // succeeds.
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path root = pattern;
    // Points home and every XDG folder into the temporary folder, so nothing the stores write
    // lands outside it.
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        ::setenv(variable, root.c_str(), 1);
    std::filesystem::create_directories(root / "containers");
    ::setenv("CORVENDALE_CLOUDKIT_FOLDER", (root / "containers").c_str(), 1);
    CloudKit::CKSimulation::setAccount(String("_localAccount"));
    // The record store writes the credential list into the application group.
    Foundation::FileManager::registerApplicationGroup(Shared::Global::App::appGroupIdentifier());

    int status = 0;
    {
        // The installations live in this block, so their destructors stop the remotes before the
        // folder is removed below. Both unlock with one random key.
        auto key = Shared::Cryptor::Key::random();
        Installation first(root / "first", key);
        Installation second(root / "second", key);
        // The first installation syncs once before any records are written. The second already
        // exists but has not yet synced.
        if (!first.sync()) {
            std::fprintf(stderr, "the first installation's sync failed\n");
            return 1;
        }
        fillAccount(first);

        // The second installation's sync is driven by hand, not through Installation::sync, so
        // that each turn of the loop can be timed.
        std::optional<bool> succeeded;
        second.coordinator->sync(
            Corvendale::SyncCoordinator::SyncResultHandler(Foundation::DispatchQueue::main(), [&](auto result) { succeeded = result.isSuccess(); }));
        auto& loop = *Foundation::RunLoop::main();
        const auto started = Clock::now();
        std::chrono::duration<double> longest {0};
        std::int64_t turns = 0;
        while (!succeeded) {
            // The wait lies outside the timing, so only runOnce's own work counts toward the
            // longest turn.
            loop.waitForWork(0.01);
            const auto before = Clock::now();
            // A turn is counted only when runOnce reports it ran something, but its time is taken
            // either way.
            if (loop.runOnce())
                ++turns;
            longest = std::max<std::chrono::duration<double>>(longest, Clock::now() - before);
        }
        const std::chrono::duration<double> whole = Clock::now() - started;
        std::printf("A first sync of %lld records: %.1f s, %lld turns of the main loop, the longest %.3f s (aim: under 1 s)%s\n",
                    static_cast<long long>(recordCount), whole.count(), static_cast<long long>(turns), longest.count(),
                    *succeeded ? "" : "; the sync failed");
        // Status 0 only when the sync succeeded and no turn took a second or more; one turn of 1.2
        // s fails the run even if the sync finished.
        status = *succeeded && longest.count() < 1.0 ? 0 : 1;
    }
    // An error in removing the folder is ignored, so it cannot change the status the benchmark
    // found.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return status;
}
