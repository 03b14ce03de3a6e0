// What a person waits for in the running program, measured from outside it: the real executable over an
// on-disk vault of N items, driven through its scripted display as a person types.
//
//   ProgramBenchmark [--rounds R] [N...]    (1000 10000 100000 1000000 unless told; five rounds unless told)
//   ProgramBenchmark --make-account FOLDER N | --count HOME      (for the end-to-end tests)
//
// For each N, each figure the first of its process (no best-of), the median of five rounds (unless told) of
// fresh processes:
// - launch: the process started to the lock screen drawn, with the home's files in the system's cache
//   and with them evicted from it first;
// - unlock: Return on the lock screen to the list drawn, the key derivation shown apart;
// - search: the first keystroke in the search field to the list redrawn, as the list appears; then, once
//   it has settled, a broad letter (thousands of hits at 100,000 items) and the medians of keystrokes
//   that narrow the list to one item and widen it back;
// - unlock again in the same process after a lock, an item selected (its details are read at the unlock);
// - sync: a second installation on the same container, launched over a container it read before (so its
//   launch reads none of it), unlocks and saves a new item at once; from its save key to the list of the
//   first redrawn with it;
// - quit: the quit key to the process's end; peak memory: the first installation's, unlocked;
// - unlock again in a new process over the container it last read (each measurement's copy of the vault
//   is new to the program, so its first launch reads the whole container while the password is typed);
// - a new installation's first sync whole; another quit half way through it and launched again: the quit,
//   and the second launch's wait for the rest (its lock screen shows once it has every item).
// - the longest turn of the program's main loop (aim: none over 16 ms) while it launched, unlocked, took
//   the sync of one change and the broad letter, as its scripted display reports it.
// From a million items on, the second installation's sync and the new installations' first syncs are left
// out: each copy of such a vault is gigabytes, and a first sync of it takes minutes.
// The items' texts vary in length and hold letters beyond ASCII. The vaults are made with the program's own stores once and kept under build/program-bench/<N>; each
// measurement runs on a fresh copy.
#include "Corvendale/App/AppDelegate.hpp"
#include "Corvendale/Services/Dependencies.hpp"
#include "Corvendale/Services/SyncCoordinator.hpp"

#include "Shared/Crypto/Cryptor.KeyDerivation.hpp"
#include "Shared/Crypto/Cryptor.hpp"
#include "Shared/Model/Entry.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/RecordStore.EditingContext.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Syncwright/CloudKitRemote.hpp"

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/CommandLine.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UUID.hpp"

#include "Benchmarks/RunAgain.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const masterPassword = "bench-master-4812";
const char* const words[] = {"Bank", "Mail", "Forum", "Shop", "Cloud", "Router", "Server", "Travel", "Games", "News", "Health", "School"};
// Neither holds a "g" or a "q", nor sorts before "Games" where a title begins with it.
const char* const foreignWords[] = {"Zürich", "Café crème", "Ελλάδα", "東京都", "Москва", "São Paulo", "Kraków", "Ünïcödé"};
// First in the list; the only item with a "q" anywhere, so that the search's first keystroke finds it alone.
const char* const firstTitle = "Aardvark";
const char* const searchedTitle = "Quokka";
// A broad search: only titles with "Games" hold a "g", a twelfth of the items; the first of them shows
// only once the list is searched.
const char* const broadLetter = "g";
const char* const broadTitle = "Games";

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

[[noreturn]] void fail(const std::string& message)
{
    throw std::runtime_error(message);
}

// --- The program, driven through its scripted display ---------------------------------------------------

