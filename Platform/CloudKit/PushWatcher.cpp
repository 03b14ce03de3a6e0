/*
 * Turns new batch and snapshot files in registered Batches folders into push-like notifications.
 * startIfNeeded, which addHandler calls, opens one inotify descriptor, adds a watch for each
 * folder registered so far, and detaches a thread that reads events. For each accepted file name,
 * the thread asks ServiceState whether to announce it; if so, every handler runs on the main queue
 * with a payload shaped like a CloudKit push. m_mutex guards the maps, the handlers and the
 * descriptor, which callers and the reading thread share.
 */
#include "Platform/CloudKit/PushWatcher.hpp"

#include "Platform/CloudKit/ServiceState.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UUID.hpp"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace CloudKit {
namespace {

const Foundation::Logger& log()
{
    static const Foundation::Logger logger("CloudKit", "PushWatcher");
    return logger;
}

// IN_MOVED_TO catches files renamed into place by atomic writes; IN_CLOSE_WRITE catches files
// written directly under their final name.
constexpr std::uint32_t watchedEvents = IN_MOVED_TO | IN_CLOSE_WRITE;

class HandlerToken : public Foundation::NSObject {
protected:
    friend Foundation::Construct;
    HandlerToken() = default;
};

} // namespace

PushWatcher& PushWatcher::shared()
{
    // Never destroyed: its thread reads until the process ends.
    static auto* watcher = new PushWatcher();
    return *watcher;
}

Foundation::PropertyListValue::Dictionary PushWatcher::payload(const std::string& container)
{
    using Dictionary = Foundation::PropertyListValue::Dictionary;
    Dictionary database {{"scope", std::int64_t(2)}};
    Dictionary ck {{"container", Foundation::String(container)},
                   {"notificationID", Foundation::UUID().uuidString()},
                   {"database", std::move(database)}};
    return {{"aps", Dictionary {{"content-available", std::int64_t(1)}}}, {"ck", std::move(ck)}};
}

void PushWatcher::watch(const std::string& batchesPath, const std::string& container)
{
    std::lock_guard lock(m_mutex);
    // A path already registered is ignored. Before the descriptor exists, only the container is
    // recorded, and startIfNeeded adds the watch later.
    if (!m_containerByPath.emplace(batchesPath, container).second || m_descriptor < 0)
        return;
    int watch = ::inotify_add_watch(m_descriptor, batchesPath.c_str(), watchedEvents);
    if (watch >= 0)
        m_pathByWatch[watch] = batchesPath;
    else
        log().error("Cannot watch %{public}@ for changes: %{public}@", batchesPath, std::string(std::strerror(errno)));
}

std::shared_ptr<Foundation::NSObject> PushWatcher::addHandler(Handler handler)
{
    auto token = Foundation::make<HandlerToken>();
    {
        std::lock_guard lock(m_mutex);
        // The map keeps its own reference to the token, so a handler stays registered even after
        // the caller drops the token, until removeHandler is given its pointer.
        m_handlers.emplace(token.get(), std::make_pair(std::shared_ptr<Foundation::NSObject>(token), std::move(handler)));
    }
    startIfNeeded();
    return token;
}

void PushWatcher::removeHandler(const Foundation::NSObject* token)
{
    std::lock_guard lock(m_mutex);
    m_handlers.erase(token);
}

void PushWatcher::startIfNeeded()
{
    std::lock_guard lock(m_mutex);
    if (m_descriptor >= 0)
        return;
    int descriptor = ::inotify_init1(IN_CLOEXEC);
    if (descriptor < 0) {
        log().error("Cannot watch for pushes: %{public}@", std::string(std::strerror(errno)));
        return;
    }
    m_descriptor = descriptor;
    for (const auto& [path, container] : m_containerByPath) {
        int watch = ::inotify_add_watch(descriptor, path.c_str(), watchedEvents);
        if (watch >= 0)
            m_pathByWatch[watch] = path;
    }
    // The thread gets the descriptor by value. m_descriptor stays set, so later calls return at
    // the check above.
    std::thread([this, descriptor] { run(descriptor); }).detach();
}

void PushWatcher::run(int descriptor)
{
    alignas(inotify_event) char buffer[16384];
    while (true) {
        auto got = Foundation::FileIO::readSome(descriptor, buffer, sizeof buffer);
        if (got < 0) {
            log().error("Stopped watching for pushes: %{public}@", std::string(std::strerror(errno)));
            return;
        }
        for (char* at = buffer; at < buffer + got;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            // Events vary in length: each header is followed by len bytes of NUL-padded name. An
            // event with len 0 concerns the watched folder itself, not an entry in it.
            at += sizeof(inotify_event) + event->len;
            if (event->len == 0)
                continue;
            std::string name(event->name);
            // A snapshot that arrives, or comes back repaired, brings changes as a batch does.
            if (name.starts_with(".") || !(name.ends_with(".batch") || name.ends_with(".snapshot")))
                continue;
            std::string directory;
            std::string container;
            {
                std::lock_guard lock(m_mutex);
                auto found = m_pathByWatch.find(event->wd);
                if (found == m_pathByWatch.end())
                    continue;
                directory = found->second;
                container = m_containerByPath[directory];
            }
            announce(directory + "/" + name, container);
        }
    }
}

void PushWatcher::announce(const std::string& path, const std::string& container)
{
    if (!ServiceState::shared().shouldAnnounce(path))
        return;
    auto userInfo = payload(container);
    // userInfo is captured by value. The handlers are copied under the lock and called without it,
    // so a handler may add or remove handlers without deadlocking.
    Foundation::DispatchQueue::main()->async([this, userInfo] {
        std::vector<Handler> handlers;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& [key, entry] : m_handlers)
                handlers.push_back(entry.second);
        }
        for (const auto& handler : handlers)
            handler(userInfo);
    });
}

} // namespace CloudKit
