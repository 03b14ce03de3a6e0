/*
 * Checks that a push the app delegate does not take for a CloudKit notification is answered with
 * no data and logged once, with its whole payload printed. A capture sink on the logger collects
 * only AppDelegate records while the delegate handles the push, and the previous sink is put back
 * before the assertions.
 */
#include "Corvendale/App/AppDelegate.hpp"

#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/PropertyListValue.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIBackgroundFetchResult.hpp"

#include <gtest/gtest.h>

namespace {

using Foundation::PropertyListValue;

TEST(AppDelegateRemoteNotifications, APushThatIsNoCloudKitNotificationIsLoggedWithItsContentsAndHasNoData)
{
    auto delegate = Foundation::make<Corvendale::AppDelegate>();
    std::vector<Foundation::LogRecord> records;
    // setCaptureSink returns the sink it replaces. Records from other categories are dropped, so
    // the count covers only what the delegate logged.
    auto previous = Foundation::Logger::setCaptureSink([&](const Foundation::LogRecord& record) {
        if (record.category == "AppDelegate" || record.subsystem == "AppDelegate")
            records.push_back(record);
    });
    std::optional<UIKit::UIBackgroundFetchResult> result;
    PropertyListValue::Dictionary payload {
        {"aps", PropertyListValue::Dictionary {{"alert", "Hello"}, {"badge", 2}}},
        {"list", PropertyListValue::Array {true, 1.5}},
    };
    delegate->didReceiveRemoteNotification(*UIKit::UIApplication::shared(), payload,
                                           [&](UIKit::UIBackgroundFetchResult fetched) { result = fetched; });
    // Restored before the ASSERT below, which returns early on failure and would otherwise leave
    // the sink writing into this test's local vector.
    Foundation::Logger::setCaptureSink(previous);
    EXPECT_EQ(result, UIKit::UIBackgroundFetchResult::noData);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().type, Foundation::OSLogType::default_);
    // Dictionaries print as [key: value] and arrays as [a, b], with strings quoted.
    EXPECT_EQ(records.front().message,
              "Application did receive unexpected remote notification: [\"aps\": [\"alert\": \"Hello\", \"badge\": 2], \"list\": [true, 1.5]]");
}

} // namespace
