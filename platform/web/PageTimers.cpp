/*
 * Keeps each timer twice: once in a map by key, and once in one of two queues ordered by deadline
 * and setting order, one for one-shots and one for intervals. A run-loop wake is aimed at each
 * queue's front. A wake calls fire(), which runs one due callback, requeues or removes its timer
 * and charges the real time it took to the current slice; arm() then re-aims the wakes. While a
 * callback runs, arm() does nothing and timers set inside it take on its nesting.
 */
#include "platform/web/PageTimers.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

namespace web {

namespace {

using foundation::Clock;

// Callback time comes from std::chrono::steady_clock rather than foundation::Clock, so the slice
// counts the real time a callback held the thread.
std::int64_t realNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PageTimers& PageTimers::shared() {
    static PageTimers* const timers = foundation::ProcessState::withReset(new PageTimers());
    return *timers;
}

void PageTimers::reset() {
    disarm(oneShotWake_);
    disarm(intervalWake_);
    entries_.clear();
    oneShots_.clear();
    intervals_.clear();
    sliceSpent_ = 0;
    sliceShares_.clear();
    resumeAt_ = 0;
    logged_.clear();
}

void PageTimers::set(const Key& key, double milliseconds, bool repeats, Callback callback,
                     std::string pageName) {
    // Setting a key that already has a timer drops the old one, queue entry included, so only the
    // new callback runs for that key.
    if (auto found = entries_.find(key); found != entries_.end()) {
        remove(found);
    }
    Entry entry;
    entry.timeout = Clock::nanosecondsFromSeconds(std::max(0.0, milliseconds) / 1000.0);
    entry.repeats = repeats;
    // A timer set by a timer's callback is nested one deeper than that timer.
    entry.nesting = firing_ ? firingNesting_ : 0;
    entry.callback = std::make_shared<Callback>(std::move(callback));
    entry.pageName = std::move(pageName);
    Entry& stored = entries_.emplace(key, std::move(entry)).first->second;
    const std::int64_t now = Clock::monotonicNanoseconds();
    enqueue(key, stored, now, now);
    arm();
}

void PageTimers::enqueue(const Key& key, Entry& entry, std::int64_t from, std::int64_t now) {
    std::int64_t timeout = entry.timeout;
    // The check reads the level before the increment below. A top-level timer checks 0 and is
    // stored at 1, and a timer set from its callback checks 1, so the seventh timer of such a
    // chain checks 6 and waits at least 4 ms. An interval climbs one level per requeue, so a 0 ms
    // interval is clamped from the deadline computed at its sixth fire on.
    if (entry.nesting > kNestingLevel) {
        timeout = std::max(timeout, Clock::nanosecondsFromSeconds(kClampSeconds));
    }
    ++entry.nesting;
    entry.deadline = from + timeout;
    // Catches a late interval up past `now`. With a deadline of 10, a timeout of 10 and now at 35,
    // it adds ((35 - 10) / 10 + 1) * 10 = 30, giving 40, so missed fires are skipped rather than
    // run back to back. A zero timeout is left alone, which keeps the division defined.
    if (entry.repeats && timeout > 0 && entry.deadline <= now) {
        entry.deadline += ((now - entry.deadline) / timeout + 1) * timeout;
    }
    // The ever-growing order makes each queue key unique and runs timers with equal deadlines in
    // the order they were queued.
    entry.order = nextOrder_++;
    queueOf(entry).emplace(std::make_pair(entry.deadline, entry.order), key);
}

void PageTimers::remove(std::map<Key, Entry>::iterator entry) {
    queueOf(entry->second).erase({entry->second.deadline, entry->second.order});
    entries_.erase(entry);
}

void PageTimers::clear(const Key& key) {
    if (auto found = entries_.find(key); found != entries_.end()) {
        remove(found);
        arm();
    }
}

void PageTimers::clearFrame(const void* page, int frame) {
    // Keys sort by page, then frame, then id, so a frame's timers sit together: the walk starts at
    // its first key and stops at the first key of another frame. remove(it++) advances before the
    // erase.
    for (auto it = entries_.lower_bound({page, frame, 0}); it != entries_.end();) {
        if (it->first.page != page || it->first.frame != frame) {
            break;
        }
        remove(it++);
    }
    logged_.erase({page, frame});
    arm();
}

void PageTimers::clearPage(const void* page) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->first.page == page) {
            remove(it++);
        } else {
            ++it;
        }
    }
    std::erase_if(logged_, [page](const auto& frame) { return frame.first == page; });
    arm();
}

