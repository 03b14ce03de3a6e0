// User defaults: a domain's file as a person, another process or a damaged disk may leave it. The file
// is read as a domain reads it on first use, every value asked for as each accessor reads it, and what
// was read is written back: a domain that reads that file again must find the same values.

#include "Tests/Fuzz/FuzzSupport.hpp"

#include "Platform/Foundation/PropertyListValue.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

const Foundation::String& domainName()
{
    static const auto& name = *new Foundation::String("com.example.fuzz");
    return name;
}

std::filesystem::path domainFile()
{
    return Fuzz::scratchFolder() / "Preferences" / (domainName().utf8() + ".json");
}

// NaN is no value equal to itself: such values are compared by what else they hold.
bool holdsNaN(const Foundation::PropertyListValue& value)
{
    using Kind = Foundation::PropertyListValue::Kind;
    switch (value.kind()) {
    case Kind::real: return std::isnan(*value.as<double>());
    case Kind::date: return std::isnan(value.as<Foundation::Date>()->timeIntervalSinceReferenceDate());
    case Kind::array:
        for (const auto& element : *value.array())
            if (holdsNaN(element))
                return true;
        return false;
    case Kind::dictionary:
        for (const auto& [key, element] : *value.dictionary())
            if (holdsNaN(element))
                return true;
        return false;
    default: return false;
    }
}

void askEveryAccessor(const Foundation::UserDefaults& defaults, const Foundation::String& key)
{
    defaults.object(key);
    defaults.string(key);
    defaults.array(key);
    defaults.dictionary(key);
    defaults.stringArray(key);
    defaults.data(key);
    defaults.integer(key);
    defaults.double_(key);
    defaults.bool_(key);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("XDG_CONFIG_HOME", Fuzz::scratchFolder().c_str(), 1);
    std::filesystem::create_directories(Fuzz::scratchFolder() / "Preferences");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Foundation::PropertyListValue;
    using Foundation::String;
    static const auto& held = *new std::shared_ptr<Foundation::UserDefaults>(Foundation::UserDefaults::withSuiteName(domainName()));
    auto& defaults = *held;
    std::error_code ignored;
    std::filesystem::remove(domainFile().string() + ".unreadable", ignored);
    Fuzz::inputFile(data, size, "Preferences/" + domainName().utf8() + ".json");
    try {
        // A change reads the file as it is now, and writes the domain back whole.
        defaults.set(PropertyListValue(true), String("written"));
        auto values = defaults.dictionaryRepresentation();
        for (const auto& [key, value] : values)
            askEveryAccessor(defaults, key);
        askEveryAccessor(defaults, String("absent"));

        defaults.set(PropertyListValue(false), String("written again"));
        auto again = defaults.dictionaryRepresentation();
        again.erase(String("written again"));
        if (again.size() != values.size())
            Fuzz::finding("a domain written back holds another number of keys");
        for (const auto& [key, value] : values) {
            auto found = again.find(key);
            if (found == again.end())
                Fuzz::finding("a key is lost when a domain is written back: " + key.utf8());
            if (!holdsNaN(value) && !(found->second == value))
                Fuzz::finding("a value changes when a domain is written back: " + key.utf8());
        }
    } catch (...) {
        Fuzz::foreignException("reading a defaults file");
    }
    return 0;
}
