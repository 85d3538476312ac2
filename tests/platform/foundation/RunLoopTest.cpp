/*
 * Tests the run loop and timers against a manual clock. Time stands still until advance() moves
 * it, and each advance runs whatever falls due, in deadline order, with the clock set to each
 * item's own deadline. The cases cover equal and zero delays, chained delays, cancelling by owner
 * and tag, repeating and one-shot timers, stop and run, posting from other threads, per-thread
 * loops and their task queue. The RunLoopClockTest cases have no fixture and run against the real
 * clock.
 */
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Thread.h"
#include "platform/foundation/Timer.h"

namespace foundation {
namespace {

// Every test shares the main run loop. The ManualClock member drives it for the life of the
// fixture, and destroying a manual clock drops what was scheduled under it, as the clock test
// below shows.
class RunLoopTest : public testing::Test {
  protected:
    ManualClock clock;
    RunLoop& loop = RunLoop::main();
    std::vector<std::string> log;

    auto note(std::string entry) {
        return [this, entry] { log.push_back(entry + "@" + std::to_string(clock.elapsed())); };
    }
};

// The test body runs on the main thread, whose current loop is main. A plain std::thread sees
// neither.
TEST_F(RunLoopTest, TestsRunOnTheMainThread) {
    EXPECT_TRUE(Thread::isMainThread());
    EXPECT_TRUE(RunLoop::current().isMain());
    bool workerIsMain = true;
    std::thread([&] {
        workerIsMain = Thread::isMainThread() || RunLoop::current().isMain();
    }).join();
    EXPECT_FALSE(workerIsMain);
}

// Advancing to 0.5 also runs the item due exactly at 0.5, and each item logs its own deadline
// rather than 0.5. The 0.75 item stays pending.
TEST_F(RunLoopTest, AdvanceFiresInDeadlineOrderEachAtItsOwnTime) {
    loop.performAfter(0.5, note("c"));
    loop.performAfter(0.1, note("a"));
    loop.performAfter(0.25, note("b"));
    loop.performAfter(0.25, note("b2"));  // equal deadline: order of scheduling
    loop.performAfter(0.75, note("late"));

    clock.advance(0.5);

    EXPECT_EQ(log,
              (std::vector<std::string>{"a@0.100000", "b@0.250000", "b2@0.250000", "c@0.500000"}));
    EXPECT_EQ(loop.pendingCount(), 1u);
    EXPECT_DOUBLE_EQ(clock.elapsed(), 0.5);
}

// The chained delay counts from the moment of scheduling, 0.1. As whole nanoseconds the deadline
// is exactly 0.3, so advance(0.3) includes it.
TEST_F(RunLoopTest, SumsOfDelaysMeetTheirDeadlineExactly) {
    // 0.1 + 0.2 is not 0.3 in binary floating point; deadlines are whole nanoseconds.
    loop.performAfter(0.1, [&] { loop.performAfter(0.2, note("chained")); });
    clock.advance(0.3);
    EXPECT_EQ(log, (std::vector<std::string>{"chained@0.300000"}));
}

// perform and a zero performAfter join one queue in call order. An item posted while running goes
// after those already queued. runUntilIdle returns the number of items it ran: three queued plus
// one posted inside makes 4.
TEST_F(RunLoopTest, ZeroDelayRunsOnTheNextTurnAfterWhatIsAlreadyDue) {
    loop.perform(note("posted-first"));
    loop.performAfter(0, [&] {
        log.push_back("zero");
        loop.perform(note("posted-inside"));
        log.push_back("zero-returns");
    });
    loop.perform(note("posted-last"));
    EXPECT_TRUE(log.empty());  // nothing runs inline

    EXPECT_EQ(loop.runUntilIdle(), 4u);
    EXPECT_EQ(log, (std::vector<std::string>{"posted-first@0.000000", "zero", "zero-returns",
                                             "posted-last@0.000000", "posted-inside@0.000000"}));
}

// Items scheduled from inside a callback fire within the same advance. At 0.1, inner-now is due at
// once and runs before "between" at 0.15, and inner runs at 0.2. inner-late, due at 5.1, is past
// the advance and is not logged.
TEST_F(RunLoopTest, TimersScheduledInsideTimersFireWithinTheSameAdvance) {
    loop.performAfter(0.1, [&] {
        log.push_back("outer@" + std::to_string(clock.elapsed()));
        loop.performAfter(0.1, note("inner"));
        loop.performAfter(0.0, note("inner-now"));
        loop.performAfter(5.0, note("inner-late"));
    });
    loop.performAfter(0.15, note("between"));

    clock.advance(1.0);

    EXPECT_EQ(log, (std::vector<std::string>{"outer@0.100000", "inner-now@0.100000",
                                             "between@0.150000", "inner@0.200000"}));
}

// A tagged cancel drops only that owner's items with that tag. An untagged cancel drops all of the
// owner's items. Here it removes owner-thumb at 0.15, before its 0.2 deadline. other-save shares
// the tag under a different owner and survives. The handle returned by performAfter can be
// invalidated on its own.
TEST_F(RunLoopTest, CancelPerformsByOwnerAndByTag) {
    int owner = 0;
    int other = 0;
    loop.performAfter(0.1, note("owner-save"), &owner, "save");
    loop.performAfter(0.2, note("owner-thumb"), &owner, "thumb");
    loop.performAfter(0.3, note("other-save"), &other, "save");
    auto single = loop.performAfter(0.4, note("single"));

    loop.cancelPerforms(&owner, "save");
    single->invalidate();
    clock.advance(0.15);
    loop.cancelPerforms(&owner);
    clock.advance(1.0);

    EXPECT_EQ(log, (std::vector<std::string>{"other-save@0.300000"}));
    EXPECT_EQ(loop.pendingCount(), 0u);
}

// Both items are due at 0.2. The first cancels the second during the same advance, and the second
// must not run.
TEST_F(RunLoopTest, CancellingFromInsideAnEarlierPerformStopsALaterOneDueAtTheSameTime) {
    int owner = 0;
    loop.performAfter(0.2, [&] { loop.cancelPerforms(&owner); });
    loop.performAfter(0.2, note("cancelled"), &owner, "x");
    clock.advance(0.2);
    EXPECT_TRUE(log.empty());
}

// With a 0.2 interval, the timer fires at 0.2 and 0.4 by time 0.5, leaving the next fire 0.1 away.
// The third fire, at 0.6, invalidates the timer from inside its callback, so the long advance adds
// no fire at 0.8. "between" shows timers and performs sharing one schedule.
TEST_F(RunLoopTest, RepeatingTimerKeepsItsRhythmUntilInvalidatedFromItsCallback) {
    std::vector<double> fires;
    auto timer = Timer::scheduled(0.2, true, [&](Timer& t) {
        fires.push_back(clock.elapsed());
        if (fires.size() == 3) {
            t.invalidate();
        }
    });
    loop.performAfter(0.3, note("between"));

    clock.advance(0.5);
    EXPECT_EQ(fires, (std::vector<double>{0.2, 0.4}));
    EXPECT_TRUE(timer->isValid());
    EXPECT_NEAR(timer->fireDate() - Clock::monotonic(), 0.1, 1e-9);

    clock.advance(10.0);
    EXPECT_EQ(fires, (std::vector<double>{0.2, 0.4, 0.6}));
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(log, (std::vector<std::string>{"between@0.300000"}));
}

// The callback owns the moved shared_ptr. The timer still reports valid while its callback runs,
// but once it has fired it is invalid and the callback is destroyed, so the watched int expires.
TEST_F(RunLoopTest, OneShotTimerIsInvalidAfterFiringAndReleasesItsCallback) {
    auto captured = std::make_shared<int>(7);
    std::weak_ptr<int> watch = captured;
    bool validInside = false;
    auto timer = Timer::scheduled(
        0.1, false, [&, captured = std::move(captured)](Timer& t) { validInside = t.isValid(); });
    clock.advance(0.1);
    EXPECT_TRUE(validInside);
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(watch.expired());
}

// Only the loop holds the scheduled timer, yet it fires at 0.5 and 1.0. Invalidating it drops the
// loop's reference, which was the last one.
TEST_F(RunLoopTest, RunLoopKeepsAScheduledTimerAliveWhileItsOwnerHoldsItWeakly) {
    int fires = 0;
    std::weak_ptr<Timer> weak = Timer::scheduled(0.5, true, [&](Timer&) { ++fires; });
    clock.advance(1.0);
    EXPECT_EQ(fires, 2);
    ASSERT_FALSE(weak.expired());
    weak.lock()->invalidate();
    EXPECT_TRUE(weak.expired());
}

// The wall clock starts at kDefaultWallStart. runUntil gives up after 0.01 s of real time without
// running the 0.25 item. One advance then moves the wall, monotonic and boot clocks by the same
// 2.5 and fires the item.
TEST_F(RunLoopTest, TimeStandsStillUntilAdvancedAndAllClocksMoveTogether) {
    const double wall = Clock::wall();
    const double monotonic = Clock::monotonic();
    const double boot = Clock::boot();
    EXPECT_DOUBLE_EQ(wall, ManualClock::kDefaultWallStart);
    loop.performAfter(0.25, note("due"));
    EXPECT_FALSE(
        loop.runUntil([] { return false; }, 0.01));  // real time passes, manual time does not
    EXPECT_TRUE(log.empty());

    clock.advance(2.5);
    EXPECT_DOUBLE_EQ(Clock::wall() - wall, 2.5);
    EXPECT_NEAR(Clock::monotonic() - monotonic, 2.5, 1e-9);
    EXPECT_NEAR(Clock::boot() - boot, 2.5, 1e-9);
    EXPECT_EQ(log.size(), 1u);
}

// perform may be called from another thread, but the posted block runs on the main thread.
// runUntil returns true once the condition holds, well inside its 10 s limit.
TEST_F(RunLoopTest, RunUntilReturnsWhenWorkPostedFromAnotherThreadMeetsTheCondition) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.perform([&] { done = Thread::isMainThread(); });
    });
    EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 10.0));
    worker.join();
}

