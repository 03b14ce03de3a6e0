/*
 * Stands in for the program's sync coordinator and one installation of it. TestSyncDelegate
 * answers CloudKitRemote's delegate calls from one Core Data context: it reads locally deleted and
 * modified records across its types in order under a shared limit, applies pushed, deleted and
 * fetched records, and keeps change tokens in the store. It also records statuses, setup markers,
 * deleted zones and delivery counts under one mutex for the tests, with hooks that run before
 * fetched records are applied or modified records are handed over. Installation builds a store in
 * its folder, a background context, the delegate and a remote on the shared container. Its sync()
 * blocks until the remote reports a result, and each edit is saved at once.
 */
#pragma once

#include "Tests/Shared/Syncwright/Note.hpp"

#include "Shared/Syncwright/CloudKitRemote.hpp"
#include "Shared/Syncwright/CustomRecordZone.hpp"
#include "Shared/Syncwright/SyncStatus.hpp"
#include "Shared/Syncwright/SyncableType.hpp"

#include "Platform/CloudKit/CKContainer.hpp"
#include "Platform/CoreData/NSBatchDeleteRequest.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace SyncwrightTests {

using Foundation::String;
using Syncwright::SyncStatus;

// Answers the remote from a store of syncable entities, as the program's sync coordinator does: one
// context, every type walked in order, unknown record types skipped.
class TestSyncDelegate : public Syncwright::CloudKitRemoteDelegate, public Syncwright::SyncOperationDelegate {
public:
    TestSyncDelegate(std::shared_ptr<CoreData::NSManagedObjectContext> context, std::vector<Syncwright::SyncableType> types)
        : m_context(std::move(context))
        , m_types(std::move(types))
    {
    }

    // What the tests look at and set; guarded by `mutex`.
    std::mutex mutex;
    // Every status the remote reported, in arrival order; lastStatus reads the newest.
    std::vector<SyncStatus> statuses;
    // Item IDs whose setup finished. needsSetup answers true until an ID is inserted, so a fresh
    // delegate asks for every setup again.
    std::set<std::string> setupMarkers;
    std::optional<String> accountOfRecords;
    std::vector<CloudKit::CKRecordZoneID> deletedZones;
    std::map<std::string, int> deliveries; // records modified remotely, by name
    // Counted each time the push asks for modified records, after beforeGivingModifiedRecords has
    // run.
    int pushRounds = 0;
    // What the store says it could not take in; guarded by `mutex`.
    Foundation::ErrorPtr notTakenIn;
    // Called before a round of remotely modified records is applied; may throw.
    std::function<void()> beforeApplyingFetchedRound;
    // Called when the push asks for modified records.
    std::function<void()> beforeGivingModifiedRecords;

    SyncStatus lastStatus()
    {
        std::lock_guard lock(mutex);
        // With no status reported yet, unknown is returned instead of reading an empty vector.
        return statuses.empty() ? SyncStatus::unknown() : statuses.back();
    }

    void cloudKitRemoteDidUpdate(const SyncStatus& syncStatus) override
    {
        std::lock_guard lock(mutex);
        statuses.push_back(syncStatus);
    }

    bool needsSetup(const String& itemID) override
    {
        std::lock_guard lock(mutex);
        return !setupMarkers.contains(itemID.utf8());
    }
    void didCompleteSetup(const String& itemID) override
    {
        std::lock_guard lock(mutex);
        setupMarkers.insert(itemID.utf8());
    }
    // Creating the custom zone counts as finishing the remote's custom-zone setup item, so
    // needsSetup then answers false for it.
    void didCreateCustomRecordZone() override { didCompleteSetup(Syncwright::CloudKitRemote::customRecordZoneSetupItemID); }