class Program {
public:
    Program(const fs::path& home, const fs::path& container)
        : m_home(home)
    {
        int input[2];
        int output[2];
        if (pipe(input) != 0 || pipe(output) != 0)
            fail("no pipes");
        fs::create_directories(home);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            auto log = (home / "program.log").string();
            std::freopen(log.c_str(), "a", stderr);
            close(input[1]);
            close(output[0]);
            std::string homeVariable = "HOME=" + home.string();
            std::string containerVariable = "CORVENDALE_CLOUDKIT_FOLDER=" + container.string();
            std::string path = std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
            char script[] = "CORVENDALE_DISPLAY_SCRIPT=-";
            char* environment[] = {homeVariable.data(), containerVariable.data(), path.data(), script, nullptr};
            char* argv[] = {const_cast<char*>(CORVENDALE_EXECUTABLE), nullptr};
            execve(CORVENDALE_EXECUTABLE, argv, environment);
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        m_in = input[1];
        m_out = output[0];
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_in >= 0)
            close(m_in);
        close(m_out);
    }

    void send(const std::string& lines)
    {
        auto text = lines + "\n";
        if (write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            fail("the program stopped reading its script");
    }

    // The frame as text, once every command sent before has run.
    std::string screen()
    {
        send("screen");
        return nextFrame();
    }

    // Runs the program's loop until the frame shows the text; answers that frame.
    std::string waitFor(const std::string& text, double limitSeconds = 30)
    {
        send("limit " + std::to_string(limitSeconds) + "\nwait " + text + "\nscreen");
        return nextFrame();
    }

    // A click on the first place the frame shows the text: its middle, or `offset` characters into it.
    void click(const std::string& text, std::optional<std::size_t> offset = std::nullopt)
    {
        auto frame = screen();
        std::size_t row = 0;
        for (std::size_t start = 0; start < frame.size(); ++row) {
            auto end = frame.find('\n', start);
            auto line = frame.substr(start, end - start);
            if (auto column = line.find(text); column != std::string::npos) {
                send("click " + std::to_string(columnOf(line, column) + offset.value_or(text.size() / 2)) + " " + std::to_string(row));
                return;
            }
            start = end == std::string::npos ? frame.size() : end + 1;
        }
        fail("nothing shows \"" + text + "\":\n" + frame);
    }

    // A new installation's lock screen shows once its first sync has brought every item.
    void unlock(double limitSeconds = 30)
    {
        waitFor("Is Locked", limitSeconds);
        send(std::string("type ") + masterPassword + "\nkey Return");
    }

    struct Ending {
        double seconds = 0;
        double peakMiB = 0;
    };
    // The longest turn of the program's main loop since the last asked, in seconds.
    double longestTurn()
    {
        send("turns");
        auto frame = nextFrame();
        double milliseconds = -1;
        if (std::sscanf(frame.c_str(), "longest turn %lf ms", &milliseconds) != 1)
            fail("the program told no turn: " + frame);
        return milliseconds / 1000;
    }

    // Quits as a person does (the quit key) and waits for the process to end.
    Ending quit()
    {
        auto start = Clock::now();
        send("key q command");
        close(m_in);
        m_in = -1;
        int status = 0;
        rusage usage {};
        if (wait4(m_pid, &status, 0, &usage) != m_pid)
            fail("the program could not be waited for");
        Ending ending {since(start), static_cast<double>(usage.ru_maxrss) / 1024};
        m_pid = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            fail("the program ended with status " + std::to_string(status) + "; its log is " + (m_home / "program.log").string());
        return ending;
    }

private:
    // Frames are UTF-8: a column is a character, not a byte.
    static std::size_t columnOf(const std::string& line, std::size_t byte)
    {
        std::size_t column = 0;
        for (std::size_t i = 0; i < byte; ++i)
            column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        return column;
    }

    std::string nextFrame()
    {
        std::string frame;
        while (true) {
            auto end = m_buffer.find("\n--\n");
            if (m_buffer.rfind("--\n", 0) == 0)
                end = 0;
            if (end != std::string::npos) {
                frame = m_buffer.substr(0, end == 0 ? 0 : end + 1);
                m_buffer.erase(0, end == 0 ? 3 : end + 4);
                break;
            }
            pollfd source {m_out, POLLIN, 0};
            if (poll(&source, 1, 3600 * 1000) <= 0)
                fail("the program showed nothing for an hour");
            char bytes[65536];
            auto count = read(m_out, bytes, sizeof bytes);
            if (count <= 0)
                fail("the program ended:\n" + m_buffer + "\nits log is " + (m_home / "program.log").string());
            m_buffer.append(bytes, static_cast<std::size_t>(count));
        }
        if (frame.rfind("Never shown: ", 0) == 0)
            fail(frame);
        return frame;
    }

    fs::path m_home;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
};

// --- The program's own stores, in a process of their own -------------------------------------------------

