/*
 * Exercises NotificationCenter through gtest cases, each on a fresh center from the fixture.
 * Observers are added either as blocks, with an optional name, object filter and queue, or as an
 * object plus a member function, and they are reached by posting a name with an optional object
 * and user info. The cases check in what order and on which thread blocks run, and when delivery
 * waits on a queue until the main loop is drained. They also check how object filters match, and
 * how removal by token or by object interacts with queued deliveries and with changes made from
 * inside a running observer.
 */
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/DispatchSemaphore.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/Foundation/Thread.hpp"
#include "Tests/Support/MainLoop.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <vector>

using namespace Foundation;
using TestSupport::runMainLoopUntilIdle;

namespace {

// Two distinct names, so a test can tell an observer of one name from an observer that hears every
// name.
const Notification::Name ping("ping");
const Notification::Name pong("pong");

// Used only as a post's object or filter; its constructor is protected with Construct as a friend,
// and the tests create it through make<Sender>().
class Sender : public NSObject {
protected:
    friend Construct;
    Sender() = default;
};

// Records what its member-function observers were called with: heard appends each notification's
// raw name, and poked only counts calls.
class Listener : public NSObject {
public:
    void heard(const Notification& notification) { names.push_back(notification.name().rawValue()); }
    void poked() { ++pokes; }
    std::vector<String> names;
    int pokes = 0;

protected:
    friend Construct;
    Listener() = default;
};

class NotificationCenterTest : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so observers added in one test never hear another
    // test's posts.
    std::shared_ptr<NotificationCenter> center = make<NotificationCenter>();
};

} // namespace

TEST_F(NotificationCenterTest, BlockObserversWithoutAQueueOrOnTheCurrentQueueAreCalledInsidePost)
{
    std::vector<String> order;
    // With no queue the block runs on the posting thread, and here that is the main thread.
    center->addObserver(ping, nullptr, nullptr, [&](const Notification&) { order.push_back("plain"); });
    center->addObserver(ping, nullptr, OperationQueue::main(), [&](const Notification&) { order.push_back("main"); });
    // A nullopt name matches every posted name, so this block records which name it got.
    center->addObserver(std::nullopt, nullptr, nullptr, [&](const Notification& n) { order.push_back(n.name().rawValue()); });

    center->post(ping);
    // All three ran before post returned, in the order they were added.
    EXPECT_EQ(order, (std::vector<String> {"plain", "main", "ping"}));
    center->post(pong);
    EXPECT_EQ(order.back(), "pong");
    // Only the catch-all observer hears pong, so the list grows by one entry: 3 + 1 = 4.
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(NotificationCenterTest, PostingFromAnotherThreadQueuesDeliveryOnTheObserversQueue)
{
    std::atomic<int> delivered {0};
    bool onMainThread = false;
    center->addObserver(ping, nullptr, OperationQueue::main(), [&](const Notification&) {
        onMainThread = Thread::isMainThread();
        ++delivered;
    });
    // The semaphore lets the main thread wait until post has returned on the global queue.
    auto posted = make<DispatchSemaphore>(0);
    DispatchQueue::global()->async([&] {
        center->post(ping);
        posted->signal();
    });
    posted->wait();
    // A post from a background thread does not run a main-queue block itself; the delivery is
    // still waiting on the main queue.
    EXPECT_EQ(delivered, 0);
    // Draining the main loop runs the queued delivery, and it runs on the main thread.
    runMainLoopUntilIdle();
    EXPECT_EQ(delivered, 1);
    EXPECT_TRUE(onMainThread);
}

TEST_F(NotificationCenterTest, AnObserverOnAnotherQueueIsCalledThere)
{
    auto queue = make<OperationQueue>();
    auto delivered = make<DispatchSemaphore>(0);
    // Starts true, so the check fails unless the block really ran and stored false.
    std::atomic<bool> onMainThread {true};
    // The block must run on the new queue, off the main thread; the test waits on the semaphore
    // until it has run.
    center->addObserver(ping, nullptr, queue, [&](const Notification&) {
        onMainThread = Thread::isMainThread();
        delivered->signal();
    });
    center->post(ping);
    delivered->wait();
    EXPECT_FALSE(onMainThread);
}

// What a notification carries is copied once for all the queues it goes to, not once per observer.
TEST_F(NotificationCenterTest, ObserversOnOtherQueuesShareOneCopyOfTheNotification)
{
    // Counted bumps a shared counter on every copy and forbids assignment, so each copy the center
    // makes shows up in copies.
    struct Counted {
        std::shared_ptr<std::atomic<int>> copies = std::make_shared<std::atomic<int>>(0);
        Counted() = default;
        Counted(const Counted& other)
            : copies(other.copies)
        {
            ++*copies;
        }
        Counted& operator=(const Counted&) = delete;
    };
    Counted counted;
    // Kept aside because counted is moved into the user info below.
    const auto copies = counted.copies;
    std::vector<std::shared_ptr<OperationQueue>> queues;
    auto delivered = make<DispatchSemaphore>(0);
    std::atomic<int> carried {0};
    for (int observer = 0; observer < 4; ++observer) {
        queues.push_back(make<OperationQueue>());
        center->addObserver(ping, nullptr, queues.back(), [&](const Notification& notification) {
            if (notification.userInfo() && notification.userInfo()->count("counted"))
                ++carried;
            delivered->signal();
        });
    }
    Notification::UserInfo userInfo;
    userInfo.emplace("counted", std::move(counted));
    // Read after the emplace: Counted has a user-declared copy constructor and no move
    // constructor, so the std::move above still copies and counts.
    const int beforePost = copies->load();
    center->post(ping, nullptr, std::move(userInfo));
    // Waits once per observer, so all four deliveries have finished before the counts are checked.
    for (int observer = 0; observer < 4; ++observer)
        delivered->wait();
    EXPECT_EQ(carried.load(), 4);
    // The notification made of the arguments, and the one the queues share.
    EXPECT_LE(copies->load() - beforePost, 2);
}

TEST_F(NotificationCenterTest, ObjectFilterMatchesOnlyThatObjectAndCarriesUserInfo)
{
    auto sender = make<Sender>();
    auto other = make<Sender>();
    std::vector<std::shared_ptr<NSObject>> seen;
    std::optional<int> answer;
    center->addObserver(ping, sender, nullptr, [&](const Notification& n) {
        seen.push_back(n.object());
        if (n.userInfo())
            answer = std::any_cast<int>(n.userInfo()->at("answer"));
    });

    // Neither a different object nor a post with no object reaches an observer filtered on sender.
    center->post(ping, other);
    center->post(ping);
    EXPECT_TRUE(seen.empty());
    // UserInfo maps string keys to std::any, so the block reads the value back with any_cast<int>.
    center->post(ping, sender, Notification::UserInfo {{"answer", 42}});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], sender);
    EXPECT_EQ(answer, 42);
}

