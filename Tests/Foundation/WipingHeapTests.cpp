#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/String.hpp"

#include "Tests/Support/FreedMemory.hpp"

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <unicode/unistr.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Long enough to live on the heap wherever it goes, and no byte of it zero.
const std::string secret = "correct horse battery staple, as typed at the lock screen";

struct LetGo {
    const void* block = nullptr;
    std::string held;
};

struct Holder {
    char text[96];
};

struct alignas(64) AlignedHolder {
    char text[96];
};

template <class T>
LetGo objectLetGo()
{
    auto* object = new T;
    std::memset(object->text, 0, sizeof object->text);
    std::memcpy(object->text, secret.data(), secret.size());
    LetGo letGo {object, std::string(object->text, sizeof object->text)};
    delete object;
    return letGo;
}

LetGo arrayLetGo(bool nothrow)
{
    char* array = nothrow ? new (std::nothrow) char[secret.size()] : new char[secret.size()];
    std::memcpy(array, secret.data(), secret.size());
    LetGo letGo {array, secret};
    delete[] array;
    return letGo;
}

// Every way a block that held a secret goes back to the heap: the test of the programs' allocation.
TEST(WipingHeap, NoBlockLetGoOfKeepsAByteOfWhatItHeld)
{
    const std::vector<std::pair<const char*, std::function<LetGo()>>> ways {
        {"an object (sized delete)", [] { return objectLetGo<Holder>(); }},
        {"an over-aligned object", [] { return objectLetGo<AlignedHolder>(); }},
        {"an array", [] { return arrayLetGo(false); }},
        {"an array allocated without exceptions", [] { return arrayLetGo(true); }},
        {"a string's storage it outgrew",
         [] {
             std::string text = secret;
             LetGo letGo {text.data(), text};
             text.append(4 * secret.size(), '.');
             EXPECT_NE(static_cast<const void*>(text.data()), letGo.block) << "the string did not move";
             return letGo;
         }},
        {"a text",
         [] {
             Foundation::String text(secret);
             return LetGo {text.utf8().data(), text.utf8()};
         }},
        {"a byte buffer",
         [] {
             auto data = Foundation::Data::fromString(secret);
             return LetGo {data.bytes(), std::string(data.view())};
         }},
        {"ICU's copy of a text",
         [] {
             auto text = icu::UnicodeString::fromUTF8(secret);
             const auto* buffer = text.getBuffer();
             return LetGo {buffer, std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(text.length()) * sizeof(char16_t))};
         }},
    };
    for (const auto& [way, letGo] : ways) {
        const auto freed = letGo();
        const auto now = TestSupport::readFreedMemory(freed.block, freed.held.size());
        if (!now)
            GTEST_SKIP() << "freed memory is readable only under the address sanitizer";
        EXPECT_EQ(TestSupport::bytesLeftInPlace(freed.held, *now), 0u) << way;
    }
}

} // namespace