// The program's services over a home, unlocked with the master password.
const Corvendale::Dependencies& unlockedServices(const fs::path& home)
{
    ::setenv("HOME", home.c_str(), 1);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        ::unsetenv(variable);
    // Nobody signed in: these stores never sync; the program does that.
    ::setenv("CORVENDALE_CLOUDKIT_ACCOUNT", "", 1);
    Foundation::Bundle::setMain(Foundation::Bundle::atPath(std::string(CORVENDALE_SOURCE_DIR) + "/Corvendale"));
    Foundation::CommandLine::setArguments({Foundation::String("Corvendale")});
    Corvendale::registerProgramClasses();
    const auto& services = Corvendale::dependencies();
    services.authenticationStore->unlock(Foundation::String(masterPassword));
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!services.recordStore->cryptor()->isUnlocked()) {
        if (Clock::now() > deadline)
            fail("the master password did not unlock the vault");
        Foundation::RunLoop::main()->runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return services;
}

void finish(const Corvendale::Dependencies& services)
{
    services.syncCoordinator->cloudKitRemote()->stop();
    Foundation::RunLoop::main()->runUntilIdle();
}

// Adds the items to the vault of the home, in saves of 5,000.
int fill(const fs::path& home, std::int64_t count)
{
    const auto& services = unlockedServices(home);
    auto& store = *services.recordStore;
    auto vaultID = store.vaultIDForNewEntries();
    auto add = [&](Shared::RecordStore::EditingContext& context, const std::string& title, std::int64_t i) {
        auto id = context.insert(Foundation::UUID().uuidString(), vaultID, i % 5 == 4 ? Shared::Entry::Category::secureNote : Shared::Entry::Category::login,
                                 false);
        using Field = Shared::Entry::SystemField::ID;
        context.setText(Foundation::String(title), Field::title, id);
        context.setText(Foundation::String("user" + std::to_string(i) + "@example.com"), Field::username, id);
        context.setText(Foundation::String("secret-" + std::to_string(i * 7919)), Field::password, id);
        context.setText(Foundation::String("https://" + std::string(words[(i / 12) % 12]) + std::to_string(i) + ".example.com"), Field::website, id);
        // Notes from a line to a few hundred characters.
        std::string notes = "Notes about item " + std::to_string(i);
        for (std::int64_t part = 0; part < (i * 31) % 17; ++part)
            notes += std::string(" ") + foreignWords[(i + part) % 8] + " " + std::to_string(part);
        context.setText(Foundation::String(notes), Field::notes, id);
    };
    // Titles of one word and a number to several words, a third of them with letters beyond ASCII.
    auto titleOf = [&](std::int64_t i) {
        std::string title = std::string(words[i % 12]) + " " + std::to_string((i * 7919) % count);
        if (i % 3 == 1)
            title += std::string(" ") + foreignWords[i % 8];
        for (std::int64_t part = 0; part < i % 4; ++part)
            title += std::string(" ") + foreignWords[(i / 3 + part) % 8];
        return title;
    };
    for (std::int64_t start = 0; start < count; start += 5000) {
        auto context = store.makeEditingContext();
        for (std::int64_t i = start; i < std::min(count, start + 5000); ++i) {
            if (i == 0)
                add(*context, firstTitle, i);
            else if (i == count - 1)
                add(*context, searchedTitle, i);
            else
                add(*context, titleOf(i), i);
        }
        context->save();
    }
    finish(services);
    return 0;
}

// Prints how many items the home's vault holds.
int countItems(const fs::path& home)
{
    const auto& services = unlockedServices(home);
    std::printf("%lld\n", static_cast<long long>(services.recordStore->count(Shared::Entry::Filter::allItems())));
    std::fflush(stdout);
    finish(services);
    return 0;
}

// Runs this program again with the arguments; answers what it printed.
std::string runFresh(std::vector<std::string> arguments)
{
    const auto first = arguments.front();
    arguments.insert(arguments.begin(), "ProgramBenchmark");
    auto run = Benchmarks::runThisProgramAgain(std::move(arguments));
    if (!run.succeeded())
        fail("ProgramBenchmark " + first + " failed");
    return run.text;
}

std::int64_t itemsIn(const fs::path& home)
{
    return std::stoll(runFresh({"--count", home.string()}));
}