// stop() ends run after the item that called it, so the zero-delay item stays queued. A stop made
// while not running is kept, so the next run returns at once. runUntilIdle then runs the leftover
// item.
TEST_F(RunLoopTest, StopEndsRunAndAStopBeforeRunIsNotLost) {
    loop.perform([&] { loop.stop(); });
    loop.performAfter(0, note("after-stop"));
    loop.run();
    EXPECT_TRUE(log.empty());  // run() ended after the item that stopped it

    loop.stop();
    loop.run();  // returns at once
    EXPECT_EQ(loop.runUntilIdle(), 1u);
    EXPECT_EQ(log.size(), 1u);
}

// Each thread has its own current loop. The ready flag is set only when the worker's loop runs its
// first block, so once main sees it, workerLoop is set and run has begun. The stop block is then
// posted into that loop and runs on the worker.
TEST_F(RunLoopTest, AWorkerThreadRunsItsOwnLoopUntilStopped) {
    std::atomic<bool> stoppedOnWorker{false};
    RunLoop* workerLoop = nullptr;
    std::atomic<bool> ready{false};
    std::thread worker([&] {
        workerLoop = &RunLoop::current();
        workerLoop->perform([&] { ready = true; });
        workerLoop->run();
        stoppedOnWorker = true;
    });
    while (!ready) {
        std::this_thread::yield();
    }
    workerLoop->perform([&] { RunLoop::current().stop(); });
    worker.join();
    EXPECT_TRUE(stoppedOnWorker);
}

