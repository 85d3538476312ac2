/*
 * Runs every kind of work on a loop as a Timer held in one map keyed by deadline in monotonic
 * nanoseconds and a per-loop sequence number, so items come out earliest first and in insertion
 * order among equals. Scheduling takes the state mutex, bumps a generation counter and notifies
 * the condition variable. runUntil snapshots that counter, runs what is due through runDue, then
 * sleeps until the counter changes, stop() is requested or a computed wake time passes. runDue
 * takes one due item at a time off the map and fires it with the lock released. Under a manual
 * clock, advanceManualClockTo moves time from deadline to deadline.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/RunLoopTaskQueue.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoopState.h"
#include "platform/foundation/Thread.h"

namespace foundation {

namespace detail {
// Defined in Clock.cpp; these let the loop read the manual start and step the manual elapsed time.
void setManualElapsedNanoseconds(std::int64_t elapsed);
std::int64_t manualMonotonicStartNanoseconds();
}  // namespace detail

namespace {

// With a manual clock a loop off the main thread cannot see advance() coming,
// so it looks again this often.
constexpr auto kManualPoll = std::chrono::milliseconds(10);

// How often runUntil looks at its condition while nothing arrives.
constexpr auto kConditionPoll = std::chrono::milliseconds(5);

// One loop per non-main thread; it is destroyed when the thread exits, and its destructor drops
// whatever is still pending.
thread_local std::unique_ptr<RunLoop> tlsLoop;

// Negative spans count as zero, and the conversion caps the span at a century, so run()'s century
// timeout stays bounded.
std::chrono::steady_clock::time_point realDeadlineAfter(TimeInterval seconds) {
    const auto now = std::chrono::steady_clock::now();
    const auto span =
        std::chrono::nanoseconds(Clock::nanosecondsFromSeconds(std::max(seconds, 0.0)));
    return now + span;
}

}  // namespace

RunLoop::RunLoop(bool isMain) : state_(std::make_shared<RunLoopState>()) {
    state_->isMain = isMain;
    state_->thread = std::this_thread::get_id();
}

RunLoop::~RunLoop() {
    discardPending();
}

RunLoop& RunLoop::main() {
    // Created once and never deleted. The lambda handed to ProcessState::withReset discards this
    // loop's pending work.
    static RunLoop* const loop =
        ProcessState::withReset(new RunLoop(true), [](auto& state) { state.discardPending(); });
    return *loop;
}

RunLoop& RunLoop::current() {
    // The main thread always gets the main loop, never a thread_local one.
    if (Thread::isMainThread()) {
        return main();
    }
    if (!tlsLoop) {
        tlsLoop.reset(new RunLoop(false));
    }
    return *tlsLoop;
}

bool RunLoop::isMain() const {
    return state_->isMain;
}

bool RunLoop::onOwnThread() const {
    // The main loop is matched by Thread::isMainThread rather than the thread id recorded at
    // construction.
    return state_->isMain ? Thread::isMainThread() : std::this_thread::get_id() == state_->thread;
}

void RunLoop::perform(Task task) {
    // A perform is a zero-interval one-shot timer due now; its fresh sequence number puts it after
    // items already due at the same or an earlier deadline.
    auto timer = std::make_shared<Timer>(
        0.0, false, [task = std::move(task)](Timer&) { task(); }, nullptr, std::string());
    schedule(timer, Clock::monotonicNanoseconds());
}

std::shared_ptr<Timer> RunLoop::performAfter(TimeInterval delay, Task task, const void* owner,
                                             std::string tag) {
    auto timer = std::make_shared<Timer>(
        delay, false, [task = std::move(task)](Timer&) { task(); }, owner, std::move(tag));
    // Deadline is the current reading plus the delay, e.g. 0.25 s adds 250000000 ns.
    schedule(timer,
             Clock::monotonicNanoseconds() + Clock::nanosecondsFromSeconds(timer->interval_));
    return timer;
}

void RunLoop::cancelPerforms(const void* owner) {
    std::vector<std::shared_ptr<Timer>> cancelled;
    {
        std::lock_guard lock(state_->mutex);
        // A null owner matches nothing, so ownerless performs are never cancelled here.
        for (const auto& [key, timer] : state_->schedule) {
            if (timer->owner_ == owner && owner != nullptr) {
                cancelled.push_back(timer);
            }
        }
    }
    // Timers are gathered under the lock and invalidated after it is released, so invalidation
    // never runs while the schedule is locked or being iterated.
    for (const auto& timer : cancelled) {
        timer->invalidate();
    }
}

void RunLoop::cancelPerforms(const void* owner, std::string_view tag) {
    std::vector<std::shared_ptr<Timer>> cancelled;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& [key, timer] : state_->schedule) {
            if (timer->owner_ == owner && owner != nullptr && timer->tag_ == tag) {
                cancelled.push_back(timer);
            }
        }
    }
    for (const auto& timer : cancelled) {
        timer->invalidate();
    }
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer || !timer->isValid()) {
        return;
    }
    {
        std::lock_guard timerLock(timer->callbackMutex_);
        // A timer whose loop is still alive is left where it is; one whose loop has gone may be
        // scheduled here.
        if (!timer->loop_.expired()) {
            return;
        }
    }
    schedule(timer,
             Clock::monotonicNanoseconds() + Clock::nanosecondsFromSeconds(timer->interval_));
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer, std::int64_t deadline) {
    schedule(state_, timer, deadline);
}

void RunLoop::schedule(const std::shared_ptr<RunLoopState>& state,
                       const std::shared_ptr<Timer>& timer, std::int64_t deadline) {
    {
        // The timer records its loop before the schedule lock is taken; an invalid timer keeps
        // that link but is not inserted.
        std::lock_guard timerLock(timer->callbackMutex_);
        timer->loop_ = state;
    }
    {
        std::lock_guard lock(state->mutex);
        if (!timer->isValid()) {
            return;
        }
        timer->deadline_ = deadline;
        // Ties on deadline break by this counter, e.g. two performs due at D get keys (D,5) and
        // (D,6) and fire in that order.
        timer->sequence_ = state->nextSequence++;
        timer->scheduled_ = true;
        state->schedule.emplace(std::make_pair(deadline, timer->sequence_), timer);
        // The generation change is what a waiting runUntil's predicate looks for.
        ++state->generation;
    }
    state->wake.notify_all();
}

std::shared_ptr<TaskQueue> RunLoop::taskQueue() const {
    return std::make_shared<RunLoopTaskQueue>(state_);
}

void RunLoop::unschedule(Timer& timer) {
    std::shared_ptr<RunLoopState> state;
    {
        std::lock_guard timerLock(timer.callbackMutex_);
        state = timer.loop_.lock();
    }
    if (!state) {
        return;
    }
    // Declared before the lock, so the removed timer and what its task captures are destroyed only
    // after the lock is released.
    std::shared_ptr<Timer> removed;  // released outside the lock
    std::lock_guard lock(state->mutex);
    if (timer.scheduled_) {
        // The key is rebuilt from the deadline and sequence stored when the timer was scheduled.
        auto found = state->schedule.find(std::make_pair(timer.deadline_, timer.sequence_));
        if (found != state->schedule.end()) {
            removed = std::move(found->second);
            state->schedule.erase(found);
        }
        timer.scheduled_ = false;
    }
}

void RunLoop::discardPending() {
    std::map<std::pair<std::int64_t, std::uint64_t>, std::shared_ptr<Timer>> dropped;
    {
        std::lock_guard lock(state_->mutex);
        // Swapping empties the schedule in one step under the lock; the invalidation calls then
        // run without it.
        dropped.swap(state_->schedule);
        for (auto& [key, timer] : dropped) {
            timer->scheduled_ = false;
        }
    }
    for (auto& [key, timer] : dropped) {
        timer->invalidate();
    }
}

void RunLoop::fireTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer->isValid()) {
        return;
    }
    // A repeating timer is rescheduled before its callback runs, so a callback that invalidates it
    // removes that new entry. E.g. deadline 1000, interval 100, now 1350: next is 1100, then 1100
    // + (250/100 + 1) × 100 = 1400.
    if (timer->repeats_) {
        // The next fire keeps to the timer's rhythm; missed fires are skipped.
        const std::int64_t interval = Clock::nanosecondsFromSeconds(timer->interval_);
        const std::int64_t now = Clock::monotonicNanoseconds();
        std::int64_t next = timer->deadline_ + interval;
        if (next <= now) {
            next += ((now - next) / interval + 1) * interval;
        }
        schedule(timer, next);
    }
    timer->fire();
}

std::size_t RunLoop::runDue(const std::function<bool()>* condition, bool* conditionMet,
                            bool honourStop, const std::chrono::steady_clock::time_point* giveUp) {
    std::size_t ran = 0;
    while (true) {
        // The condition is checked before every item, so one that already holds runs nothing.
        if (condition && *condition && (*condition)()) {
            *conditionMet = true;
            return ran;
        }
        // The give-up time counts only after one item ran, so each call makes progress even when
        // already past it.
        if (giveUp && ran > 0 && std::chrono::steady_clock::now() >= *giveUp) {
            return ran;
        }
        std::shared_ptr<Timer> timer;
        {
            std::lock_guard lock(state_->mutex);
            if ((honourStop && state_->stopRequested) || state_->schedule.empty()) {
                return ran;
            }
            auto first = state_->schedule.begin();
            // The head is compared with the current clock reading, manual or real; anything later
            // waits.
            if (first->first.first > Clock::monotonicNanoseconds()) {
                return ran;
            }
            // The item leaves the map before firing, so it fires with the lock released and may
            // schedule more work.
            timer = std::move(first->second);
            state_->schedule.erase(first);
            timer->scheduled_ = false;
        }
        fireTimer(timer);
        ++ran;
    }
}

bool RunLoop::runUntil(const std::function<bool()>& condition, TimeInterval timeout) {
    // Off its own thread the loop does not run; the caller gets the condition's current value.
    if (!onOwnThread()) {
        Log::write("RunLoop", "refused to run a loop on a thread that is not its own");
        return condition && condition();
    }
    const auto realDeadline = realDeadlineAfter(timeout);
    while (true) {
        // Taken before runDue, so work added during or after the run changes the generation and
        // the wait below returns at once.
        std::uint64_t seen;
        {
            std::lock_guard lock(state_->mutex);
            seen = state_->generation;
        }
        bool met = false;
        runDue(&condition, &met, true, &realDeadline);
        if (met) {
            return true;
        }
        {
            std::unique_lock lock(state_->mutex);
            // Clearing the request here means one stop() ends only the innermost run.
            if (state_->stopRequested) {
                state_->stopRequested = false;
                lock.unlock();
                return condition && condition();
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= realDeadline) {
                lock.unlock();
                return condition && condition();
            }
            auto until = realDeadline;
            if (condition) {
                // The condition may turn true on another thread without news for the loop.
                until = std::min(until, now + kConditionPoll);
            }
            // With real timers the wait ends at the head's deadline. Under a manual clock the main
            // loop sets no timer wake, since only advance() moves time, and other loops poll every
            // 10 ms. E.g. head 3 ms away and a condition given: min(timeout, now+5 ms, now+3 ms)
            // is now+3 ms.
            if (!state_->schedule.empty()) {
                if (Clock::isManual()) {
                    if (!state_->isMain) {
                        until = std::min(until, now + kManualPoll);
                    }
                } else {
                    const std::int64_t wait =
                        state_->schedule.begin()->first.first - Clock::monotonicNanoseconds();
                    until = std::min(
                        until, now + std::chrono::nanoseconds(std::max<std::int64_t>(wait, 0)));
                }
            }
            // The predicate keeps spurious wakeups from ending the wait early.
            state_->wake.wait_until(
                lock, until, [&] { return state_->generation != seen || state_->stopRequested; });
        }
    }
}

void RunLoop::runFor(TimeInterval seconds) {
    runUntil(std::function<bool()>(), seconds);
}

std::size_t RunLoop::runUntilIdle(std::optional<TimeInterval> giveUpAfter) {
    if (!onOwnThread()) {
        Log::write("RunLoop", "refused to run a loop on a thread that is not its own");
        return 0;
    }
    if (!giveUpAfter) {
        // runUntilIdle does not honour stop(); it ends only when nothing is due or at the give-up
        // time.
        return runDue(nullptr, nullptr, false, nullptr);
    }
    const auto giveUp = realDeadlineAfter(*giveUpAfter);
    return runDue(nullptr, nullptr, false, &giveUp);
}

void RunLoop::run() {
    // A century is as good as forever; stop() ends it.
    runUntil(std::function<bool()>(), 100.0 * 365 * 24 * 3600);
}

void RunLoop::stop() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopRequested = true;
        // The generation bump wakes a runUntil that is waiting.
        ++state_->generation;
    }
    state_->wake.notify_all();
}

std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->schedule.size();
}

TimeInterval RunLoop::nextFireDate() const {
    std::lock_guard lock(state_->mutex);
    if (state_->schedule.empty()) {
        return 0.0;
    }
    // Integer nanoseconds become seconds, e.g. 2500000000 gives 2.5.
    return static_cast<double>(state_->schedule.begin()->first.first) / 1e9;
}

TimeInterval RunLoop::nextOneShotFireDate() const {
    std::lock_guard lock(state_->mutex);
    // The map is walked in fire order, so the first non-repeating entry is the earliest one-shot
    // item.
    for (const auto& [when, timer] : state_->schedule) {
        if (!timer->repeats()) {
            return static_cast<double>(when.first) / 1e9;
        }
    }
    return 0.0;
}

// Each item fires with the clock set to its own deadline, and work those items schedule inside the
// span is found on the next pass. E.g. timers at +1 s and +3 s, advance(5): the clock goes to +1
// and fires, then +3 and fires, then +5.
void RunLoop::advanceManualClockTo(std::int64_t target,
                                   const std::chrono::steady_clock::time_point* giveUp) {
    const std::int64_t start = detail::manualMonotonicStartNanoseconds();
    auto moveTo = [&](std::int64_t when) {
        // Time only moves forward; a deadline already in the past leaves the clock where it is.
        if (when > Clock::monotonicNanoseconds()) {
            detail::setManualElapsedNanoseconds(when - start);
        }
    };
    while (true) {
        std::int64_t next;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->schedule.empty() || state_->schedule.begin()->first.first > target) {
                break;
            }
            next = state_->schedule.begin()->first.first;
        }
        moveTo(next);
        runDue(nullptr, nullptr, false, giveUp);
        // Giving up returns before the final move, so time stops short of the target.
        if (giveUp && std::chrono::steady_clock::now() >= *giveUp) {
            return;
        }
    }
    moveTo(target);
    runDue(nullptr, nullptr, false, giveUp);
}

}  // namespace foundation