// --- Making the vaults ------------------------------------------------------------------------------------

// Launches, unlocks and waits until the vault's sync has ended with every item of the account, quitting
// and launching again while it has not: a sync of many items outlasts one wait.
void syncFully(const fs::path& home, const fs::path& container, std::int64_t items)
{
    // Pushing or fetching a million items on a busy machine takes longer than the fifteen minutes after
    // which an untouched program locks itself, and a lock screen never shows "Synced": each launch waits
    // twelve minutes at most, and the next goes on from where it stopped.
    const double limit = 720;
    for (int launch = 0; launch < 20; ++launch) {
        bool synced = false;
        try {
            Program program(home, container);
            program.unlock(limit);
            program.waitFor(firstTitle, limit);
            program.waitFor("Synced", limit);
            program.quit();
            synced = true;
        } catch (const std::runtime_error& error) {
            std::printf("launch %d of %s ended before its sync did: %.200s\n", launch + 1, home.c_str(), error.what());
            std::fflush(stdout);
        }
        if (synced && itemsIn(home) == items)
            return;
    }
    fail("the vault at " + home.string() + " never held every item");
}

// An account of the items: the first installation made its master password and pushed them all.
void makeAccount(const fs::path& folder, std::int64_t count)
{
    fs::remove_all(folder);
    const auto container = folder / "container";
    {
        Program first(folder / "first", container);
        first.waitFor("Create Master Password");
        first.send(std::string("type ") + masterPassword + "\nkey Tab\ntype " + masterPassword + "\nkey Return");
        for (const char* step : {"AutoFill", "Automatic Backups", "Sync"}) {
            first.waitFor(step);
            first.click("Continue");
        }
        first.waitFor("No Items");
        first.quit();
    }
    runFresh({"--fill", (folder / "first").string(), std::to_string(count)});
    syncFully(folder / "first", container, count);
}

void make(const fs::path& folder, std::int64_t count)
{
    std::printf("making a vault of %lld items under %s\n", static_cast<long long>(count), folder.c_str());
    std::fflush(stdout);
    makeAccount(folder, count);
    // The second installation fetches every item. The first then fetches its own pushes back once, which
    // a person meets once after a large import: the figures are of a vault at rest.
    syncFully(folder / "second", folder / "container", count);
    syncFully(folder / "first", folder / "container", count);
    for (const char* name : {"made", "settled"})
        if (std::FILE* stamp = std::fopen((folder / name).c_str(), "w"))
            std::fclose(stamp);
}

// --- Measuring ----------------------------------------------------------------------------------------------

