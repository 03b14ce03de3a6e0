/*
 * Tests Shared::concurrentPerform and Shared::ConcurrentPipeline, with Foundation's global
 * dispatch queue and a dispatch group for the nested case. For concurrentPerform the tests check
 * that every index runs exactly once for several sizes, zero included, and that a thrown exception
 * reaches the caller. They also check that a width argument bounds how many calls overlap, and
 * that calls made from inside workers still finish. For the pipeline the tests check that pieces
 * run once and that finish rethrows a failure while the other pieces still run. They also expect a
 * pipeline destroyed without finish to have run all its pieces first.
 */
#include "Shared/Model/DispatchQueue.hpp"

#include "Platform/Foundation/DispatchGroup.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ConcurrentPerform, RunsEveryIndexOnceAndRethrowsTheFirstFailure)
{
    // Zero exercises the empty case: the vector and the checking loop are both empty, so the test
    // only requires that the call returns.
    for (std::size_t iterations : {0u, 1u, 7u, 10007u}) {
        // Atomics because several workers may increment at once; each element starts
        // value-initialised to zero, so any count other than 1 shows a skipped or repeated index.
        std::vector<std::atomic<int>> runs(iterations);
        Shared::concurrentPerform(iterations, [&](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < iterations; ++i)
            ASSERT_EQ(runs[i].load(), 1) << i << " of " << iterations;
    }
    // Counts only the indices that finished, so the bound below limits how much work the failure
    // may cancel.
    std::atomic<int> ran = 0;
    EXPECT_THROW(Shared::concurrentPerform(1000,
                                           [&](std::size_t i) {
                                               if (i == 500)
                                                   throw std::runtime_error("one failed");
                                               ++ran;
                                           }),
                 std::runtime_error);
    // Only what shared the failing batch was skipped.
    EXPECT_GT(ran.load(), 900);
}

TEST(ConcurrentPerform, AWidthCapsTheThreadsAtWorkTogether)
{
    std::atomic<int> running = 0;
    std::atomic<int> most = 0;
    std::atomic<int> ran = 0;
    Shared::concurrentPerform(
        256,
        [&](std::size_t) {
            // Records the peak overlap: compare_exchange_weak reloads seen on failure, and the
            // loop stops once most is at least now, for example now 2 and most 1 sets most to 2.
            auto now = ++running;
            for (auto seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            // Keeps each call busy long enough for calls to overlap, so a width that was not
            // honoured would push most above 2.
            for (int i = 0; i < 200; ++i)
                std::this_thread::yield();
            ++ran;
            --running;
        },
        2);
    EXPECT_EQ(ran.load(), 256);
    EXPECT_LE(most.load(), 2);
}

TEST(ConcurrentPerform, FinishesWhenEveryWorkerIsBusyWithTheSame)
{
    // Each outer index runs an inner perform from a worker: callers do the work themselves when no
    // worker is free.
    std::atomic<int> total = 0;
    auto group = Foundation::make<Foundation::DispatchGroup>();
    for (int outer = 0; outer < 32; ++outer) {
        // 32 outer tasks each run 100 inner indices, hence the expected 3200; the group lets the
        // test wait for all of them before reading total.
        Foundation::DispatchQueue::global()->async(group, [&] { Shared::concurrentPerform(100, [&](std::size_t) { ++total; }); });
    }
    group->wait();
    EXPECT_EQ(total.load(), 3200);
}

TEST(ConcurrentPipeline, RunsEveryPieceOnceWhileMoreAreAddedAndRethrowsTheFirstFailure)
{
    std::vector<std::atomic<int>> runs(500);
    {
        // Scoped so the pipeline is destroyed before the counts are checked.
        Shared::ConcurrentPipeline pipeline;
        for (std::size_t i = 0; i < runs.size(); ++i)
            pipeline.add([&runs, i] { ++runs[i]; });
        pipeline.finish();
    }
    for (std::size_t i = 0; i < runs.size(); ++i)
        ASSERT_EQ(runs[i].load(), 1) << i;

    std::atomic<int> ran = 0;
    Shared::ConcurrentPipeline failing;
    for (int i = 0; i < 100; ++i) {
        failing.add([&ran, i] {
            // Indices 3, 13, up to 93 throw: ten failures out of 100, which leaves the 90
            // increments checked below.
            if (i % 10 == 3)
                throw std::runtime_error("one failed");
            ++ran;
        });
    }
    EXPECT_THROW(failing.finish(), std::runtime_error);
    EXPECT_EQ(ran.load(), 90) << "the other pieces still ran";

    // Left without finishing (its maker threw), it still waits for the pieces that use the maker's data.
    std::atomic<int> late = 0;
    {
        // Never finished: the block's end destroys it, and the test expects all 50 increments to
        // have happened by then.
        Shared::ConcurrentPipeline abandoned;
        for (int i = 0; i < 50; ++i)
            abandoned.add([&late] { ++late; });
    }
    EXPECT_EQ(late.load(), 50);
}

} // namespace