TEST_F(NotificationCenterTest, AFilterForAnObjectThatIsGoneMatchesNothing)
{
    auto sender = make<Sender>();
    int calls = 0;
    center->addObserver(ping, sender, nullptr, [&](const Notification&) { ++calls; });
    // Drops the test's only reference to the filter object; after this the filter must match none
    // of the new senders.
    sender.reset();
    // A new object may take the old one's address; it is still another object.
    for (int i = 0; i < 8; ++i)
        center->post(ping, make<Sender>());
    EXPECT_EQ(calls, 0);
}

TEST_F(NotificationCenterTest, RemovingATokenStopsItsBlockAndDropsQueuedDeliveries)
{
    int calls = 0;
    auto token = center->addObserver(ping, nullptr, OperationQueue::main(), [&](const Notification&) { ++calls; });
    auto posted = make<DispatchSemaphore>(0);
    DispatchQueue::global()->async([&] {
        center->post(ping);
        posted->signal();
    });
    posted->wait();
    // Removed after post has queued a delivery on the main queue, but before the main loop runs
    // it.
    center->removeObserver(token);
    runMainLoopUntilIdle();
    center->post(ping);
    // Neither the already queued delivery nor the later synchronous post reached the block.
    EXPECT_EQ(calls, 0);
}

TEST_F(NotificationCenterTest, DroppingATokenDoesNotRemoveTheObserver)
{
    int calls = 0;
    // The returned token is discarded, yet the observer stays registered.
    center->addObserver(ping, nullptr, nullptr, [&](const Notification&) { ++calls; });
    center->post(ping);
    center->post(ping);
    EXPECT_EQ(calls, 2);
}

TEST_F(NotificationCenterTest, RemovingALaterTokenLeavesAnObserverWhoseTokenWasDropped)
{
    // A dropped token's memory may be handed to the next one made; removing that one must not take the
    // dropped token's observer with it.
    int kept = 0;
    center->addObserver(ping, nullptr, nullptr, [&](const Notification&) { ++kept; });
    for (int i = 0; i < 8; ++i)
        center->removeObserver(center->addObserver(ping, nullptr, nullptr, [](const Notification&) {}));
    center->post(ping);
    EXPECT_EQ(kept, 1);
}

TEST_F(NotificationCenterTest, ObjectObserversAreHeldWeaklyAndRemovedTogether)
{
    auto listener = make<Listener>();
    center->addObserver(listener, &Listener::heard, ping, nullptr);
    center->addObserver(listener, &Listener::poked, pong, nullptr);
    // The listener is registered twice, yet its use count stays at 1, so the center holds no
    // strong reference to it.
    EXPECT_EQ(listener.use_count(), 1);

    center->post(ping);
    center->post(pong);
    // heard got only ping and poked only pong, because each registration filters by its own name.
    EXPECT_EQ(listener->names, (std::vector<String> {"ping"}));
    EXPECT_EQ(listener->pokes, 1);

    // Removing by the object drops both of its registrations at once.
    center->removeObserver(listener);
    center->post(ping);
    center->post(pong);
    EXPECT_EQ(listener->names.size(), 1u);
    EXPECT_EQ(listener->pokes, 1);

    center->addObserver(listener, &Listener::poked, pong, nullptr);
    // Drops the last strong reference while the listener is still registered.
    listener.reset();
    center->post(pong); // the observer is gone: nothing to call, nothing to crash
}

TEST_F(NotificationCenterTest, ObserversMayChangeTheCentreWhileBeingCalled)
{
    std::vector<int> calls;
    std::shared_ptr<NSObject> second;
    center->addObserver(ping, nullptr, nullptr, [&](const Notification&) {
        calls.push_back(1);
        // second is the token of the observer added after this one; removing it mid-post makes
        // this same post skip it.
        center->removeObserver(second);
        // Adds another observer while post is still walking the list.
        center->addObserver(ping, nullptr, nullptr, [&](const Notification&) { calls.push_back(3); });
    });
    // The token is kept as a shared_ptr<NSObject>, which is also what removeObserver takes.
    second = center->addObserver(ping, nullptr, nullptr, [&](const Notification&) { calls.push_back(2); });

    center->post(ping);
    // The removed observer is skipped at once; the added one hears only later posts.
    EXPECT_EQ(calls, (std::vector<int> {1}));
}