void PageTimers::fire() {
    // Both wakes are set again behind what the run loop has due by now.
    disarm(oneShotWake_);
    disarm(intervalWake_);
    if (firing_) {
        // The run loop was run from inside a page callback; the callback's
        // end arms the wakes again.
        return;
    }
    const std::int64_t now = Clock::monotonicNanoseconds();
    const Queue* queue = nullptr;
    for (const Queue* candidate : {&oneShots_, &intervals_}) {
        if (!candidate->empty() && (!queue || candidate->begin()->first < queue->begin()->first)) {
            queue = candidate;
        }
    }
    if (!queue || queue->begin()->first.first > now || now < resumeAt_) {
        arm();
        return;
    }
    const Key key = queue->begin()->second;
    auto found = entries_.find(key);
    // The callback, nesting and page name are copied out first: a one-shot's Entry is removed
    // before the call, and the callback may itself clear or reset its timer.
    const std::shared_ptr<Callback> callback = found->second.callback;
    const int nesting = found->second.nesting;
    std::string pageName = found->second.pageName;
    if (found->second.repeats) {
        // The firing interval is the front of intervals_, so erasing begin() removes its own queue
        // entry. It is requeued from its old deadline, not from now, so its cadence does not
        // drift.
        intervals_.erase(intervals_.begin());
        enqueue(key, found->second, found->second.deadline, now);
    } else {
        remove(found);
    }
    const std::int64_t start = realNanoseconds();
    firing_ = true;
    firingNesting_ = nesting;
    (*callback)();
    firing_ = false;
    const std::int64_t spent = realNanoseconds() - start;
    sliceSpent_ += spent;
    Share& share = sliceShares_[{key.page, key.frame}];
    share.spent += spent;
    share.pageName = std::move(pageName);
    if (sliceSpent_ >= Clock::nanosecondsFromSeconds(kSliceSeconds)) {
        throttle(Clock::monotonicNanoseconds());
    }
    arm();
}

void PageTimers::throttle(std::int64_t now) {
    // Pauses for twice the slice's time, but for at least twice 20 ms: a 30 ms slice pauses 60 ms
    // and a 20 ms slice pauses 40 ms, so callbacks get about a third of the thread.
    resumeAt_ =
        now + kPauseFactor * std::max(sliceSpent_, Clock::nanosecondsFromSeconds(kSliceSeconds));
    const auto hog = std::max_element(
        sliceShares_.begin(), sliceShares_.end(),
        [](const auto& a, const auto& b) { return a.second.spent < b.second.spent; });
    // Only the frame that spent the most is logged, and only the first time; insert's second is
    // false for a frame already logged.
    if (hog != sliceShares_.end() && logged_.insert(hog->first).second) {
        foundation::Log::write(
            "web", "Throttled the timers of " + hog->second.pageName +
                       ": timer callbacks held the main thread for " +
                       foundation::format("%.0f ms", static_cast<double>(sliceSpent_) / 1e6) +
                       " without a pause");
    }
    sliceSpent_ = 0;
    sliceShares_.clear();
}

void PageTimers::arm() {
    if (firing_) {
        return;
    }
    const std::int64_t now = Clock::monotonicNanoseconds();
    bool due = false;
    for (const Queue* queue : {&oneShots_, &intervals_}) {
        // Anything due now means callbacks are still running back to back, so the slice goes on.
        due = due || (!queue->empty() && queue->begin()->first.first <= now);
    }
    if (!due && resumeAt_ <= now) {
        // The pages paused: the next callback starts a new slice.
        sliceSpent_ = 0;
        sliceShares_.clear();
    }
    armWake(oneShotWake_, oneShots_, false, now);
    armWake(intervalWake_, intervals_, true, now);
}

void PageTimers::disarm(Wake& wake) {
    if (wake.timer) {
        wake.timer->invalidate();
    }
    wake = {};
}

void PageTimers::armWake(Wake& wake, const Queue& queue, bool repeating, std::int64_t now) {
    if (queue.empty()) {
        disarm(wake);
        return;
    }
    // Not before what is already due on the run loop: that runs first.
    const std::int64_t target = std::max({queue.begin()->first.first, resumeAt_, now});
    // A valid wake is kept when it already aims at the target, or when it is already due and the
    // target is now, so repeated arm() calls do not replace the run-loop timer.
    if (wake.timer && wake.timer->isValid() &&
        (wake.deadline == target || (wake.deadline <= now && target == now))) {
        return;
    }
    if (wake.timer) {
        wake.timer->invalidate();
    }
    const double delay = static_cast<double>(target - now) / 1e9;
    auto& loop = foundation::RunLoop::main();
    if (repeating && target > now) {
        // Repeating, so an interval does not keep a loop busy as one-shot
        // work does; each fire sets it again.
        wake.timer = foundation::Timer::make(delay, true, [this](foundation::Timer&) { fire(); });
        loop.addTimer(wake.timer);
    } else {
        wake.timer = loop.performAfter(delay, [this] { fire(); });
    }
    wake.deadline = target;
}

}  // namespace web
