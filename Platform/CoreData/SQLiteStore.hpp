#pragma once

#include "Platform/CoreData/NSManagedObjectID.hpp"
#include "Platform/CoreData/NSPersistentHistoryResult.hpp"
#include "Platform/CoreData/SQLFragment.hpp"
#include "Platform/CoreData/Value.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace CoreData {

class NSEntityDescription;
class NSManagedObjectModel;

// One connection to an SQLite store: one table per entity, one column per stored property (see
// docs/ARCHITECTURE.md). Every call takes the connection's lock, which callers may also hold across calls.
// Failures throw NSErrors of CoreDataError's codes.
class SQLiteStore {
public:
    struct Query {
        SQLFragment where {"1", {}};
        std::string orderBy;
        std::int64_t limit = 0;
        std::int64_t offset = 0;
    };
    struct Row {
        std::int64_t primaryKey;
        std::vector<Value> values;
    };

    // Nothing for `path` opens a store in memory. A store that tracks its history records every change
    // to its rows, by any process (see SQLiteStore.History.cpp). With `checksPagesInBackground`, an
    // opening that needs a check of every page (see `neededCheck`) returns once the header and schema
    // are checked, and runs that check on a thread of its own: until it passes, every use of the store
    // waits for it, and once it found damage, every use throws fileReadCorruptFile as the opening would.
    SQLiteStore(const NSManagedObjectModel& model, const std::optional<std::string>& path, double timeout, bool tracksHistory = false,
                bool checksPagesInBackground = false);
    ~SQLiteStore();
    SQLiteStore(const SQLiteStore&) = delete;
    SQLiteStore& operator=(const SQLiteStore&) = delete;

    const Foundation::String& identifier() const { return m_identifier; }
    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(m_mutex); }

    // With `columns`, only the stored properties at those indices, in that order.
    std::vector<Row> fetchRows(const NSEntityDescription& entity, const Query& query, const std::vector<std::size_t>& columns = {});
    // The same, handed to `body` in batches of up to `batchSize` rows as they are read (under the lock),
    // each row's values with room for `spareValues` more that the caller appends.
    void fetchRows(const NSEntityDescription& entity, const Query& query, const std::vector<std::size_t>& columns, std::size_t batchSize,
                   const std::function<void(std::vector<Row>)>& body, std::size_t spareValues = 0);
    // The same read by several connections at once, each over its own range of primary keys: `body` is
    // called from several threads at once, each range's rows in order. Each range reads the store as it
    // was when that range began, so what another process saves meanwhile may show in some and not others.
    // A store in memory, a connection inside a transaction (whose writes the others cannot see yet), a
    // query ordered by more than the key or limited, and a small table are read as `fetchRows` reads them.
    void fetchRowsConcurrently(const NSEntityDescription& entity, const Query& query, const std::vector<std::size_t>& columns,
                               std::size_t batchSize, const std::function<void(std::vector<Row>)>& body, std::size_t spareValues = 0);
    std::vector<std::int64_t> fetchPrimaryKeys(const NSEntityDescription& entity, const Query& query);
    std::int64_t count(const NSEntityDescription& entity, const SQLFragment& where);
    std::vector<Row> rows(const NSEntityDescription& entity, const std::vector<std::int64_t>& primaryKeys);
    // Changes whenever another connection (another process) commits; this connection's own saves and the
    // checkpoints of its own thread leave it as it is.
    std::int64_t changeCountByOthers();

    // A write transaction; it rolls back unless committed. One begun inside another (on the same thread)
    // is part of it: its commit keeps its writes for the outer one to commit or roll back, and without a
    // commit it takes back only its own writes.
    // An outer transaction that does not wait for the disk commits without syncing the log (the one
    // begun first decides): a power cut may then lose it and whatever was committed after it, never
    // anything before it, since the log is read back only up to its first torn page. The next commit
    // that waits syncs the log with every commit before it.
    class Transaction {
    public:
        explicit Transaction(SQLiteStore& store, bool waitsForTheDisk = true);
        ~Transaction();
        void commit();

    private:
        // `joined`: inside an outer transaction that has written nothing yet, so no savepoint is needed to
        // take back its writes alone (see the constructor).
        enum class Kind : std::uint8_t { outer, savepoint, joined };
        void waitForTheDiskAgain() noexcept;
        SQLiteStore& m_store;
        std::unique_lock<std::recursive_mutex> m_lock;
        Kind m_kind;
        bool m_done = false;
        bool m_waitsForTheDisk = true;
    };
    // Inside a transaction. Values hold permanent IDs for relationships.
    std::int64_t insertRow(const NSEntityDescription& entity, const std::vector<Value>& values);
    // False when the row is gone.
    bool updateRow(const NSEntityDescription& entity, std::int64_t primaryKey, const std::vector<std::pair<std::size_t, Value>>& changes);
    void deleteRow(const NSEntityDescription& entity, std::int64_t primaryKey);
    // Deletes what the query matches, following delete rules, in a transaction of its own; answers the IDs
    // of every object it deleted, those of the entity first.
    std::vector<NSManagedObjectID> batchDelete(const NSEntityDescription& entity, const Query& query);
    // VACUUM, then a truncating checkpoint: the file and its log keep nothing that was deleted.
    void compact();

    // Opening checks only what costs the same at any size (the header, the schema) when the file is as
    // this store last left it; a log left behind (an unclean stop) gets SQLite's quick check, and a file
    // changed since by anything else the full check. The full check of every page and index is this,
    // for a time when nobody waits: on a read-only connection of its own, without the store's lock.
    // Damage throws fileReadCorruptFile; from then on this store writes nothing, and the next opening
    // checks the file whole (and so refuses it). Nothing for a store in memory.
    void checkWhole();
    // Waits until the opening's check of every page ended: throws fileReadCorruptFile when it found
    // damage. Returns at once when no such check ran or it passed.
    void awaitOpeningCheck() const;
    // Whether the opening's check of every page still runs.
    bool isOpeningCheckPending() const { return m_openingCheck.load(std::memory_order_acquire) == OpeningCheck::pending; }
    // For tests, which hold an opening's check with it: called on the check's thread before the check.
    static void setOpeningCheckGate(std::function<void()> gate);

    // The process is ending cleanly while the connection stays open: the log is copied into the file and
    // emptied, and the file noted as left whole, so that the next opening needs no check of every page.
    // Does nothing when another process's reader holds the log.
    void noteCleanStop();

    // The history, for a store that tracks it (others throw): the token of the last change saved; the
    // changes after a token, or persistentHistoryTokenExpired once they are forgotten; forgetting them.
    NSPersistentHistoryToken historyToken();
    NSPersistentHistoryResult history(NSPersistentHistoryToken after);
    void deleteHistory(NSPersistentHistoryToken through);

    class Statement;

