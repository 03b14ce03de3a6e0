/*
 * Represents a folder whose optional "Info.json" becomes a property-list dictionary, and loads the
 * shared object that dictionary names. `main()` builds the main bundle once from the executable's
 * folder and caches it under a mutex that `setMain` shares. `loadAndReturnError` resolves
 * "CFBundleExecutable" to a relative path, walks it one descriptor at a time from the bundle
 * folder, checks ownership and write permission at each step, then hands the checked descriptor to
 * dlopen. `principalClass` loads first, then asks the exported entry point for the type named by
 * "NSPrincipalClass".
 */
#include "Platform/Foundation/Bundle.hpp"

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/JSONView.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NSError.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Foundation {
namespace {

// Holds the lazily created main bundle; the mutex guards both the first build in `main()` and
// replacement in `setMain`.
struct MainBundle {
    std::mutex mutex;
    std::shared_ptr<Bundle> bundle;
};

const Logger& log()
{
    static const Logger logger("Foundation", "Bundle");
    return logger;
}

MainBundle& mainBundle()
{
    // Allocated once and never freed, so it stays usable while other statics are being destroyed.
    static auto* instance = new MainBundle;
    return *instance;
}

// Converts recursively; JSON null gives nothing, so nulls inside arrays and objects are dropped,
// e.g. [1, null, 2] becomes a two-element array.
std::optional<PropertyListValue> propertyList(const JSONView& json)
{
    switch (json.kind()) {
    case JSONView::Kind::boolean: return PropertyListValue(*json.boolean());
    case JSONView::Kind::integer:
    case JSONView::Kind::unsignedInteger:
    case JSONView::Kind::real:
        // A number becomes an integer whenever `int64()` answers one; otherwise it is kept as the
        // double from `number()`.
        if (auto value = json.int64())
            return PropertyListValue(*value);
        return PropertyListValue(*json.number());
    case JSONView::Kind::string: return PropertyListValue(String(*json.string()));
    case JSONView::Kind::array: {
        PropertyListValue::Array array;
        for (auto element : json.elements())
            if (auto value = propertyList(element))
                array.push_back(std::move(*value));
        return PropertyListValue(std::move(array));
    }
    case JSONView::Kind::object: {
        PropertyListValue::Dictionary dictionary;
        for (auto [key, element] : json.members())
            if (auto value = propertyList(element))
                dictionary.insert_or_assign(String(key), std::move(*value));
        return PropertyListValue(std::move(dictionary));
    }
    case JSONView::Kind::null: return std::nullopt;
    }
    return std::nullopt;
}

// Any Error from reading, a parse failure, or a top level that is not an object all give no
// dictionary rather than an error.
std::optional<Bundle::InfoDictionary> readInfoDictionary(const std::filesystem::path& folder)
{
    std::string text;
    try {
        text = std::string(FileIO::readRegularFile((folder / "Info.json").string()).view());
    } catch (const Error&) {
        return std::nullopt;
    }
    auto document = JSONDocument::tryParse(text);
    if (!document || !JSONView(*document).isObject())
        return std::nullopt;
    // The top level was checked to be an object, so `propertyList` answers a dictionary here and
    // the dereference holds.
    return propertyList(JSONView(*document))->as<Bundle::InfoDictionary>();
}

// NSCocoaErrorDomain's codes for code that is refused and code that does not load.
constexpr std::int64_t executableNotLoadableError = 3584;
constexpr std::int64_t executableLoadError = 3587;

NSError loadError(std::int64_t code, const std::string& path, const std::string& why)
{
    return NSError("NSCocoaErrorDomain", code, {{NSLocalizedDescriptionKey, why}, {"NSBundlePath", path}});
}

// Owns a file descriptor and closes it on destruction unless it was released; -1 means none is
// held.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Hands the descriptor to the caller and leaves -1, so the destructor no longer closes it.
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// Whoever may change a file or a folder on the way to a plug-in's code decides what that code is: only
// this user and root may.
bool isOwnedByUserOrRoot(const struct stat& status)
{
    // Compares against the effective user id, the one the process acts as when opening files.
    return status.st_uid == ::geteuid() || status.st_uid == 0;
}

} // namespace

std::shared_ptr<Bundle> Bundle::main()
{
    auto& main = mainBundle();
    std::lock_guard lock(main.mutex);
    if (!main.bundle) {
        std::error_code error;
        // If /proc/self/exe cannot be read, the current directory stands in as the main bundle's
        // folder.
        auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
        auto folder = error ? std::filesystem::current_path() : executable.parent_path();
        main.bundle = make<Bundle>(folder.string(), readInfoDictionary(folder));
    }
    return main.bundle;
}

void Bundle::setMain(std::shared_ptr<Bundle> bundle)
{
    auto& main = mainBundle();
    std::lock_guard lock(main.mutex);
    main.bundle = std::move(bundle);
}

std::shared_ptr<Bundle> Bundle::atPath(const std::string& path)
{
    std::error_code error;
    // The error_code overload does not throw; a path that cannot be examined counts as no folder.
    if (!std::filesystem::is_directory(path, error))
        return nullptr;
    return make<Bundle>(path, readInfoDictionary(path));
}

std::shared_ptr<Bundle> Bundle::withInfoDictionary(std::optional<InfoDictionary> infoDictionary, std::string path)
{
    return make<Bundle>(std::move(path), std::move(infoDictionary));
}

// Answers a copy of the stored value; nothing when there is no dictionary or the key is absent.
std::optional<PropertyListValue> Bundle::object(const String& key) const
{
    if (!m_infoDictionary)
        return std::nullopt;
    auto it = m_infoDictionary->find(key);
    if (it == m_infoDictionary->end())
        return std::nullopt;
    return it->second;
}

std::optional<String> Bundle::bundleIdentifier() const
{
    auto value = object("CFBundleIdentifier");
    return value ? value->as<String>() : std::nullopt;
}

std::optional<std::string> Bundle::path(const String& forResource, const std::optional<String>& ofType) const
{
    std::string name(forResource.view());
    // An empty type adds no dot: ("data", "json") looks for "<folder>/data.json", ("data", "") for
    // "<folder>/data".
    if (ofType && !ofType->isEmpty())
        name += "." + std::string(ofType->view());
    // Rejecting "/", NUL, "." and ".." keeps the result a direct child of the bundle folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos
        || name.find('\0') != std::string::npos)
        return std::nullopt;
    auto path = std::filesystem::path(m_path) / name;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return path.string();
}

