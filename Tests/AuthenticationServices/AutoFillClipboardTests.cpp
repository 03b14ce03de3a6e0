#include "Platform/AuthenticationServices/AutoFillClipboard.hpp"

#include "Platform/Foundation/Date.hpp"
#include "Platform/UIKit/UIPasteboard.hpp"

#include <gtest/gtest.h>

namespace {

using AuthenticationServices::AutoFillClipboard;
using UIKit::UIPasteboard;

// The extension's automatic copy of a one-time code, as its pasteboard coordinator makes it.
void copyCode(const char* code)
{
    UIPasteboard::general()->setItems({{{UIPasteboard::plainTextType(), Foundation::Data::fromString(code)}}},
                                      {true, Foundation::Date::now().addingTimeInterval(20)});
}

// The password reaches the person first and the code the extension copied next, each for its own while,
// concealed and kept on this device; nothing stays once the last is over.
TEST(AutoFillClipboardTest, ThePasswordGoesFirstThenTheCodeTheExtensionCopied)
{
    copyCode("123456");
    AutoFillClipboard clipboard(60);
    clipboard.handOver("p4ss-word");
    const auto& pasteboard = UIPasteboard::general();
    EXPECT_EQ(pasteboard->string(), Foundation::String("p4ss-word"));
    EXPECT_TRUE(pasteboard->isLocalOnly());
    EXPECT_EQ(pasteboard->types().size(), 2U) << "marked as concealed";
    EXPECT_TRUE(clipboard.hasCodeWaiting());
    EXPECT_EQ(clipboard.turn(), 1);

    EXPECT_TRUE(clipboard.next());
    EXPECT_EQ(pasteboard->string(), Foundation::String("123456"));
    ASSERT_TRUE(pasteboard->expirationDate());
    EXPECT_GT(pasteboard->expirationDate()->timeIntervalSinceNow(), 59);
    EXPECT_EQ(clipboard.turn(), 2);
    EXPECT_FALSE(clipboard.next());
    EXPECT_EQ(pasteboard->numberOfItems(), 0);
}

TEST(AutoFillClipboardTest, WithoutACodeThePasswordIsAllThereIs)
{
    UIPasteboard::general()->setItems({});
    AutoFillClipboard clipboard(60);
    clipboard.handOver("p4ss-word");
    EXPECT_FALSE(clipboard.hasCodeWaiting());
    EXPECT_FALSE(clipboard.next());
    EXPECT_EQ(UIPasteboard::general()->numberOfItems(), 0);

    // The password the extension's generator copied is the one handed over: it does not come twice.
    copyCode("generated-one");
    AutoFillClipboard again(60);
    again.handOver("generated-one");
    EXPECT_FALSE(again.hasCodeWaiting());
    AutoFillClipboard::clear();
    EXPECT_EQ(UIPasteboard::general()->numberOfItems(), 0);
}

} // namespace
