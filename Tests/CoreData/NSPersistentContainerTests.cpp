#include "Tests/CoreData/StoreFixture.hpp"
#include "Tests/Support/ChildProcess.hpp"
#include "Tests/Support/Files.hpp"
#include "Tests/Support/TemporaryHome.hpp"

#include "Platform/CoreData/BoundPredicate.hpp"
#include "Platform/CoreData/CoreDataError.hpp"
#include "Platform/CoreData/SQLiteStore.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace CoreDataTests;
namespace fs = std::filesystem;

namespace {

class ContainerTest : public testing::Test {
protected:
    TestSupport::TemporaryHome home;
    std::string path = (home.path() / "Stores" / "Items.sqlite").string();

    std::int64_t openingError(const std::string& at, double timeout = 10)
    {
        try {
            makeContainer(at, timeout);
        } catch (const Foundation::Error& error) {
            EXPECT_NE(error.localizedDescription().find(at), std::string::npos) << error.description();
            return error.code();
        }
        return 0;
    }

    void fill(int count)
    {
        auto container = makeContainer(path);
        for (int i = 0; i < count; ++i)
            insertItem(*container->viewContext(), "Item", i)->setValue(Data(std::vector<std::uint8_t>(500, 7)), "payload");
        container->viewContext()->save();
    }