private:
    struct Fresh { };
    // A new store's schema written into the empty file at `freshPath`, before it is linked into place.
    SQLiteStore(const NSManagedObjectModel& model, const std::string& freshPath, double timeout, Fresh);
    static void createIfMissing(const NSManagedObjectModel& model, const std::string& path, double timeout);
    enum class Check : std::uint8_t { header, quick, whole };
    // Which check the existing file needs before it is opened.
    Check neededCheck() const;
    void checkHeader(bool atRest) const;
    void checkIntegrity(Check check);
    // Runs the check on a read-only connection of its own, without the store's lock, until the store
    // closes: answers what it found ("ok" or the first damage), or nothing when it could not run.
    std::optional<std::string> checkOnOwnConnection(Check check, int& result) const;
    void startOpeningCheck(Check check);
    void endOpeningCheck() noexcept;
    std::string cleanStopPath() const { return m_path + "-clean"; }
    // Stamps the file and notes its size and time beside it; only once the log is empty or gone.
    void noteLeftWhole() noexcept;
    [[noreturn]] void failDamaged(const std::string& found, const std::string& consequence) const;
    void refuseWritesIfDamaged() const;
    Statement prepare(const std::string& sql);
    // The statement's rows (the key, then the columns) handed to `body` in batches.
    static void readRows(Statement& statement, const NSEntityDescription& entity, const std::vector<std::size_t>& columns, std::size_t batchSize,
                         const std::function<void(std::vector<Row>)>& body, std::size_t spareValues);
    void execute(const std::string& sql);
    [[noreturn]] void fail(int resultCode, const std::string& action) const;
    // Answers the check of every page left for later: only with `defersPageCheck`, else `Check::header`.
    Check open(const std::optional<std::string>& path, double timeout, bool checksExisting, bool defersPageCheck = false);
    void fitSchema(const NSManagedObjectModel& model);
    bool fitSchema(const NSManagedObjectModel& model, bool apply);
    bool fitHistory(const NSManagedObjectModel& model, bool apply);
    // `cd_connection()`, which the history's triggers record: this connection's own number.
    void installHistoryFunction();
    std::int64_t historyForgottenThrough();
    void requireHistory() const;
    std::string selectSQL(const NSEntityDescription& entity, const Query& query, bool keysOnly, const std::vector<std::size_t>& columns = {}) const;
    void deleteCascading(const NSEntityDescription& entity, const std::vector<std::int64_t>& primaryKeys,
                         std::vector<NSManagedObjectID>& deleted);

    // A save waits for its log to reach the disk, not for the log's pages to be copied into the file: a
    // thread of the store's own does that over a second connection once a save left many pages.
    static int walWritten(void* store, sqlite3* database, const char* name, int pageCount);
    static int waitWhileBusy(void* store, int attempt);
    void startCheckpoint();
    void stopCheckpointing();
    // Ends checkpointing, finalises every statement and closes the connection; safe on a half-open store.
    void close() noexcept;

    sqlite3* m_database = nullptr;
    double m_busyTimeout = 10;
    std::chrono::steady_clock::time_point m_busySince;
    std::string m_path;
    bool m_tracksHistory = false;
    std::int64_t m_connectionNumber = 0;
    std::mutex m_checkpointMutex;
    std::thread m_checkpointer;
    std::atomic<bool> m_checkpointing {false};
    sqlite3* m_checkpointDatabase = nullptr; // the checkpointing thread's
    Foundation::String m_identifier;
    // Set once opened whole: only then may closing note the file as left whole.
    bool m_notesCleanStop = false;
    std::atomic<bool> m_closing {false};
    enum class OpeningCheck : std::uint8_t { passed, pending, failed };
    std::atomic<OpeningCheck> m_openingCheck {OpeningCheck::passed};
    std::thread m_openingChecker;
    mutable std::condition_variable m_openingCheckEnded;
    std::optional<std::string> m_openingDamage; // guarded by `m_damageMutex`
    mutable std::mutex m_damageMutex;
    std::optional<std::string> m_damage; // what the full check found
    mutable std::recursive_mutex m_mutex;
    // Of the outermost transaction open, when a `Transaction` began it: the rows changed before it began,
    // and whether one inside it has joined it without a savepoint.
    bool m_inTransaction = false;
    std::int64_t m_changesAtBegin = 0;
    bool m_hasJoined = false;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
    // Each entity's INSERT, made once: a save of many new objects runs it once per object.
    std::unordered_map<std::string, std::string> m_insertSQL;
};

} // namespace CoreData