URL Bundle::builtInPlugInsURL() const
{
    return URL::fileURLWithPath(String(builtInPlugInsPath()), true);
}

bool Bundle::isLoaded() const
{
    std::lock_guard lock(m_loadMutex);
    return m_handle != nullptr;
}

bool Bundle::load()
{
    // Any error thrown while loading is turned into a logged reason and a false result.
    auto error = catchError([&] { loadAndReturnError(); });
    if (error)
        log().debug("%{public}s did not load: %{public}s", m_path, error->localizedDescription());
    return !error;
}

void Bundle::loadAndReturnError()
{
    // Held for the whole load, so two threads cannot both dlopen; the second finds the handle set
    // and returns.
    std::lock_guard lock(m_loadMutex);
    if (m_handle)
        return;
    auto refused = [&](const std::string& why) { return loadError(executableNotLoadableError, m_path, why); };
    auto executable = object("CFBundleExecutable");
    auto name = executable ? executable->as<String>() : std::nullopt;
    if (!name || name->isEmpty() || name->utf8().find('\0') != std::string::npos)
        throw refused("it names no executable");
    // Normalising first lets harmless forms through: "bin/../p.so" becomes "p.so", while "../p.so"
    // keeps its ".." and "bin/" has no filename, so both are refused.
    auto relative = std::filesystem::path(name->utf8()).lexically_normal();
    if (relative.empty() || relative.is_absolute() || !relative.has_filename()
        || std::any_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".." || part == "."; }))
        throw refused("it names an executable outside its folder");

    // The code is reached one name at a time from the bundle's folder, no name a link, each folder on the
    // way and the file itself checked as opened: what is loaded is the file checked, wherever the names
    // lead meanwhile.
    auto checkedFolder = [&](int descriptor, const std::string& shown) {
        // Takes ownership of whatever `open` returned; errno is read right after that call, so
        // nothing may run between them that sets it.
        Descriptor folder(descriptor);
        struct stat status {};
        if (folder.get() < 0)
            throw refused(shown + (errno == ELOOP || errno == ENOTDIR ? " is a link or no folder" : " cannot be opened: " + std::string(std::strerror(errno))));
        if (::fstat(folder.get(), &status) != 0 || !S_ISDIR(status.st_mode))
            throw refused(shown + " is no folder");
        if (!isOwnedByUserOrRoot(status))
            throw refused(shown + " belongs to another user");
        if (status.st_mode & S_IWOTH)
            throw refused(shown + " can be written by others");
        // Ownership passes to the caller's Descriptor.
        return folder.release();
    };
    auto bundleFolder = m_path;
    // A trailing slash would make the last name resolve through a link despite O_NOFOLLOW, so it
    // is stripped; "/" itself is kept.
    while (bundleFolder.size() > 1 && bundleFolder.back() == '/')
        bundleFolder.pop_back();
    Descriptor folder(checkedFolder(::open(bundleFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), "its folder"));
    auto parts = std::vector<std::filesystem::path>(relative.begin(), relative.end());
    // Every name but the last is a folder opened relative to the one before, and `reset` closes
    // the parent; "lib/x/p.so" opens lib, then x, then p.so.
    for (std::size_t index = 0; index + 1 < parts.size(); ++index) {
        int next = ::openat(folder.get(), parts[index].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        folder.reset(checkedFolder(next, "its folder " + parts[index].string()));
    }
    const auto shown = "its code " + relative.string();
    // O_NONBLOCK keeps opening a FIFO from hanging; such files are then refused by the S_ISREG
    // check.
    Descriptor code(::openat(folder.get(), parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (code.get() < 0)
        throw refused(shown + (errno == ELOOP ? " is a link" : " cannot be opened: " + std::string(std::strerror(errno))));
    if (::fstat(code.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw refused(shown + " is not a regular file");
    if (!isOwnedByUserOrRoot(status))
        throw refused(shown + " belongs to another user");
    // The code file is refused if group-writable too, while folders are refused only when others
    // can write them.
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        throw refused(shown + " can be written by others");

    // Loaded through the descriptor checked. The descriptor stays open as long as the code stays loaded
    // (for good): the loader knows the code by that name, which must not come to mean another file.
    // Local binding: two plug-ins may export the same entry point.
    auto opened = "/proc/self/fd/" + std::to_string(code.get());
    m_handle = dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* error = dlerror();
        throw loadError(executableLoadError, m_path, shown + " did not load: " + std::string(error ? error : "unknown error"));
    }
    // Only after dlopen succeeds is the descriptor kept open; on any throw above, Descriptor
    // closes it.
    code.release();
}

std::optional<AnyClass> Bundle::principalClass()
{
    if (!load())
        return std::nullopt;
    auto principal = object("NSPrincipalClass");
    auto name = principal ? principal->as<String>() : std::nullopt;
    if (!name || name->isEmpty())
        return std::nullopt;
    void* symbol = nullptr;
    {
        std::lock_guard lock(m_loadMutex);
        // The handle is written under this lock, so it is read under it too; the entry point
        // itself is called without the lock.
        symbol = dlsym(m_handle, principalClassEntryPointName);
    }
    if (!symbol) {
        log().debug("%{public}s exports no principal class", m_path);
        return std::nullopt;
    }
    auto entryPoint = reinterpret_cast<PrincipalClassEntryPoint>(symbol);
    // A null type from the entry point means the code does not answer for that class name.
    const std::type_info* type = entryPoint(name->utf8().c_str());
    if (!type)
        return std::nullopt;
    return AnyClass(*type);
}

} // namespace Foundation