    std::vector<CloudKit::CKRecordID> locallyDeletedCKRecordIDs(std::int64_t resultLimit) override
    {
        return m_context->performAndWait([&] {
            std::vector<CloudKit::CKRecordID> ids;
            for (const auto& type : m_types) {
                // All types share one limit, and each gets only what earlier types left. With a
                // limit of 100 and 60 IDs from the first type, the second gets a room of 40. The
                // loop stops once room reaches zero.
                auto room = resultLimit - static_cast<std::int64_t>(ids.size());
                if (room <= 0)
                    break;
                for (const auto& object : Syncwright::SyncableType::fetch(type.locallyDeleted(room), *m_context)) {
                    // Objects without a record ID add nothing, which leaves their room to later
                    // types.
                    if (auto id = object->ckRecordID())
                        ids.push_back(*id);
                }
            }
            return ids;
        });
    }
    std::vector<std::shared_ptr<CloudKit::CKRecord>> locallyModifiedCKRecords(std::int64_t resultLimit) override
    {
        // The hook runs outside the context and before the round is counted, so it can change the
        // store before the records are read.
        if (beforeGivingModifiedRecords)
            beforeGivingModifiedRecords();
        {
            std::lock_guard lock(mutex);
            ++pushRounds;
        }
        return m_context->performAndWait([&] {
            std::vector<std::shared_ptr<CloudKit::CKRecord>> records;
            for (const auto& type : m_types) {
                auto room = resultLimit - static_cast<std::int64_t>(records.size());
                if (room <= 0)
                    break;
                // Each record carries its local modifications and is placed in the custom record
                // zone.
                for (const auto& object : Syncwright::SyncableType::fetch(type.locallyModified(room), *m_context))
                    records.push_back(object->ckRecordWithLocalModifications(Syncwright::customRecordZoneID()));
            }
            return records;
        });
    }
    void process(const std::vector<Syncwright::PushedModification>& pushedModifications) override
    {
        m_context->performAndWait([&] {
            for (const auto& pushed : pushedModifications) {
                // Pushed records whose type matches no entity here are skipped. The rest are
                // processed and saved once, together.
                if (const auto* type = typeNamed(pushed.ckRecord()->recordType()))
                    type->process(pushed, *m_context);
            }
            m_context->save();
        });
    }

    std::optional<String> ckAccountIDAssociatedWithCurrentRecords() override
    {
        std::lock_guard lock(mutex);
        return accountOfRecords;
    }

    void didDeleteRecordZone(const CloudKit::CKRecordZoneID& zoneID) override
    {
        std::lock_guard lock(mutex);
        deletedZones.push_back(zoneID);
    }
    void processRemotelyDeleted(const std::vector<CloudKit::CKRecordID>& deletedIDs) override
    {
        m_context->performAndWait([&] {
            // unchangedHere filters the deleted IDs once across all types. Then one batch delete
            // per type runs with the result.
            auto ckRecordIDs = Syncwright::SyncableType::unchangedHere(m_types, deletedIDs, *m_context);
            for (const auto& type : m_types)
                m_context->execute(CoreData::NSBatchDeleteRequest(type.with(ckRecordIDs)));
            m_context->save();
        });
    }
    Foundation::ErrorPtr fetchedRecordsNotTakenIn() override
    {
        std::lock_guard lock(mutex);
        return notTakenIn;
    }
    void processRecordsOfWholeZone(const std::unordered_set<CloudKit::CKRecordID>& ckRecordIDs) override
    {
        auto absent = m_context->performAndWait([&] {
            // The IDs absentFromZone returns are handed to processRemotelyDeleted only after this
            // context work ends, so that method's own performAndWait is not nested inside this
            // one.
            auto ids = Syncwright::SyncableType::absentFromZone(m_types, ckRecordIDs, *m_context);
            m_context->save();
            return ids;
        });
        // A zone whose records all exist here deletes nothing.
        if (!absent.empty())
            processRemotelyDeleted(absent);
    }
    void processRemotelyModified(const std::vector<std::shared_ptr<CloudKit::CKRecord>>& ckRecords) override
    {
        // If this hook throws, the round is neither counted in deliveries nor applied.
        if (beforeApplyingFetchedRound)
            beforeApplyingFetchedRound();
        {
            std::lock_guard lock(mutex);
            for (const auto& record : ckRecords)
                ++deliveries[record->recordID().recordName().utf8()];
        }
        m_context->performAndWait([&] {
            Syncwright::SyncableType::processRemotelyModified(m_types, ckRecords, *m_context);
            // Runs in the context after the records are applied and before they are saved, so a
            // subclass's changes go into the same save.
            willSaveRemotelyModified(ckRecords);
            m_context->save();
        });
    }

