/*
 * Makes and restores encrypted backups of the vault in a folder taken from the preferences. A
 * repeating timer and notifications about preferences and the vault key call `updateStatus`. That
 * function derives a `Status` from the folder's backup files and the settings, posts it, and
 * starts an automatic backup when one is due and allowed. `performBackup` writes on a utility
 * queue through `writeBackup`, then returns to the main queue to record success or failure, prune
 * old backups and post a new status. `restore` reads and checks a backup on a background queue
 * into a staging folder, then replaces the vault's records and attachment data on the main queue.
 */
#include "Shared/Transfer/BackupStore.hpp"

#include "Shared/Crypto/CryptorError.hpp"
#include "Shared/Stores/AttachmentDataStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Transfer/BackupContent.hpp"
#include "Shared/Transfer/BackupFile.hpp"
#include "Shared/Transfer/BackupStoreError.hpp"
#include "Shared/Transfer/VaultDocument.hpp"

#include "Basalwork/Base/GeneralError.hpp"

#include "Platform/Foundation/CocoaError.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "Platform/Foundation/UUID.hpp"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Shared {

namespace {

namespace fs = std::filesystem;

const Foundation::Logger& log()
{
    // A function-local static, built on first use and shared by every call.
    static const Foundation::Logger logger("Shared", "BackupStore");
    return logger;
}

constexpr const char* namePrefix = "Corvendale Backup ";
// How often an automatic backup is looked for while the program runs.
constexpr double automaticCheckInterval = 15 * 60;

// A month counts as 30 days. `never` gives 0, but `determinedStatus` checks for `never` before
// comparing against this value.
double intervalSeconds(Settings::AutoBackup::Interval interval)
{
    switch (interval) {
    case Settings::AutoBackup::Interval::daily: return 86400;
    case Settings::AutoBackup::Interval::weekly: return 7 * 86400;
    case Settings::AutoBackup::Interval::monthly: return 30 * 86400;
    case Settings::AutoBackup::Interval::never: return 0;
    }
    return 0;
}

// `nullopt` means every backup is kept, and `deleteBackupsBeyondRetention` then returns without
// deleting anything.
std::optional<std::size_t> retainedCount(Settings::AutoBackup::AutoDelete autoDelete)
{
    switch (autoDelete) {
    case Settings::AutoBackup::AutoDelete::keepMostRecentFive: return 5;
    case Settings::AutoBackup::AutoDelete::keepMostRecentTen: return 10;
    case Settings::AutoBackup::AutoDelete::keepMostRecentThirty: return 30;
    case Settings::AutoBackup::AutoDelete::keepAll: return std::nullopt;
    }
    return std::nullopt;
}

// "Corvendale Backup 2026-01-01T10-00-00Z" (and " 2" for a second one in the same second): the names
// sort by time.
std::string backupName(Foundation::Date date)
{
    // Adding the reference-date offset turns the date into Unix seconds for `gmtime_r`. Fractions
    // of a second are truncated.
    auto seconds = static_cast<std::time_t>(date.timeIntervalSinceReferenceDate() + Foundation::Date::timeIntervalBetween1970AndReferenceDate);
    std::tm time {};
    gmtime_r(&seconds, &time);
    char buffer[64];
    // Fixed-width UTC fields with no colons, so names compare lexically in time order, to the
    // second.
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H-%M-%SZ", &time);
    return namePrefix + std::string(buffer);
}

std::optional<Foundation::Date> dateOfBackup(const std::string& filename)
{
    std::string suffix = std::string(".") + BackupStore::fileExtension;
    // Accepts only names that start with the prefix and end in "." plus the file extension. Any
    // other file in the folder is ignored.
    if (filename.rfind(namePrefix, 0) != 0 || filename.size() <= suffix.size() || filename.compare(filename.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::tm time {};
    // `sscanf` stops after the "Z", so a name with a " 2" attempt number still parses to the same
    // second.
    if (std::sscanf(filename.c_str() + std::strlen(namePrefix), "%4d-%2d-%2dT%2d-%2d-%2dZ", &time.tm_year, &time.tm_mon, &time.tm_mday, &time.tm_hour,
                    &time.tm_min, &time.tm_sec)
        != 6)
        return std::nullopt;
    // `std::tm` counts years from 1900 and months from 0. `timegm` then reads the fields as UTC.
    time.tm_year -= 1900;
    time.tm_mon -= 1;
    return Foundation::Date::fromTimeIntervalSince1970(static_cast<double>(timegm(&time)));
}

Foundation::ErrorPtr folderError(const fs::path& folder, const Foundation::Error& error)
{
    // A platform file error becomes `backupFolderNotWritable`, naming the folder and the system's
    // description. Any other error passes through unchanged.
    if (const auto* nsError = dynamic_cast<const Foundation::NSError*>(&error))
        return BackupStoreError::backupFolderNotWritable(Foundation::String(folder.string()), Foundation::String(nsError->localizedDescription())).clone();
    return error.clone();
}

} // namespace

// Holds what `readContent` gathered from a backup, including its unwrapped vault key, so the
// restore step can unlock with that key and install the backup's key material.
struct BackupStore::Content {
    std::vector<Entry> entries;
    std::vector<Attachment> attachments;
    std::vector<Foundation::String> stagedAttachmentIDs;
    KeyMaterial keyMaterial;
    std::unique_ptr<Cryptor::Key> vaultKey;
};

const Foundation::Notification::Name& BackupStore::backupStoreDidUpdateStatus()
{
    // Allocated on the heap and never freed, so the name outlives static destruction.
    static const auto& name = *new Foundation::Notification::Name("backupStoreDidUpdateStatus");
    return name;
}

BackupStore::BackupStore(std::shared_ptr<Foundation::NotificationCenter> notificationCenter, std::shared_ptr<Foundation::UserDefaults>,
                         std::shared_ptr<Foundation::FileManager> fileManager, std::shared_ptr<PreferenceStore> preferenceStore,
                         std::shared_ptr<RecordSource> recordStore, std::shared_ptr<AttachmentDataStore> attachmentDataStore,
                         std::shared_ptr<Metricove::AnalyticsStore>, AppExecutionContext appExecutionContext)
    : m_notificationCenter(std::move(notificationCenter))
    , m_fileManager(std::move(fileManager))
    , m_preferenceStore(std::move(preferenceStore))
    , m_recordStore(std::move(recordStore))
    , m_attachmentDataStore(std::move(attachmentDataStore))
    , m_appExecutionContext(std::move(appExecutionContext))
{
}

BackupStore::~BackupStore()
{
    // Undoes what `initialize` set up: the repeating timer and the notification observers.
    if (m_timer)
        m_timer->invalidate();
    for (const auto& observer : m_observers)
        m_notificationCenter->removeObserver(observer);
}

void BackupStore::initialize()
{
    NSObject::initialize();
    // The extension makes no backups: it runs only for moments.
    if (m_appExecutionContext.isExtension())
        return;
    // The timer and the observers capture only a weak reference, so they never keep the store
    // alive.
    std::weak_ptr<BackupStore> weak = sharedSelf(this);
    m_timer = Foundation::Timer::scheduledTimer(automaticCheckInterval, true, [weak](Foundation::Timer&) {
        if (auto self = weak.lock())
            self->updateStatus();
    });
    auto refresh = [weak](const Foundation::Notification&) {
        if (auto self = weak.lock())
            self->updateStatus();
    };
    // Preference changes and vault-key changes both recompute the status. Vault-key notifications
    // are delivered on the main queue.
    m_observers.push_back(m_notificationCenter->addObserver(PreferenceStore::preferenceStoreDidUpdate(), m_preferenceStore, nullptr, refresh));
    if (m_recordStore) {
        m_observers.push_back(m_notificationCenter->addObserver(Cryptor::cryptorDidUpdateVaultKey(), m_recordStore->cryptor(),
                                                                Foundation::OperationQueue::main(), refresh));
    }
}

std::optional<Foundation::URL> BackupStore::backupFolder() const
{
    // A folder that cannot be resolved is treated here as no folder. `determinedStatus` instead
    // reports the error.
    try {
        return m_preferenceStore->backupFolder();
    } catch (const Foundation::Error&) {
        return std::nullopt;
    }
}

std::vector<Foundation::URL> BackupStore::backupFiles() const
{
    std::vector<Foundation::URL> files;
    auto folder = backupFolder();
    if (!folder)
        return files;
    std::vector<std::string> names;
    std::error_code error;
    // A directory error ends the iteration, leaving an empty list. Only regular files with a
    // parsable backup name are counted.
    for (const auto& item : fs::directory_iterator(folder->path().utf8(), error)) {
        auto name = item.path().filename().string();
        if (dateOfBackup(name) && item.is_regular_file(error))
            names.push_back(name);
    }
    // Name order is time order, so `back()` is the newest backup and the front entries are the
    // oldest, which pruning removes first.
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        files.push_back(folder->appendingPathComponent(Foundation::String(name), false));
    return files;
}

BackupStore::Status BackupStore::determinedStatus() const
{
    std::optional<Foundation::URL> folder;
    try {
        folder = m_preferenceStore->backupFolder();
    } catch (const Foundation::Error& error) {
        return Status::FailedToDetermineStatus {error.clone()};
    }
    if (!folder)
        return Status::NoBackupFolder {};
    auto path = folder->path().utf8();
    std::error_code error;
    // Opening the directory checks that it can be read before the files are listed.
    fs::directory_iterator probe(path, error);
    if (error)
        return Status::FailedToDetermineStatus {Foundation::CocoaError::fileError(error.value(), path, Foundation::CocoaError::Access::reading).clone()};
    auto files = backupFiles();
    std::optional<Foundation::Date> last;
    if (!files.empty())
        last = dateOfBackup(files.back().lastPathComponent().utf8());
    // Needs write access to the folder. Without it the status is `Failed`, but it still carries
    // the date of the last backup.
    if (::access(path.c_str(), W_OK) != 0)
        return Status::Failed {BackupStoreError::backupFolderNotWritable(folder->path(), Foundation::String(std::strerror(errno))).clone(), last};
    // A failure remembered for this same folder is shown until a backup succeeds. Choosing another
    // folder hides it.
    if (m_lastFailure && m_lastFailedFolder == folder->path())
        return Status::Failed {m_lastFailure, last};
    auto interval = m_preferenceStore->autoBackupInterval();
    // Example: weekly interval, last backup 3 days ago: 259200 < 604800, so `UpToDate`. At 8 days
    // it is `BackupDue`. With `never`, an existing backup always reads as up to date.
    if (last && (interval == Settings::AutoBackup::Interval::never || Foundation::Date::now().timeIntervalSince(*last) < intervalSeconds(interval)))
        return Status::UpToDate {*last};
    return Status::BackupDue {interval, last};
}

void BackupStore::setStatus(Status status)
{
    m_status = std::move(status);
    m_notificationCenter->post(backupStoreDidUpdateStatus(), sharedSelf(this));
}

void BackupStore::updateStatus()
{
    // While a backup runs the status stays `InProgress`. The completion on the main queue replaces
    // it.
    if (m_status.is<Status::InProgress>())
        return;
    setStatus(determinedStatus());
    const auto* due = m_status.as<Status::BackupDue>();
    auto keySource = m_keySource.lock();
    bool isUnlocked = m_recordStore && m_recordStore->cryptor()->isUnlocked();
    // The safe-for-inspection mode shows only part of the vault: a backup of it would push whole ones out.
    bool isInspecting = m_preferenceStore->isSafeForInspectionModeActivated();
    // Runs automatically only for a due, scheduled backup, in the app itself, with the vault
    // unlocked, a live key source and inspection mode off. A `BackupDue` status with interval
    // `never` is never acted on here.
    if (due && due->interval != Settings::AutoBackup::Interval::never && isUnlocked && keySource && !isInspecting && !m_appExecutionContext.isExtension()) {
        log().info("An automatic backup is due");
        performBackup();
    }
}

void BackupStore::performOrCancelBackup()
{
    // A second request during a run cancels it. `writeBackup` notices at its next cancellation
    // check.
    if (const auto* running = m_status.as<Status::InProgress>()) {
        running->progress->cancel();
        return;
    }
    performBackup();
}

void BackupStore::performBackup()
{
    // Keeps the last backup date from a freshly determined status, so the `Failed` status still
    // shows it.
    auto fail = [&](const Foundation::Error& error) {
        auto status = determinedStatus();
        std::optional<Foundation::Date> last;
        if (const auto* upToDate = status.as<Status::UpToDate>())
            last = upToDate->lastBackupAt;
        else if (const auto* due = status.as<Status::BackupDue>())
            last = due->lastBackupAt;
        setStatus(Status::Failed {error.clone(), last});
    };
    std::optional<Foundation::URL> folder;
    try {
        folder = m_preferenceStore->backupFolder();
    } catch (const Foundation::Error& error) {
        return setStatus(Status::FailedToDetermineStatus {error.clone()});
    }
    if (!folder)
        return fail(BackupStoreError::noBackupFolder());
    auto keySource = m_keySource.lock();
    auto material = keySource ? keySource->backupKeyMaterial() : std::nullopt;
    if (!material || !m_recordStore->cryptor()->isUnlocked())
        return fail(BackupStoreError::vaultLocked());
    // The backup key is taken now, on this thread, while the vault is known to be unlocked, and is
    // handed to the worker.
    auto backupKey = std::make_shared<Cryptor::Key>(m_recordStore->cryptor()->backupKey());

    auto progress = Foundation::make<Foundation::Progress>(0);
    setStatus(Status::InProgress {progress});
    auto name = backupName(Foundation::Date::now());
    auto destination = folder->appendingPathComponent(Foundation::String(name + "." + fileExtension), false);
    // Never overwrites an existing file: a taken "name.ext" becomes "name 2.ext", then "name
    // 3.ext", and so on.
    for (int attempt = 2; fs::exists(destination.path().utf8()); ++attempt)
        destination = folder->appendingPathComponent(Foundation::String(name + " " + std::to_string(attempt) + "." + fileExtension), false);
    auto folderPath = folder->path();
    std::weak_ptr<BackupStore> weak = sharedSelf(this);
    // `self` keeps the store alive while the file is written. The main-queue completion holds only
    // `weak`, so a store released meanwhile just drops the result.
    auto self = sharedSelf(this);
    Foundation::DispatchQueue::global(Foundation::DispatchQoS::QoSClass::utility)->async([self, weak, destination, material = *material, backupKey, progress, folderPath] {
        Foundation::ErrorPtr error;
        bool wasCancelled = false;
        try {
            self->writeBackup(destination, material, *backupKey, *progress);
        } catch (const BackupStoreError& caught) {
            // A cancellation is remembered separately so that it is logged and is not stored as a
            // failure.
            wasCancelled = caught.is<BackupStoreError::Cancelled>();
            error = caught.clone();
        } catch (const Foundation::NSError& caught) {
            error = folderError(fs::path(folderPath.utf8()), caught);
        } catch (const Foundation::Error& caught) {
            error = caught.clone();
        }
        Foundation::DispatchQueue::main()->async([weak, error, wasCancelled, folderPath] {
            auto store = weak.lock();
            if (!store)
                return;
            // Clears `InProgress` before the status is recomputed from disk.
            store->m_status = Status::NotDetermined {};
            if (wasCancelled) {
                log().info("The backup was cancelled");
            } else if (error) {
                log().error("The backup failed: %{public}@", error->description());
                store->m_lastFailure = error;
                store->m_lastFailedFolder = folderPath;
            } else {
                log().notice("A backup was made");
                store->m_lastFailure.reset();
                store->m_lastFailedFolder.reset();
                // Pruning happens only after a successful backup, so a failed or cancelled run
                // never deletes older backups.
                store->deleteBackupsBeyondRetention();
            }
            store->setStatus(store->determinedStatus());
        });
    });
}

void BackupStore::writeBackup(const Foundation::URL& destination, const KeyMaterial& material, const Cryptor::Key& backupKey,
                              Foundation::Progress& progress) const
{
    // Cancellation surfaces as `BackupStoreError::cancelled`, which the worker in `performBackup`
    // does not record as a failure.
    auto checkCancellation = [&] {
        if (progress.isCancelled())
            throw BackupStoreError::cancelled();
    };
    std::vector<Foundation::String> unreadable;
    // `unreadable` collects the names of attachments that could not be read. They are reported
    // only after the file is committed.
    auto attachments = m_recordStore->allAttachments(&unreadable);
    BackupFile::Header header {Foundation::Date::now(), material.keyDerivation, material.wrappedVaultKey, material.createdAt,
                               material.masterPasswordChangedAt};
    BackupFile::Writer writer(destination, header, backupKey);

    // The items are read a batch at a time, each let go of once in the text: a large vault's items and
    // their text are never held whole at once.
    std::string json;
    VaultDocument::beginJSON(json);
    std::int64_t done = 0;
    m_recordStore->readEntries(
        true, [&](std::size_t count) { progress.setTotalUnitCount(static_cast<std::int64_t>(count + attachments.size()) + 1); },
        [&](std::vector<Entry>& batch) {
            for (const auto& entry : batch) {
                VaultDocument::appendJSONItem(json, entry, done == 0);
                // The cancellation check and the progress report happen every 256 entries, at 256,
                // 512 and so on.
                if ((++done & 0xff) == 0) {
                    checkCancellation();
                    progress.setCompletedUnitCount(done);
                }
            }
        });
    VaultDocument::endJSON(json, attachments);
    BackupContent::appendItems(writer, json);
    // Overwrites the serialized text with zeros before the string is released, so the plain items
    // do not stay in freed memory.
    std::fill(json.begin(), json.end(), '\0');

    // Attachments travel as they are stored, sealed under the vault key the backup carries.
    auto folderName = Foundation::String("BackupStore." + Foundation::UUID().uuidString().utf8());
    try {
        for (const auto& attachment : attachments) {
            checkCancellation();
            auto sealed = m_attachmentDataStore->encryptedFileURL(attachment.id, folderName);
            // An attachment with no sealed file is skipped without failing the backup.
            if (!sealed)
                continue;
            auto data = Foundation::FileIO::readFile(sealed->path().utf8());
            // Each temporary copy is removed as soon as it has been read, so copies do not pile up
            // across attachments.
            fs::remove(sealed->path().utf8());
            BackupContent::appendAttachment(writer, attachment.id, data);
            progress.setCompletedUnitCount(++done);
        }
    } catch (...) {
        // The temporary folder is removed whether the loop finishes or throws. The original
        // exception is then rethrown.
        Foundation::catchError([&] { m_attachmentDataStore->removeTemporaryFolder(folderName); });
        throw;
    }
    Foundation::catchError([&] { m_attachmentDataStore->removeTemporaryFolder(folderName); });
    BackupContent::appendEnd(writer);
    // The last chance to cancel. After `commit` the backup file is complete.
    checkCancellation();
    writer.commit();
    progress.setCompletedUnitCount(progress.totalUnitCount());
    // The backup holds everything else; what it lacks is a failure the status names.
    if (!unreadable.empty()) {
        std::string names;
        for (const auto& each : unreadable)
            names += (names.empty() ? "" : "; ") + each.utf8();
        // Thrown after the commit, so the backup file remains, but the run is recorded as failed:
        // no pruning, and the status names what is missing.
        throw Basalwork::GeneralError::failedWithMessage(Foundation::String("The backup was made without what cannot be opened. " + names));
    }
}

void BackupStore::deleteBackupsBeyondRetention() const
{
    auto keep = retainedCount(m_preferenceStore->autoBackupAutoDelete());
    if (!keep)
        return;
    auto files = backupFiles();
    // Written as `i + keep < size` so that fewer files than `keep` never underflows. For example,
    // keep 5 and 8 files delete indices 0 to 2, the three oldest. Removal errors are ignored.
    for (std::size_t i = 0; i + *keep < files.size(); ++i) {
        std::error_code ignored;
        fs::remove(files[i].path().utf8(), ignored);
    }
}

// MARK: - Restoring

BackupStore::Content BackupStore::readContent(const Foundation::URL& fileURL, const Foundation::String& password, const Foundation::URL* stagingFolder) const
{
    // The header is read first, because its key derivation and wrapped key are needed before
    // anything sealed can be opened.
    auto header = BackupFile::readHeader(fileURL);
    Content content;
    content.keyMaterial = {header.keyDerivation, header.wrappedVaultKey, header.masterPasswordCreatedAt, header.masterPasswordChangedAt};
    try {
        auto passwordKey = Cryptor::deriveKey(password, header.keyDerivation);
        content.vaultKey = std::make_unique<Cryptor::Key>(Cryptor::unwrapVaultKey(header.wrappedVaultKey, passwordKey));
    } catch (const CryptorError& error) {
        // A failed authentication while unwrapping means the password does not match. Other
        // cryptor errors pass through unchanged.
        if (error.is<CryptorError::AuthenticationFailed>())
            throw BackupStoreError::wrongPassword();
        throw;
    }
    // The content is sealed under the backup key derived from the unwrapped vault key, not under
    // the password key.
    auto read = BackupContent::read(fileURL, Cryptor::backupKey(*content.vaultKey), stagingFolder);
    content.entries = std::move(read.entries);
    content.attachments = std::move(read.attachments);
    content.stagedAttachmentIDs = std::move(read.stagedAttachmentIDs);
    return content;
}

void BackupStore::readBackup(const Foundation::URL& fileURL, const Foundation::String& password, Basalwork::ResultHandler<RestoreOutcome> resultHandler)
{
    restore(fileURL, password, false, std::move(resultHandler));
}

void BackupStore::restoreBackup(const Foundation::URL& fileURL, const Foundation::String& password,
                                Basalwork::ResultHandler<RestoreOutcome> resultHandler)
{
    restore(fileURL, password, true, std::move(resultHandler));
}

void BackupStore::restore(const Foundation::URL& fileURL, const Foundation::String& password, bool replacing,
                          Basalwork::ResultHandler<RestoreOutcome> resultHandler)
{
    auto self = sharedSelf(this);
    Foundation::DispatchQueue::global(Foundation::DispatchQoS::QoSClass::userInitiated)->async([self, fileURL, password, replacing, resultHandler] {
        auto staging = self->m_fileManager->temporaryDirectory().appendingPathComponent(
            Foundation::String("BackupStore.restore." + Foundation::UUID().uuidString().utf8()), true);
        auto removeStaging = [staging] {
            std::error_code ignored;
            fs::remove_all(staging.path().utf8(), ignored);
        };
        std::shared_ptr<Content> content;
        try {
            // The staging folder is owner-only (0700). It is created even when only reading, and
            // is removed on every path.
            if (::mkdir(staging.path().c_str(), 0700) != 0)
                throw Foundation::CocoaError::fileError(errno, staging.path().utf8(), Foundation::CocoaError::Access::writing);
            content = std::make_shared<Content>(self->readContent(fileURL, password, replacing ? &staging : nullptr));
        } catch (const Foundation::Error& error) {
            removeStaging();
            log().error("A backup could not be read: %{public}@", error.description());
            return resultHandler.invokeAsynchronously(RestoreOutcome::Failed {error.clone()});
        }
        // Reading only: the backup has decrypted and parsed. The entry count is reported and the
        // vault is left untouched.
        if (!replacing) {
            removeStaging();
            return resultHandler.invokeAsynchronously(RestoreOutcome::Restored {static_cast<std::int64_t>(content->entries.size())});
        }
        // Everything was read and checked; the vault changes only now, on the main thread.
        Foundation::DispatchQueue::main()->async([self, content, staging, removeStaging, resultHandler] {
            auto cryptor = self->m_recordStore->cryptor();
            auto keySource = self->m_keySource.lock();
            auto previous = keySource ? keySource->backupKeyMaterial() : std::nullopt;
            try {
                if (!keySource)
                    throw BackupStoreError::vaultLocked();
                // Items are sealed under the restored vault key.
                cryptor->unlock(content->vaultKey->copy());
                // Key material is installed before the records are replaced. If the replacement
                // throws, the previous material, if any, is put back.
                keySource->restoreBackupKeyMaterial(content->keyMaterial);
                try {
                    self->m_recordStore->replaceAllRecords(content->entries, content->attachments);
                } catch (...) {
                    if (previous)
                        keySource->restoreBackupKeyMaterial(*previous);
                    throw;
                }
                // Attachment data is cleared and refilled from the staging folder only after the
                // records were replaced.
                self->m_attachmentDataStore->deleteAllData();
                for (const auto& id : content->stagedAttachmentIDs)
                    self->m_attachmentDataStore->storeEncryptedFile(staging.appendingPathComponent(id, false), id);
                // The vault ends locked whether the restore succeeds or fails.
                cryptor->lock();
            } catch (const Foundation::Error& error) {
                cryptor->lock();
                removeStaging();
                log().error("A backup could not be restored: %{public}@", error.description());
                return resultHandler.invokeAsynchronously(RestoreOutcome::Failed {error.clone()});
            }
            removeStaging();
            log().notice("A backup was restored");
            resultHandler.invokeAsynchronously(RestoreOutcome::Restored {static_cast<std::int64_t>(content->entries.size())});
        });
    });
}

} // namespace Shared