    // `check` reports the damage as the store's corrupt-file error naming the file, after which a save
    // into the store fails the same way.
    template <class Container>
    void expectDamageReportedAndSavesRefused(const std::function<void()>& check, const char* nothingFound, Container& container, int item)
    {
        try {
            check();
            ADD_FAILURE() << nothingFound;
        } catch (const Foundation::Error& error) {
            EXPECT_EQ(error.code(), CoreDataError::fileReadCorruptFile);
            EXPECT_NE(error.localizedDescription().find(path), std::string::npos) << error.description();
        }
        insertItem(*container.viewContext(), "After", item);
        try {
            container.viewContext()->save();
            ADD_FAILURE() << "a save went into a damaged store";
        } catch (const Foundation::Error& error) {
            EXPECT_EQ(error.code(), CoreDataError::fileReadCorruptFile);
        }
    }
};

// Fills a page in the middle of a closed store's file with garbage, keeping the file's size and time, as
// a disk that rots does; answers the file's new content.
std::string rotMiddlePage(const std::string& path)
{
    struct stat before {};
    EXPECT_EQ(::stat(path.c_str(), &before), 0);
    auto text = TestSupport::readText(path);
    const std::size_t pageSize = 4096;
    const std::size_t page = text.size() / pageSize / 2;
    for (std::size_t i = 0; i < pageSize; ++i)
        text[page * pageSize + i] = static_cast<char>(0xA5);
    TestSupport::writeText(path, text);
    timespec times[2] {{0, UTIME_OMIT}, before.st_mtim};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return text;
}

// Other processes of the program, each started afresh. Their first argument is the store's path.
using TestSupport::ChildProcess;
using TestSupport::ProcessLine;
using Arguments = std::vector<std::string>;

// A connection that holds the store's write lock (and, exclusively, every lock) until told; its second
// argument says whether it holds it exclusively.
const bool holdsLock = ChildProcess::define("holdLock", [](ProcessLine& parent, const Arguments& arguments) {
    const bool exclusive = arguments.at(1) == "exclusive";
    sqlite3* database = nullptr;
    if (sqlite3_open(arguments.at(0).c_str(), &database) != SQLITE_OK)
        return 2;
    if (exclusive && sqlite3_exec(database, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 3;
    if (sqlite3_exec(database, "BEGIN EXCLUSIVE; INSERT INTO \"Vault\" (\"name\") VALUES ('held')", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 4;
    parent.tell("L");
    parent.hear();
    sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(database);
    return 0;
});

// Saves one more item and stops with the store still open, as a process the system ends does.
const bool endsWithTheStoreOpen = ChildProcess::define("endWithTheStoreOpen", [](ProcessLine&, const Arguments& arguments) {
    auto container = makeContainer(arguments.at(0));
    insertItem(*container->viewContext(), "Last", 400)->setValue(Data(std::vector<std::uint8_t>(500, 7)), "payload");
    container->viewContext()->save();
    container->persistentStoreCoordinator()->persistentStoreWillStop();
    ::_exit(0);
    return 0;
});

// Writes a row through SQLite and stops without closing the store, leaving its log.
const bool stopsUncleanly = ChildProcess::define("stopAfterAWrite", [](ProcessLine&, const Arguments& arguments) {
    sqlite3* database = nullptr;
    sqlite3_open(arguments.at(0).c_str(), &database);
    int result = sqlite3_exec(database, "INSERT INTO \"Vault\" (\"name\") VALUES ('last')", nullptr, nullptr, nullptr);
    ::_exit(result == SQLITE_OK ? 0 : 1);
    return 1;
});

// Once told, opens the store (making it when there is none) and saves an item numbered by its second
// argument.
const bool makesTheStore = ChildProcess::define("makeTheStore", [](ProcessLine& parent, const Arguments& arguments) {
    parent.hear();
    auto container = makeContainer(arguments.at(0));
    insertItem(*container->viewContext(), "Made", std::stoi(arguments.at(1)));
    container->viewContext()->save();
    return 0;
});

// Opens the store without waiting for locks and, once told, saves an item: answers 7 when the save timed
// out.
const bool writesWhenTold = ChildProcess::define("writeWhenTold", [](ProcessLine& parent, const Arguments& arguments) {
    auto other = makeContainer(arguments.at(0), 0);
    parent.hear();
    insertItem(*other->viewContext(), "Elsewhere");
    try {
        other->viewContext()->save();
    } catch (const Foundation::Error& error) {
        return error.code() == CoreDataError::persistentStoreTimeout ? 7 : 1;
    }
    return 0;
});

// Saves pairs of items, as many as its second argument says, telling once the store is open.
const bool writesPairs = ChildProcess::define("writePairs", [](ProcessLine& parent, const Arguments& arguments) {
    auto container = makeContainer(arguments.at(0));
    auto& context = *container->viewContext();
    parent.tell("S");
    for (int i = 0; i < std::stoi(arguments.at(1)); ++i) {
        // Each save writes a pair: a reader must never see one without the other.
        insertItem(context, "Child", i);
        insertItem(context, "Child", i);
        context.save();
    }
    return 0;
});

} // namespace

TEST_F(ContainerTest, AFileStoreKeepsItsObjectsForItsOwnerOnly)
{
    fill(3);
    auto container = makeContainer(path);
    EXPECT_EQ(container->viewContext()->count(itemsWhere(std::nullopt)), 3);
    for (const auto& file : {path, path + "-wal", path + "-shm"})
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << file;
    EXPECT_EQ(container->persistentStoreCoordinator()->persistentStores().front()->identifier().count(), 36);
}

TEST_F(ContainerTest, TheDefaultStoreLivesInApplicationSupportAndInMemoryStoresAreApart)
{
    auto container = Foundation::make<NSPersistentContainer>("Records", makeModel());
    container->loadPersistentStores([](const auto&, Foundation::ErrorPtr error) { EXPECT_EQ(error, nullptr); });
    insertItem(*container->viewContext(), "Bank");
    container->viewContext()->save();
    EXPECT_TRUE(fs::exists(container->persistentStoreDescriptions().front().url()->path().utf8()));
    EXPECT_EQ(container->persistentStoreDescriptions().front().url()->lastPathComponent(), "Records.sqlite");

    auto first = makeContainer(":memory:");
    insertItem(*first->viewContext(), "Bank");
    first->viewContext()->save();
    EXPECT_EQ(makeContainer(":memory:")->viewContext()->count(itemsWhere(std::nullopt)), 0);
}

TEST_F(ContainerTest, ARefreshShowsWhatAnotherConnectionSaved)
{
    fill(2);
    auto reader = makeContainer(path);
    auto items = reader->viewContext()->fetch(itemsWhere(std::nullopt, {NSSortDescriptor("count")}));
    {
        auto writer = makeContainer(path);
        auto written = writer->viewContext()->fetch(itemsWhere(std::nullopt, {NSSortDescriptor("count")}));
        written[0]->setTitle("Renamed");
        writer->viewContext()->delete_(written[1]);
        writer->viewContext()->save();
    }
    EXPECT_EQ(items[0]->title(), "Item");
    reader->viewContext()->refreshAllObjects();
    EXPECT_EQ(items[0]->title(), "Renamed");
    EXPECT_TRUE(items[1]->isDeleted());
}

TEST_F(ContainerTest, ALargeSaveIsCopiedIntoTheFileWhileSavesGoOn)
{
    // Over a thousand pages of log: the copy into the file runs beside what follows.
    {
        auto container = makeContainer(path);
        auto context = container->viewContext();
        for (int i = 0; i < 600; ++i)
            insertItem(*context, "Large", i)->setValue(Data(std::vector<std::uint8_t>(8000, 7)), "payload");
        context->save();
        for (int round = 0; round < 3; ++round) {
            insertItem(*context, "Small", round);
            context->save();
            EXPECT_EQ(context->count(itemsWhere(std::nullopt)), 601 + round);
        }
        EXPECT_EQ(makeContainer(path)->viewContext()->count(itemsWhere(std::nullopt)), 603);
    }
    // The file alone holds everything once the store is closed.
    auto copy = (home.path() / "Stores" / "Copy.sqlite").string();
    fs::copy_file(path, copy);
    EXPECT_EQ(makeContainer(copy)->viewContext()->count(itemsWhere(key("title") == "Large")), 600);
}

TEST_F(ContainerTest, OpeningFitsTheStoreToAGrownModel)
{
    fill(2);
    auto model = makeModel();
    auto tag = Foundation::make<NSEntityDescription>("Tag");
    tag->addAttribute({"name", NSAttributeType::string, false});
    auto item = model->entity("Item");
    item->addAttribute({"isArchived", NSAttributeType::boolean, false, false, true});
    item->addAttribute({"archivedAt", NSAttributeType::date});
    auto entities = model->entities();
    entities.push_back(tag);
    model->setEntities(entities);

    auto coordinator = Foundation::make<NSPersistentStoreCoordinator>(model);
    coordinator->addPersistentStore(NSPersistentStoreDescription(Foundation::URL::fileURLWithPath(path)));
    auto context = Foundation::make<NSManagedObjectContext>(NSManagedObjectContext::ConcurrencyType::mainQueueConcurrencyType);
    context->setPersistentStoreCoordinator(coordinator);
    auto items = context->fetch(itemsWhere(key("isArchived") == false));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->value<Date>("archivedAt"), std::nullopt);
    context->insertNewObject("Tag")->setValue(String("work"), "name");
    context->save();
}

// The few items above a mark among many: a partial index holds those alone, an existing store gains it
// when it opens, and a fetch whose predicate has the index's condition among others reads only them.
TEST_F(ContainerTest, APartialIndexHoldsOnlyWhatItsConditionMatchesAndAFetchThatImpliesItUsesIt)
{
    fill(50);
    const auto condition = key("count") > key("score");
    auto model = makeModel();
    NSFetchIndexDescription aboveScore(String("aboveScore"), {String("isFavorite")});
    aboveScore.setPartialIndexPredicate(condition);
    model->entity("Item")->addIndex(aboveScore);
    auto coordinator = Foundation::make<NSPersistentStoreCoordinator>(model);
    coordinator->addPersistentStore(NSPersistentStoreDescription(Foundation::URL::fileURLWithPath(path)));
    auto context = Foundation::make<NSManagedObjectContext>(NSManagedObjectContext::ConcurrencyType::mainQueueConcurrencyType);
    context->setPersistentStoreCoordinator(coordinator);

    const auto fetched = condition && key("isFavorite") == false;
    auto counts = [&] {
        std::vector<std::int64_t> found;
        for (const auto& item : context->fetch(itemsWhere(fetched, {NSSortDescriptor("count")})))
            found.push_back(item->value<std::int64_t>("count").value_or(-1));
        return found;
    };
    // No score is set: a missing value is never below another, as in memory.
    EXPECT_EQ(counts(), std::vector<std::int64_t> {});
    auto items = context->fetch(itemsWhere(std::nullopt, {NSSortDescriptor("count")}));
    for (auto& item : items)
        item->setValue(item->value<std::int64_t>("count").value_or(0) % 10 == 3 ? 1.5 : 100.0, "score");
    items[43]->setValue(true, "isFavorite");
    context->save();
    EXPECT_EQ(counts(), (std::vector<std::int64_t> {3, 13, 23, 33}));
    items[13]->setValue(13.0, "score");
    items[44]->setValue(-1.0, "score");
    context->save();
    EXPECT_EQ(counts(), (std::vector<std::int64_t> {3, 23, 33, 44}));

    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto text = [&](const std::string& sql, int column) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(database) << "\n" << sql;
        std::string rows;
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            rows += reinterpret_cast<const char*>(sqlite3_column_text(statement, column)) + std::string("\n");
        sqlite3_finalize(statement);
        return rows;
    };
    EXPECT_NE(text("SELECT sql FROM sqlite_master WHERE name = '_index_Item_aboveScore'", 0).find(" WHERE "), std::string::npos);
    // The plan of the fetch's own condition, its value written in.
    auto where = BoundPredicate(fetched, *model->entity("Item")).sql().text;
    where.replace(where.find('?'), 1, "0");
    EXPECT_NE(text("EXPLAIN QUERY PLAN SELECT \"_pk\" FROM \"Item\" WHERE " + where, 3).find("_index_Item_aboveScore"), std::string::npos);
    sqlite3_close(database);
}

TEST_F(ContainerTest, AStoreTheModelDoesNotFitIsRefusedUntouched)
{
    fill(1);
    auto before = TestSupport::readText(path);
    auto requiredWithoutDefault = makeModel();
    requiredWithoutDefault->entity("Item")->addAttribute({"kind", NSAttributeType::string, false});
    auto otherType = Foundation::make<NSEntityDescription>("Item");
    otherType->addAttribute({"count", NSAttributeType::string});
    auto otherTypeModel = Foundation::make<NSManagedObjectModel>();
    otherTypeModel->setEntities({otherType});
    for (const auto& [model, named] : {std::pair {requiredWithoutDefault, "Item.kind"}, std::pair {otherTypeModel, "Item.count"}}) {
        auto coordinator = Foundation::make<NSPersistentStoreCoordinator>(model);
        try {
            coordinator->addPersistentStore(NSPersistentStoreDescription(Foundation::URL::fileURLWithPath(path)));
            ADD_FAILURE() << named;
        } catch (const Foundation::Error& error) {
            EXPECT_EQ(error.code(), CoreDataError::persistentStoreIncompatibleSchema);
            EXPECT_NE(error.localizedDescription().find(named), std::string::npos) << error.localizedDescription();
        }
        EXPECT_EQ(TestSupport::readText(path), before);
    }

    sqlite3* database = nullptr;
    sqlite3_open(path.c_str(), &database);
    sqlite3_exec(database, "UPDATE \"_metadata\" SET \"value\" = '2' WHERE \"key\" = 'version'", nullptr, nullptr, nullptr);
    sqlite3_close(database);
    EXPECT_EQ(openingError(path), CoreDataError::persistentStoreIncompatibleVersionHash);
}

TEST_F(ContainerTest, DamagedTruncatedAndForeignFilesAreRefusedAndLeftAsTheyWere)
{
    fill(400);
    auto whole = TestSupport::readText(path);
    ASSERT_GT(whole.size(), 100000u);
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");

    TestSupport::writeText(path, whole.substr(0, whole.size() / 2));
    EXPECT_EQ(openingError(path), CoreDataError::fileReadCorruptFile);
    EXPECT_EQ(TestSupport::readText(path), whole.substr(0, whole.size() / 2));

    std::string damaged = whole;
    for (std::size_t i = 0; i < 4096; ++i)
        damaged[4096 + i] = static_cast<char>(0xA5);
    TestSupport::writeText(path, damaged);
    EXPECT_EQ(openingError(path), CoreDataError::fileReadCorruptFile);
    EXPECT_EQ(TestSupport::readText(path), damaged);

    TestSupport::writeText(path, "Title,Password\nBank,secret\n");
    EXPECT_EQ(openingError(path), CoreDataError::fileReadCorruptFile);
    EXPECT_EQ(TestSupport::readText(path), "Title,Password\nBank,secret\n");

    // An emptied file, and a database of some other program, are not new stores to be filled.
    TestSupport::writeText(path, "");
    EXPECT_EQ(openingError(path), CoreDataError::fileReadCorruptFile);
    EXPECT_EQ(fs::file_size(path), 0u);
    fs::remove(path);
    sqlite3* database = nullptr;
    sqlite3_open(path.c_str(), &database);
    sqlite3_exec(database, "CREATE TABLE \"Accounts\" (\"name\" TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(database);
    auto foreign = TestSupport::readText(path);
    EXPECT_EQ(openingError(path), CoreDataError::fileReadCorruptFile);
    EXPECT_EQ(TestSupport::readText(path), foreign);
}

// A flipped byte in an index leaves every page readable, but the item it indexes would be found by a scan
// of the table and missed by a lookup: the store's check on opening finds it.
TEST_F(ContainerTest, AFlippedByteInAnIndexIsFoundWhenTheStoreOpens)
{
    fill(5);
    ASSERT_FALSE(fs::exists(path + "-wal"));
    sqlite3* database = nullptr;
    sqlite3_open(path.c_str(), &database);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, "SELECT rootpage FROM sqlite_master WHERE name = '_index_Item_title'", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    auto page = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(database, "PRAGMA page_size", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    auto pageSize = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(database);

    // The last byte of the index's only page is the row number of the first item's entry.
    auto text = TestSupport::readText(path);
    text[static_cast<std::size_t>(page * pageSize - 1)] ^= 0x40;
    TestSupport::writeText(path, text);
    EXPECT_EQ(openingError(path), CoreDataError::fileReadCorruptFile);
    EXPECT_EQ(TestSupport::readText(path), text);
}

// A store left whole, closed or with its process ending cleanly, opens without reading its pages: what rots
// on the disk meanwhile is found by the full check that runs later, after which nothing is written into
// the store, and the next opening checks it whole and refuses it.
TEST_F(ContainerTest, AStoreLeftWholeOpensWithoutACheckOfEveryPageAndTheFullCheckFindsWhatRotted)
{
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "ended with the store open");
        fs::remove_all(fs::path(path).parent_path());
        fill(400);
        if (!closed) {
            ChildProcess ending("endWithTheStoreOpen", {path});
            ASSERT_EQ(ending.finish(), 0);
            ASSERT_TRUE(fs::exists(path + "-wal"));
            EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
        }
        const int count = closed ? 400 : 401;
        auto rotted = rotMiddlePage(path);

        auto container = makeContainer(path);
        auto coordinator = container->persistentStoreCoordinator();
        expectDamageReportedAndSavesRefused([&] { coordinator->checkPersistentStoreWhole(); }, "the full check found nothing", *container, count);
        container.reset();
        coordinator.reset();
        EXPECT_TRUE(TestSupport::readText(path) == rotted) << "the file was changed";
        EXPECT_EQ(openingError(path), CoreDataError::fileReadCorruptFile);
        EXPECT_TRUE(TestSupport::readText(path) == rotted) << "the file was changed";
    }
}

// A process that stopped without ending cleanly leaves its log: the next opening runs SQLite's quick
// check of every page, which finds a page torn meanwhile; with nothing torn, the store opens with every
// save the log kept.
TEST_F(ContainerTest, AnUncleanStopIsFollowedByACheckOfEveryPage)
{
    for (bool torn : {false, true}) {
        SCOPED_TRACE(torn ? "a page torn" : "nothing torn");
        fs::remove_all(fs::path(path).parent_path());
        fill(400);
        // Its save touches none of the pages in the middle of the file, where the items are.
        ChildProcess crashing("stopAfterAWrite", {path});
        ASSERT_EQ(crashing.finish(), 0);
        ASSERT_TRUE(fs::exists(path + "-wal"));
        ASSERT_GT(fs::file_size(path + "-wal"), 0u);
        if (!torn) {
            EXPECT_EQ(makeContainer(path)->viewContext()->count(NSFetchRequest<>("Vault")), 1);
            continue;
        }
        auto damaged = rotMiddlePage(path);
        EXPECT_EQ(openingError(path), CoreDataError::fileReadCorruptFile);
        EXPECT_TRUE(TestSupport::readText(path) == damaged) << "the file was changed";
    }
}

// The same check, for a store a person waits on: the opening returns at once and the check runs on a
// thread of its own, held here until a use of the store is under way. That use waits for the check: it
// gets what the check allows (the rows, or the damage the opening would have reported), and nothing
// is written into a damaged file, whose log stays for the next opening to refuse it again.
TEST_F(ContainerTest, AnOpeningThatChecksInTheBackgroundReturnsAtOnceAndEveryUseWaitsForTheCheck)
{
    auto openChecking = [&] { return makeContainer(path, 10, true); };
    for (bool torn : {false, true}) {
        SCOPED_TRACE(torn ? "a page torn" : "nothing torn");
        fs::remove_all(fs::path(path).parent_path());
        fill(400);
        ChildProcess crashing("stopAfterAWrite", {path});
        ASSERT_EQ(crashing.finish(), 0);
        ASSERT_GT(fs::file_size(path + "-wal"), 0u);
        const auto damaged = torn ? rotMiddlePage(path) : std::string();

        std::promise<void> asking;
        std::promise<void> released;
        std::atomic<int> gateCalls = 0;
        SQLiteStore::setOpeningCheckGate([&, release = released.get_future().share()] {
            ++gateCalls;
            release.wait();
        });
        auto container = openChecking();
        SQLiteStore::setOpeningCheckGate({});
        auto coordinator = container->persistentStoreCoordinator();
        EXPECT_TRUE(coordinator->isPersistentStoreOpeningCheckPending());

        std::int64_t counted = -1;
        std::int64_t errorCode = 0;
        bool pendingWhenAnswered = true;
        std::thread user([&] {
            asking.set_value();
            try {
                counted = container->newBackgroundContext()->count(NSFetchRequest<>("Vault"));
            } catch (const Foundation::Error& error) {
                errorCode = error.code();
            }
            pendingWhenAnswered = coordinator->isPersistentStoreOpeningCheckPending();
        });
        asking.get_future().wait();
        released.set_value();
        user.join();
        EXPECT_EQ(gateCalls.load(), 1);
        EXPECT_FALSE(pendingWhenAnswered) << "the store was used before its check ended";
        if (!torn) {
            EXPECT_EQ(errorCode, 0);
            EXPECT_EQ(counted, 1);
            insertItem(*container->viewContext(), "After", 401);
            EXPECT_NO_THROW(container->viewContext()->save());
            continue;
        }
        EXPECT_EQ(errorCode, CoreDataError::fileReadCorruptFile);
        expectDamageReportedAndSavesRefused([&] { coordinator->awaitPersistentStoreOpeningCheck(); }, "the check found nothing", *container, 401);
        container.reset();
        coordinator.reset();
        EXPECT_TRUE(TestSupport::readText(path) == damaged) << "the file was changed";
        EXPECT_GT(fs::file_size(path + "-wal"), 0u) << "the unchecked log was folded into the file";
        EXPECT_EQ(openingError(path), CoreDataError::fileReadCorruptFile);
    }
}

TEST_F(ContainerTest, ProcessesMakingANewStoreAtOnceShareOneWholeStore)
{
    for (int round = 0; round < 4; ++round) {
        fs::remove_all(fs::path(path).parent_path());
        std::vector<std::unique_ptr<ChildProcess>> children;
        for (int i = 0; i < 3; ++i)
            children.push_back(std::make_unique<ChildProcess>("makeTheStore", Arguments {path, std::to_string(i)}));
        for (auto& child : children)
            child->tell("G");
        for (auto& child : children)
            EXPECT_EQ(child->finish(), 0);
        EXPECT_EQ(makeContainer(path)->viewContext()->count(itemsWhere(std::nullopt)), 3);
        // Nothing of the making is left beside the store.
        for (const auto& file : fs::directory_iterator(fs::path(path).parent_path()))
            EXPECT_FALSE(file.path().filename().string().starts_with(".")) << file.path();
    }
}

TEST_F(ContainerTest, AWriteTransactionKeepsOtherWritersOutUntilItEnds)
{
    makeContainer(path);
    auto container = makeContainer(path, 0);
    auto& context = *container->viewContext();
    insertItem(context, "Counter", 0);
    context.save();
    ChildProcess writer("writeWhenTold", {path});
    context.performInWriteTransaction([&] {
        auto item = context.fetch(itemsWhere(std::nullopt)).front();
        writer.tell("G");
        EXPECT_EQ(writer.finish(), 7);
        item->setValue(std::int64_t(1), "count");
        context.save();
    });
    EXPECT_EQ(makeContainer(path)->viewContext()->count(itemsWhere(std::nullopt)), 1);

    // What the body saved goes when the body fails.
    EXPECT_THROW(context.performInWriteTransaction([&] {
        insertItem(context, "Rolled back");
        context.save();
        throw std::runtime_error("after the save");
    }),
                 std::runtime_error);
    EXPECT_EQ(makeContainer(path)->viewContext()->count(itemsWhere(std::nullopt)), 1);
}

// A save that fails inside a write transaction takes back what it wrote, and only that: the transaction
// goes on, and what the body saves next is kept, whether the failing save came first or after another.
TEST_F(ContainerTest, ASaveThatFailsInsideAWriteTransactionTakesBackOnlyItsOwnWrites)
{
    auto container = makeContainer(path);
    auto& context = *container->viewContext();
    auto first = insertItem(context, "Deleted elsewhere");
    auto second = insertItem(context, "Deleted elsewhere");
    context.save();
    {
        auto other = makeContainer(path);
        for (const auto& item : other->viewContext()->fetch(itemsWhere(key("title") == "Deleted elsewhere")))
            other->viewContext()->delete_(item);
        other->viewContext()->save();
    }
    context.performInWriteTransaction([&] {
        insertItem(context, "Taken back");
        first->setValue(std::int64_t(5), "count");
        EXPECT_THROW(context.save(), Foundation::Error);
        context.rollback();
        insertItem(context, "Saved after");
        context.save();
        insertItem(context, "Taken back too");
        second->setValue(std::int64_t(6), "count");
        EXPECT_THROW(context.save(), Foundation::Error);
        context.rollback();
    });
    auto reopened = makeContainer(path);
    auto& reader = *reopened->viewContext();
    EXPECT_EQ(reader.count(itemsWhere(key("title") == "Taken back")), 0);
    EXPECT_EQ(reader.count(itemsWhere(key("title") == "Taken back too")), 0);
    EXPECT_EQ(reader.count(itemsWhere(key("title") == "Saved after")), 1);
    EXPECT_EQ(reader.count(itemsWhere(key("title") == "Deleted elsewhere")), 0);
}

// Counts the syncs of every store's log while it lives: SQLite's default file system, its log files'
// sync counted.
class CountedLogSyncs {
public:
    CountedLogSyncs()
    {
        s_real = sqlite3_vfs_find(nullptr);
        s_counting = *s_real;
        s_counting.zName = "counting-log-syncs";
        s_counting.pNext = nullptr;
        s_counting.xOpen = &open;
        s_count = 0;
        sqlite3_vfs_register(&s_counting, 1);
    }
    ~CountedLogSyncs()
    {
        sqlite3_vfs_register(s_real, 1);
        sqlite3_vfs_unregister(&s_counting);
    }
    int count() const { return s_count.load(); }

private:
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        int result = s_real->xOpen(s_real, name, file, flags, outFlags);
        if (result != SQLITE_OK || !file->pMethods || !(flags & SQLITE_OPEN_WAL))
            return result;
        std::lock_guard lock(s_mutex);
        if (!s_realMethods) {
            s_realMethods = file->pMethods;
            s_countingMethods = *file->pMethods;
            s_countingMethods.xSync = [](sqlite3_file* log, int syncFlags) {
                ++s_count;
                return s_realMethods->xSync(log, syncFlags);
            };
        }
        if (file->pMethods == s_realMethods)
            file->pMethods = &s_countingMethods;
        return result;
    }

    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_vfs s_counting {};
    static inline std::mutex s_mutex;
    static inline const sqlite3_io_methods* s_realMethods = nullptr;
    static inline sqlite3_io_methods s_countingMethods {};
    static inline std::atomic<int> s_count {0};
};

TEST_F(ContainerTest, ASaveThatNeedNotWaitForTheDiskSyncsNoLogAndTheNextThatWaitsSyncsItsPredecessorsWithIt)
{
    fill(1);
    CountedLogSyncs syncs;
    auto container = makeContainer(path);
    auto& context = *container->viewContext();
    auto before = syncs.count();
    insertItem(context, "Waited for");
    context.save();
    EXPECT_GE(syncs.count(), before + 1) << "a save waits for its log on the disk unless told";

    context.setSavesWaitForTheDisk(false);
    before = syncs.count();
    insertItem(context, "Not waited for");
    context.save();
    context.performInWriteTransaction([&] {
        insertItem(context, "Not waited for");
        context.save();
    });
    // One that fails takes the store back to waiting all the same.
    auto goneElsewhere = insertItem(context, "Deleted elsewhere");
    context.save();
    {
        auto other = makeContainer(path);
        for (const auto& item : other->viewContext()->fetch(itemsWhere(key("title") == "Deleted elsewhere")))
            other->viewContext()->delete_(item);
        other->viewContext()->save();
    }
    goneElsewhere->setValue(std::int64_t(3), "count");
    EXPECT_THROW(context.save(), Foundation::Error);
    context.rollback();
    // The other connection's own save waited.
    EXPECT_GE(syncs.count(), before + 1);
    before = syncs.count();
    insertItem(context, "Not waited for");
    context.save();
    EXPECT_EQ(syncs.count(), before) << "saves that need not wait sync no log";

    context.setSavesWaitForTheDisk(true);
    insertItem(context, "Waited for");
    context.save();
    EXPECT_GE(syncs.count(), before + 1);
    auto reopened = makeContainer(path);
    EXPECT_EQ(reopened->viewContext()->count(itemsWhere(key("title") == "Not waited for")), 3);
    EXPECT_EQ(reopened->viewContext()->count(itemsWhere(key("title") == "Waited for")), 2);
}

TEST_F(ContainerTest, ASaveInsideAWriteTransactionMayRewriteMoreThanSQLiteKeepsInMemory)
{
    // The second save rewrites about 24 MiB that the transaction wrote before it: what it must be able to
    // roll back alone outgrows any in-memory share of its journal.
    auto container = makeContainer(path);
    auto& context = *container->viewContext();
    std::vector<std::shared_ptr<Item>> items;
    context.performInWriteTransaction([&] {
        for (int i = 0; i < 3000; ++i) {
            items.push_back(insertItem(context, "Large", i));
            items.back()->setValue(Data(std::vector<std::uint8_t>(8000, 7)), "payload");
        }
        context.save();
        for (const auto& item : items)
            item->setValue(Data(std::vector<std::uint8_t>(8000, 9)), "payload");
        context.save();
    });
    auto reopened = makeContainer(path);
    EXPECT_EQ(reopened->viewContext()->count(itemsWhere(key("title") == "Large")), 3000);
    auto one = reopened->viewContext()->fetch(itemsWhere(key("count") == std::int64_t(1234)));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one.front()->value("payload") == Value(Data(std::vector<std::uint8_t>(8000, 9))));
}