    std::shared_ptr<CloudKit::CKServerChangeToken> changeToken(Syncwright::CKServerChangeToken::Key key) override
    {
        return m_context->performAndWait([&]() -> std::shared_ptr<CloudKit::CKServerChangeToken> {
            auto tokens = m_context->fetch(Syncwright::CloudKitChangeToken::with(key));
            // Only a single stored token for the key is used. None, or duplicates, are all deleted
            // and null is returned, so the next fetch starts without a token. For example, two
            // rows for one key are both removed.
            if (tokens.size() == 1)
                return tokens.front()->token();
            for (const auto& token : tokens)
                m_context->delete_(token);
            m_context->save();
            return nullptr;
        });
    }
    void setChangeToken(const std::shared_ptr<CloudKit::CKServerChangeToken>& token, Syncwright::CKServerChangeToken::Key key) override
    {
        m_context->performAndWait([&] {
            // Reuses the first stored token row for the key, or inserts one, so repeated saves do
            // not add rows.
            Syncwright::CloudKitChangeToken::fetchFirstOrInsertNew(key, *m_context)->setToken(token);
            m_context->save();
        });
    }

protected:
    // In the context, before the fetched records are saved.
    virtual void willSaveRemotelyModified(const std::vector<std::shared_ptr<CloudKit::CKRecord>>&) { }

private:
    const Syncwright::SyncableType* typeNamed(const String& recordType) const
    {
        for (const auto& type : m_types) {
            // The first type whose entity name equals the record type; null when none matches.
            if (type.entityName() == recordType)
                return &type;
        }
        return nullptr;
    }

    std::shared_ptr<CoreData::NSManagedObjectContext> m_context;
    std::vector<Syncwright::SyncableType> m_types;
};

// One installation of the program: its own folder and store, a remote on the shared container.
class Installation {
public:
    // Defaults are named "<parent folder>-<folder>": /tmp/x/first gives "x-first". Installations
    // in different parent folders therefore keep separate defaults.
    explicit Installation(const std::filesystem::path& folder)
        : store(makeNoteStore((folder / "Notes.sqlite").string()))
        , context(store->newBackgroundContext())
        , delegate(std::make_shared<TestSyncDelegate>(context, std::vector {Syncwright::SyncableType::of<Note>()}))
        , remote(Foundation::make<Syncwright::CloudKitRemote>(Foundation::NotificationCenter::defaultCenter(),
                                                              CloudKit::CKContainer::withIdentifier(containerIdentifier),
                                                              Foundation::UserDefaults::withSuiteName(String(folder.parent_path().filename().string() + "-" + folder.filename().string()))))
    {
        // The delegate is attached after construction, so the remote's delegate calls only begin
        // once the delegate exists.
        remote->setDelegate(delegate);
    }

    // Every installation's remote opens this same container, which is what lets them sync with
    // each other.
    static inline const std::string containerIdentifier = "iCloud.test.Corvendale";

    Foundation::Result<Syncwright::SyncResult> sync()
    {
        std::promise<Foundation::Result<Syncwright::SyncResult>> done;
        // The completion handler runs on the global queue. get() blocks the caller until the
        // handler has set the value.
        remote->sync(Foundation::DispatchQueue::global(), [&](const auto& result) { done.set_value(result); });
        return done.get_future().get();
    }

    void edit(const std::function<void(CoreData::NSManagedObjectContext&)>& change)
    {
        context->performAndWait([&] {
            change(*context);
            // Each edit is saved at once, so a sync that follows sees it among the locally
            // modified records.
            context->save();
        });
    }
    void add(const String& identifier, const String& text)
    {
        edit([&](auto& context) { insertNote(context, identifier, text); });
    }
    void setText(const String& identifier, const String& text)
    {
        // The identifier must name an existing note, because find's result is used directly.
        edit([&](auto& context) { Note::find(CloudKit::CKRecordID(identifier), context)->setText(text); });
    }
    void deleteLocally(const String& identifier)
    {
        edit([&](auto& context) { Note::find(CloudKit::CKRecordID(identifier), context)->markLocallyDeleted(); });
    }
    // The notes not marked deleted, by identifier.
    std::map<std::string, std::string> notes()
    {
        return context->performAndWait([&] {
            std::map<std::string, std::string> notes;
            for (const auto& note : context->fetch(CoreData::NSFetchRequest<Note>())) {
                if (!note->isLocallyDeleted())
                    notes[note->identifier().utf8()] = note->text().utf8();
            }
            return notes;
        });
    }
    std::int64_t locallyMarked()
    {
        return context->performAndWait([&] {
            // The two fetch counts, each fetched with a limit argument of 0, are added together.
            return static_cast<std::int64_t>(context->fetch(Note::locallyModified(0)).size() + context->fetch(Note::locallyDeleted(0)).size());
        });
    }

    std::shared_ptr<CoreData::NSPersistentContainer> store;
    std::shared_ptr<CoreData::NSManagedObjectContext> context;
    std::shared_ptr<TestSyncDelegate> delegate;
    std::shared_ptr<Syncwright::CloudKitRemote> remote;
};

} // namespace SyncwrightTests
