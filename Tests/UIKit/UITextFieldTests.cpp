#include "Platform/Foundation/NSAttributedString.hpp"
#include "Platform/UIKit/UITextField.hpp"

#include "Tests/Support/FreedMemory.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Foundation::make;
using UIKit::UITextField;

const std::string typedPassword = "correct horse battery staple";

// How many of the password's bytes the storage still holds where it held them.
std::size_t passwordBytesInPlace(const std::string& storage)
{
    std::size_t left = 0;
    for (std::size_t i = 0; i < std::min(storage.size(), typedPassword.size()); ++i)
        left += storage[i] == typedPassword[i];
    return left;
}

// The whole block the field's text lives in, its spare capacity too.
std::string storageOf(const UITextField& field)
{
    const auto& text = field.text().utf8();
    return std::string(text.data(), text.capacity());
}

// A field's text may be a typed password: neither the storage it keeps after letting the text go nor the
// storage it outgrew while it was typed holds any of it.
TEST(UITextField, TextItLetsGoOfStaysInNoStorage)
{
    const std::vector<std::pair<const char*, std::function<void(UITextField&)>>> ways {
        {"deleted back to nothing",
         [](UITextField& field) {
             while (field.hasText())
                 field.deleteBackward();
         }},
        {"cleared", [](UITextField& field) { field.clear(); }},
        {"replaced by shorter text", [](UITextField& field) { field.setText("pin"); }},
        {"given no attributed text", [](UITextField& field) { field.setAttributedText(nullptr); }},
    };
    for (const auto& [way, letGo] : ways) {
        auto field = make<UITextField>();
        field->setIsSecureTextEntry(true);
        std::vector<std::pair<const void*, std::string>> outgrown;
        for (char typed : typedPassword) {
            const auto before = storageOf(*field);
            const void* block = field->text().utf8().data();
            field->insertText(Foundation::String(std::string(1, typed)));
            if (field->text().utf8().data() != block && before.size() > 15)
                outgrown.emplace_back(block, before);
        }
        ASSERT_EQ(field->text(), typedPassword.c_str());

        letGo(*field);
        EXPECT_EQ(passwordBytesInPlace(storageOf(*field)), 0u) << way;
        for (const auto& [block, held] : outgrown) {
            if (auto now = TestSupport::readFreedMemory(block, held.size())) {
                EXPECT_EQ(TestSupport::bytesLeftInPlace(held, *now), 0u) << way << ": storage outgrown while typing";
            }
        }
    }
}

} // namespace