TEST_F(ContainerTest, AStoreLockedByAnotherProcessFailsClearlyAndLosesNothing)
{
    fill(1);
    {
        auto container = makeContainer(path, 0);
        auto& context = *container->viewContext();
        ChildProcess writer("holdLock", {path, "shared"});
        ASSERT_EQ(writer.hear(), "L");

        // Readers still read while another process writes.
        EXPECT_EQ(context.count(itemsWhere(std::nullopt)), 1);
        insertItem(context, "Waiting");
        try {
            context.save();
            ADD_FAILURE();
        } catch (const Foundation::Error& error) {
            EXPECT_EQ(error.code(), CoreDataError::persistentStoreTimeout);
            EXPECT_NE(error.localizedDescription().find("locked by another process"), std::string::npos);
        }
        EXPECT_TRUE(context.hasChanges());

        writer.tell("R");
        EXPECT_EQ(writer.finish(), 0);
        context.save();
        EXPECT_EQ(makeContainer(path)->viewContext()->count(itemsWhere(std::nullopt)), 2);
        EXPECT_EQ(makeContainer(path)->viewContext()->count(NSFetchRequest<>("Vault")), 0);
    }

    // A process holding the store exclusively keeps others from even opening it.
    ChildProcess exclusive("holdLock", {path, "exclusive"});
    ASSERT_EQ(exclusive.hear(), "L");
    EXPECT_EQ(openingError(path, 0), CoreDataError::persistentStoreTimeout);
    exclusive.tell("R");
    EXPECT_EQ(exclusive.finish(), 0);
}

