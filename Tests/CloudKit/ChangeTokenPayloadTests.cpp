/*
 * Checks that a change token payload encodes to one fixed JSON text and decodes back to the same
 * bytes, and that decoding refuses any text whose seen set is out of order, mistyped or cut short.
 * The seen batch names are grouped by device prefix into sorted number ranges, and names outside
 * that pattern are kept under "others".
 */
#include "Platform/CloudKit/ChangeTokenPayload.hpp"

#include <gtest/gtest.h>

using namespace CloudKit;
using Foundation::Data;

// A token's payload is kept by the sync engine across versions: its text stays.
TEST(ChangeTokenPayloadTests, KeepsItsWrittenFormAndReadsBack)
{
    ChangeTokenPayload payload {"iCloud.test", "_localAccount", CKRecordZoneID("Zone"), "life-1", {}, {}};
    for (const char* name : {"ab-3.batch", "ab-1.batch", "ab-2.batch", "ab-5.batch", "cd-1.batch", "stray.json"})
        payload.seen.insert(name);
    auto bytes = payload.encoded();
    // The ab batches 1, 2, 3 and 5 become [[1,3],[5,5]]. The owner, never given, is written as
    // "__defaultOwner__". The base is left out while empty.
    EXPECT_EQ(bytes.view(), R"({"container":"iCloud.test","account":"_localAccount","zone":"Zone","owner":"__defaultOwner__",)"
                            R"("incarnation":"life-1","seen":{"devices":{"ab":[[1,3],[5,5]],"cd":[[1,1]]},"others":["stray.json"]}})");
    auto read = ChangeTokenPayload::decode(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->zoneID.zoneName(), "Zone");
    EXPECT_TRUE(read->seen.contains("ab-2.batch"));
    EXPECT_FALSE(read->seen.contains("ab-4.batch"));
    EXPECT_TRUE(read->seen.contains("stray.json"));
    EXPECT_FALSE(read->base);
    EXPECT_EQ(read->encoded().view(), bytes.view());

    // The snapshot it was made from, once there is one.
    payload.base = "ef-4.snapshot";
    read = ChangeTokenPayload::decode(payload.encoded());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->base, "ef-4.snapshot");
    EXPECT_EQ(read->encoded().view(), payload.encoded().view());
}

TEST(ChangeTokenPayloadTests, WhatIsNoTokensIsRefused)
{
    // Wraps only the seen object in otherwise valid fields, so each refusal below comes from that
    // object alone.
    auto decodes = [](const std::string& seen) {
        return ChangeTokenPayload::decode(Data::fromString(R"({"container":"c","account":"a","zone":"z","owner":"o","incarnation":"i","seen":)" + seen + "}"))
            .has_value();
    };
    EXPECT_TRUE(decodes(R"({"devices":{"ab":[[1,3],[5,5]]},"others":[]})"));
    EXPECT_FALSE(decodes(R"({"devices":{"ab":[[5,5],[1,3]]},"others":[]})"));
    // Touching ranges are refused, since the encoder would have written them as one range [1,5].
    EXPECT_FALSE(decodes(R"({"devices":{"ab":[[1,3],[4,5]]},"others":[]})"));
    EXPECT_FALSE(decodes(R"({"devices":{"ab":[[1.0,3]]},"others":[]})"));
    // An upper bound of the largest 64-bit value is refused.
    EXPECT_FALSE(decodes(R"({"devices":{"ab":[[1,18446744073709551615]]},"others":[]})"));
    EXPECT_FALSE(decodes(R"({"devices":{},"others":[1]})"));
    EXPECT_FALSE(decodes(R"({"devices":[]})"));
    EXPECT_FALSE(decodes(R"({"devices":{},"others":[]},"base":4)"));
    // Fields outside seen are type-checked too: a numeric incarnation fails.
    EXPECT_FALSE(ChangeTokenPayload::decode(Data::fromString(R"({"container":"c","account":"a","zone":"z","owner":"o","incarnation":7,"seen":{"devices":{},"others":[]}})")));
    EXPECT_FALSE(ChangeTokenPayload::decode(Data::fromString("{\"container\":")));
}