// A copy keeps each file's time, as a copy of a home put back does: the store tells a file as it left it
// by its size and time.
void copyFresh(const fs::path& from, const fs::path& to, bool whole)
{
    fs::remove_all(to);
    fs::create_directories(to);
    for (const char* part : {"first", "second", "container"}) {
        if (!whole && std::string(part) == "second")
            continue;
        fs::copy(from / part, to / part, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        for (const auto& entry : fs::recursive_directory_iterator(from / part))
            if (entry.is_regular_file() && !entry.is_symlink())
                fs::last_write_time(to / part / fs::relative(entry.path(), from / part), entry.last_write_time());
    }
}

// Vaults made by an earlier version were never left as this one leaves them: one launch and quit, as
// after an update, before they are copied.
void settle(const fs::path& folder)
{
    Program first(folder / "first", folder / "container");
    first.waitFor("Is Locked", 600);
    first.quit();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// On the lock screen: the master password typed, then Return to the list drawn; the longest turn meanwhile.
double timedUnlock(Program& program, double* longestTurn = nullptr)
{
    program.send(std::string("type ") + masterPassword);
    program.screen();
    program.longestTurn();
    auto start = Clock::now();
    program.send("key Return");
    program.waitFor(firstTitle, 120);
    const double took = since(start);
    if (longestTurn)
        *longestTurn = program.longestTurn();
    return took;
}

// Every file under the folder written out and dropped from the system's cache, as after a restart.
void evict(const fs::path& folder)
{
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        int descriptor = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        ::fdatasync(descriptor);
        ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        ::close(descriptor);
    }
}

// The process started to its lock screen drawn; the longest turn meanwhile.
double timedLaunch(const fs::path& home, const fs::path& container, std::unique_ptr<Program>& program, double* longestTurn = nullptr)
{
    auto start = Clock::now();
    program = std::make_unique<Program>(home, container);
    program->waitFor("Is Locked");
    const double took = since(start);
    if (longestTurn)
        *longestTurn = program->longestTurn();
    return took;
}

struct Figures {
    double launchEvicted = 0, launch = 0, unlock = 0, search = 0, broadSearch = 0, narrowing = 0, widening = 0, unlockAgain = 0, sync = 0,
           quit = 0, peakMiB = 0, unlockAtRest = 0, wholeSync = 0, quitDuringSync = 0, resumedSync = 0, launchTurn = 0, unlockTurn = 0, syncTurn = 0,
           searchTurn = 0, peakAtRestMiB = 0;
    bool whole = true;
    bool wasSyncing = false;
    std::int64_t resumedItems = 0;
};

Figures measure(const fs::path& folder, std::int64_t count)
{
    Figures figures;
    figures.whole = count < 1000000;
    const auto run = folder.parent_path() / ("run-" + std::to_string(count));
    copyFresh(folder, run, figures.whole);
    const auto container = run / "container";
    // The second installation read this copy of the container before, as a person's other machine has:
    // its launch then reads none of it, as a launch over an unchanged container does. (A copy is new to
    // an installation: the files are not those it read.)
    if (figures.whole) {
        Program second(run / "second", container);
        second.unlock();
        second.waitFor(firstTitle, 120);
        second.waitFor("Synced", 120);
        second.quit();
    }

    {
        std::unique_ptr<Program> cold;
        evict(run / "first");
        figures.launchEvicted = timedLaunch(run / "first", container, cold);
        cold->quit();
    }
    std::unique_ptr<Program> launched;
    figures.launch = timedLaunch(run / "first", container, launched, &figures.launchTurn);
    Program& first = *launched;
    const double unlock = timedUnlock(first, &figures.unlockTurn);

    first.send("key f command");
    first.screen();
    auto start = Clock::now();
    first.send("type q");
    first.waitFor(searchedTitle, 120);
    const double search = since(start);
    first.send("key Escape");
    first.waitFor(firstTitle, 120);
    // Keystrokes once the list has made its search index, as most of a person's are: a broad letter, then
    // the median of ten that narrow the whole list to one item and of ten that widen it back.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    first.send("key f command");
    first.screen();
    first.longestTurn();
    start = Clock::now();
    first.send(std::string("type ") + broadLetter);
    first.waitFor(broadTitle, 120);
    figures.broadSearch = since(start);
    figures.searchTurn = first.longestTurn();
    first.send("key Delete");
    first.waitFor(firstTitle, 120);
    std::vector<double> narrowing;
    std::vector<double> widening;
    for (int keystroke = 0; keystroke < 10; ++keystroke) {
        start = Clock::now();
        first.send("type q");
        first.waitFor(searchedTitle, 120);
        narrowing.push_back(since(start));
        start = Clock::now();
        first.send("key Delete");
        first.waitFor(firstTitle, 120);
        widening.push_back(since(start));
    }
    first.send("key Escape");
    first.waitFor(firstTitle, 120);

    // Locked and unlocked again with an item selected, as after a break: the unlock reads that item's
    // details while the list reads every summary.
    first.send("key Down\nkey Home");
    if (first.screen().find("No Item Selected") != std::string::npos)
        fail("no item was selected before the lock");
    first.send("key l command");
    first.waitFor("Is Locked");
    const double unlockAgain = timedUnlock(first);
    figures.unlock = unlock;
    figures.search = search;
    figures.narrowing = median(narrowing);
    figures.widening = median(widening);
    figures.unlockAgain = unlockAgain;
    if (!figures.whole) {
        auto ending = first.quit();
        figures.quit = ending.seconds;
        figures.peakMiB = ending.peakMiB;
        Program again(run / "first", container);
        again.waitFor("Is Locked");
        figures.unlockAtRest = timedUnlock(again);
        figures.peakAtRestMiB = again.quit().peakMiB;
        fs::remove_all(run);
        return figures;
    }

    Program second(run / "second", container);
    second.unlock();
    second.waitFor(firstTitle, 120);
    const std::string changed = "Aaa synced change";
    second.send("key n command");
    // The new item's title field, once its editor shows.
    second.waitFor("Title Title");
    second.click("Title Title", 8);
    second.send("type " + changed);
    if (second.screen().find("Title " + changed) == std::string::npos)
        fail("the new item's title was not typed");
    // The first waits for the change while the second saves it.
    first.longestTurn();
    first.send("limit 120\nwait " + changed);
    start = Clock::now();
    second.send("key s command");
    second.screen();
    // The frame once the wait has ended (a wait draws none of its own).
    first.screen();
    const double sync = since(start);
    figures.syncTurn = first.longestTurn();
    second.quit();
    auto ending = first.quit();

    // Launched again over the container it last read, unchanged since (as on most launches): the list
    // opens without the launch reading the container meanwhile.
    double unlockAtRest = 0;
    {
        Program again(run / "first", container);
        again.waitFor("Is Locked");
        unlockAtRest = timedUnlock(again);
        again.quit();
    }

    // A new installation's first sync (its lock screen waits for it) uncut; then another cut short by a quit
    // half way through, and resumed at the next launch.
    double wholeSync = 0;
    {
        Program fourth(run / "fourth", container);
        start = Clock::now();
        fourth.waitFor("Is Locked", 600);
        wholeSync = since(start);
        fourth.quit();
    }
    double quitDuringSync = 0;
    bool wasSyncing = false;
    double resumedSync = 0;
    {
        Program third(run / "third", container);
        std::this_thread::sleep_for(std::chrono::duration<double>(wholeSync / 2));
        wasSyncing = third.screen().find("Is Locked") == std::string::npos;
        quitDuringSync = third.quit().seconds;
    }
    {
        Program third(run / "third", container);
        start = Clock::now();
        third.waitFor("Is Locked", 600);
        resumedSync = since(start);
        third.send(std::string("type ") + masterPassword + "\nkey Return");
        third.waitFor(firstTitle, 600);
        third.quit();
    }
    const auto resumedItems = itemsIn(run / "third");

    figures.sync = sync;
    figures.quit = ending.seconds;
    figures.peakMiB = ending.peakMiB;
    figures.unlockAtRest = unlockAtRest;
    figures.wholeSync = wholeSync;
    figures.quitDuringSync = quitDuringSync;
    figures.wasSyncing = wasSyncing;
    figures.resumedSync = resumedSync;
    figures.resumedItems = resumedItems;
    fs::remove_all(run);
    return figures;
}

void report(const std::vector<Figures>& all, std::int64_t count, double keyDerivation)
{
    auto at = [&](double Figures::*figure) {
        std::vector<double> values;
        for (const auto& figures : all)
            values.push_back(figures.*figure);
        return median(values) * (figure == &Figures::peakMiB || figure == &Figures::peakAtRestMiB ? 1 : 1000);
    };
    const auto& last = all.back();
    std::printf("%8lld items (medians of %zu rounds of fresh processes):\n", static_cast<long long>(count), all.size());
    std::printf("%8s        launch to the lock screen %5.0f ms, its files evicted first %5.0f ms\n", "", at(&Figures::launch),
                at(&Figures::launchEvicted));
    const bool whole = last.whole;
    std::printf("%8s        unlock to list %7.0f ms (key derivation %4.0f ms, the rest %6.0f ms); first search keystroke %6.1f ms; ", "",
                at(&Figures::unlock), keyDerivation * 1000, at(&Figures::unlock) - keyDerivation * 1000, at(&Figures::search));
    if (whole)
        std::printf("sync of one change %6.0f ms; ", at(&Figures::sync));
    std::printf("quit %5.0f ms; peak memory %6.1f MiB\n", at(&Figures::quit), at(&Figures::peakMiB));
    std::printf("%8s        once settled: a broad letter %5.1f ms; a keystroke narrowing to one item %5.1f ms, widening back %5.1f ms "
                "(medians of 10)",
                "", at(&Figures::broadSearch), at(&Figures::narrowing), at(&Figures::widening));
    std::printf("; unlock to list over an unchanged container %5.0f ms (the rest %5.0f ms)", at(&Figures::unlockAtRest),
                at(&Figures::unlockAtRest) - keyDerivation * 1000);
    if (!whole)
        std::printf(", its process's peak memory %6.1f MiB", at(&Figures::peakAtRestMiB));
    std::printf("\n%8s        unlock again after a lock, an item selected: %5.0f ms (the rest %5.0f ms)\n", "", at(&Figures::unlockAgain),
                at(&Figures::unlockAgain) - keyDerivation * 1000);
    // The longest turn of any round, beside the median of the rounds' longest.
    auto longest = [&](double Figures::*figure) {
        double most = 0;
        for (const auto& figures : all)
            most = std::max(most, figures.*figure);
        return most * 1000;
    };
    std::printf("%8s        longest turn of the main loop (median of rounds / longest of all; aim under 16 ms): launch %5.1f / %5.1f ms, "
                "unlock %5.1f / %5.1f ms, broad letter %5.1f / %5.1f ms",
                "", at(&Figures::launchTurn), longest(&Figures::launchTurn), at(&Figures::unlockTurn), longest(&Figures::unlockTurn),
                at(&Figures::searchTurn), longest(&Figures::searchTurn));
    if (whole)
        std::printf(", sync of one change %5.1f / %5.1f ms", at(&Figures::syncTurn), longest(&Figures::syncTurn));
    std::printf("\n");
    if (whole) {
        std::printf("%8s        a new installation's first sync takes %.0f ms to its lock screen; one quit half way (last round %s): the quit %5.0f ms; "
                    "its next launch to its lock screen %7.0f ms (last round %lld of %lld items)\n",
                    "", at(&Figures::wholeSync), last.wasSyncing ? "while its first sync ran" : "its first sync had ended",
                    at(&Figures::quitDuringSync), at(&Figures::resumedSync), static_cast<long long>(last.resumedItems),
                    static_cast<long long>(count + 1));
    }
    std::fflush(stdout);
}

// The program's key derivation with the parameters a new master password gets, the first in its process:
// the median of five processes, since one alone varies by tens of milliseconds and the rest of every
// unlock is told against it.
double keyDerivationSeconds()
{
    std::vector<double> samples;
    for (int run = 0; run < 5; ++run)
        samples.push_back(std::stod(runFresh({"--derive"})));
    return median(samples);
}

int derive()
{
    auto start = Clock::now();
    auto key = Shared::Cryptor::deriveKey(Foundation::String(masterPassword), Shared::Cryptor::KeyDerivation::makeDefault());
    std::printf("%f\n", since(start));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 4 && std::string(argv[1]) == "--fill")
            return fill(argv[2], std::stoll(argv[3]));
        if (argc == 3 && std::string(argv[1]) == "--count")
            return countItems(argv[2]);
        // For the end-to-end tests: an account of N items in the folder (its installation "first", its
        // container "container"), and the count of a home's items.
        if (argc == 4 && std::string(argv[1]) == "--make-account") {
            makeAccount(fs::absolute(argv[2]), std::stoll(argv[3]));
            return 0;
        }
        if (argc == 2 && std::string(argv[1]) == "--derive")
            return derive();
        std::vector<std::int64_t> counts;
        int rounds = 5;
        for (int i = 1; i < argc; ++i) {
            if (std::string(argv[i]) == "--rounds" && i + 1 < argc)
                rounds = std::max(1, std::stoi(argv[++i]));
            else
                counts.push_back(std::stoll(argv[i]));
        }
        if (counts.empty())
            counts = {1000, 10000, 100000, 1000000};
        const fs::path base = fs::path(CORVENDALE_SOURCE_DIR) / "build" / "program-bench";
        const double keyDerivation = keyDerivationSeconds();
        for (auto count : counts) {
            const auto folder = base / std::to_string(count);
            if (!fs::exists(folder / "made"))
                make(folder, count);
            else if (!fs::exists(folder / "settled")) {
                // Made before the first installation fetched its own pushes back.
                syncFully(folder / "first", folder / "container", count);
                if (std::FILE* stamp = std::fopen((folder / "settled").c_str(), "w"))
                    std::fclose(stamp);
            }
            settle(folder);
            std::vector<Figures> all;
            for (int round = 0; round < rounds; ++round)
                all.push_back(measure(folder, count));
            report(all, count, keyDerivation);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ProgramBenchmark: %s\n", error.what());
        return 1;
    }
}