TEST_F(ContainerTest, TwoProcessesShareOneStore)
{
    constexpr int childSaves = 150;
    makeContainer(path);
    ChildProcess writer("writePairs", {path, std::to_string(childSaves)});
    ASSERT_EQ(writer.hear(), "S");

    auto container = makeContainer(path);
    auto& context = *container->viewContext();
    auto fromChild = itemsWhere(key("title") == "Child");
    std::int64_t seen = 0;
    int parentSaves = 0;
    while (!writer.hasFinished()) {
        std::int64_t count = context.count(fromChild);
        EXPECT_EQ(count % 2, 0);
        EXPECT_GE(count, seen);
        seen = count;
        if (parentSaves < 20) {
            insertItem(context, "Parent", parentSaves++);
            context.save();
        }
    }
    EXPECT_EQ(writer.finish(), 0);
    EXPECT_EQ(context.count(fromChild), 2 * childSaves);
    EXPECT_EQ(context.count(itemsWhere(key("title") == "Parent")), parentSaves);
}

// A large table read by several connections at once gives the rows one connection reads, each part in
// the order of its keys; inside a write transaction, whose rows the other connections cannot see yet,
// it reads them as one connection does.
TEST_F(ContainerTest, ReadingALargeTableAtOnceGivesWhatOneConnectionReads)
{
    auto container = makeContainer(path);
    auto& context = *container->viewContext();
    auto insert = [&](int from, int to) {
        int next = from;
        std::vector<NSBatchInsertRequest> inserts;
        inserts.emplace_back("Item", [&](NSBatchInsertRequest::Object& object) {
            if (next == to)
                return true;
            object.setValue(UUID(), "uuid");
            object.setValue(String("Row " + std::to_string(next)), "title");
            object.setValue(std::int64_t(next++), "count");
            return false;
        });
        context.save(inserts);
    };
    insert(0, 20000);
    NSBatchDeleteRequest gap(itemsWhere(key("count") >= 5000 && key("count") < 7000));
    context.execute(gap);
    NSFetchRequest<> values("Item");
    values.setPredicate(key("count") != 7);
    values.setPropertiesToFetch({"count", "title", "objectID"});
    auto read = [&] {
        std::mutex mutex;
        std::vector<std::vector<std::vector<Value>>> batches;
        std::set<std::thread::id> threads;
        context.fetchValuesConcurrently(values, 100, [&](std::vector<std::vector<Value>> batch) {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
            batches.push_back(std::move(batch));
        });
        auto keyOf = [](const std::vector<std::vector<Value>>& batch) { return batch.front()[2].as<NSManagedObjectID>()->primaryKey(); };
        std::sort(batches.begin(), batches.end(), [&](const auto& lhs, const auto& rhs) { return keyOf(lhs) < keyOf(rhs); });
        std::vector<std::vector<Value>> rows;
        for (auto& batch : batches)
            std::move(batch.begin(), batch.end(), std::back_inserter(rows));
        return std::pair(rows, threads.size());
    };
    auto [rows, threads] = read();
    EXPECT_EQ(rows.size(), 17999u);
    EXPECT_TRUE(rows == context.fetchValues(values));
    EXPECT_GT(threads, std::thread::hardware_concurrency() > 1 ? 1u : 0u);

    context.performInWriteTransaction([&] {
        insert(20000, 21000);
        auto [inside, unused] = read();
        EXPECT_EQ(inside.size(), 18999u);
        EXPECT_TRUE(inside == context.fetchValues(values));
    });
}
