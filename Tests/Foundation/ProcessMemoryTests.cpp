#include "Platform/Foundation/ProcessMemory.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

using Foundation::ProcessMemory;

// Freed pages are given back by whichever worker let go of a large list, so in a fresh process the first
// asks can come from several threads at once; none of them may crash the process. Each fresh process
// gives the race one chance, so a few are started.
TEST(ProcessMemoryDeathTest, FreedPagesAreGivenBackFromSeveralThreadsAtOnceInAFreshProcess)
{
    for (int process = 0; process < 5; ++process) {
        EXPECT_EXIT(
            {
                std::atomic<bool> go {false};
                std::vector<std::thread> threads;
                for (int thread = 0; thread < 8; ++thread) {
                    threads.emplace_back([&] {
                        while (!go.load())
                            std::this_thread::yield();
                        ProcessMemory::releaseFreedPages();
                    });
                }
                go = true;
                for (auto& thread : threads)
                    thread.join();
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}