// The perform is scheduled under a manual clock that ends with the inner scope. It is dropped with
// the clock, so real time passing afterwards cannot fire it.
TEST(RunLoopClockTest, EndingTheManualClockDropsWhatItScheduled) {
    bool fired = false;
    {
        ManualClock clock;
        RunLoop::main().performAfter(0.01, [&] { fired = true; });
    }
    EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
    RunLoop::main().runFor(0.05);
    EXPECT_FALSE(fired);
}

// Under the real clock, running fires timers in deadline order rather than scheduling order.
TEST(RunLoopClockTest, RealClockFiresTimersWhileRunning) {
    std::vector<int> order;
    RunLoop::main().performAfter(0.03, [&] { order.push_back(2); });
    RunLoop::main().performAfter(0.01, [&] { order.push_back(1); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return order.size() == 2; }, 10.0));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(RunLoopClockTest, RunningGivesUpOnTimeWhileWorkKeepsFallingDue) {
    // A timer whose callback outlasts its interval is due again each time
    // it ends.
    int fires = 0;
    // Timer::make creates the timer without scheduling it. addTimer then hands it to the loop.
    auto busy = Timer::make(0.001, true, [&](Timer&) {
        ++fires;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    RunLoop::main().addTimer(busy);
    // The timer is due again each time it returns, yet runUntil still gives up after 0.05 s and
    // reports false. runFor also returns. The timer is invalidated at the end so it does not
    // outlive this test.
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.05));
    RunLoop::main().runFor(0.05);
    EXPECT_GT(fires, 1);
    busy->invalidate();
}

// runUntilIdle(0.05) stops on the time limit and returns how many items it ran. With 0.05 as a
// second argument, both advance calls must also return while the work keeps re-posting itself. The
// real-time check bounds the whole test.
TEST_F(RunLoopTest, RunningWhatIsDueGivesUpOnTimeWhenAskedWhileWorkReArmsItselfForNow) {
    // Work that posts itself again for now is never idle.
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        loop.perform(again);
    };
    loop.perform(again);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_GT(loop.runUntilIdle(0.05), 1u);
    clock.advance(0, 0.05);
    clock.advance(10, 0.05);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_GT(runs, 3);
}

// A thread's loop exposes a task queue. Blocks given to async run on that thread, and isCurrent is
// true only there. After the worker has ended, isCurrent is false on the main thread.
TEST_F(RunLoopTest, AThreadsLoopAsATaskQueueRunsBlocksOnThatThreadUntilTheThreadEnds) {
    std::shared_ptr<foundation::TaskQueue> queue;
    std::thread::id ranOn;
    bool wasCurrent = false;
    std::thread worker([&] {
        auto& loop = RunLoop::current();
        queue = loop.taskQueue();
        EXPECT_TRUE(queue->isCurrent());
        queue->async([&] {
            ranOn = std::this_thread::get_id();
            wasCurrent = queue->isCurrent();
            RunLoop::current().stop();
        });
        loop.run();
        EXPECT_EQ(ranOn, std::this_thread::get_id());
    });
    worker.join();
    EXPECT_TRUE(wasCurrent);
    EXPECT_FALSE(queue->isCurrent());
    // The loop went with its thread: what it is handed now is dropped.
    bool ran = false;
    queue->async([&] { ran = true; });
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace foundation
