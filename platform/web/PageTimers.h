#pragma once

// The timers of every page on the main thread (setTimeout, setInterval),
// fired one callback at a time from the main run loop, with a browser's
// rules: a timer set from a timer callback nested more than five deep waits
// at least 4 ms, and once the pages' callbacks have held the main thread for
// a slice of real time without a pause, every page waits (throttled, and
// the page logged) so the application's own work and the callers of the run
// loop get their turn. Whatever else is due on the run loop runs before the
// next page callback.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace foundation {
class Timer;
}

namespace web {

class PageTimers {
  public:
    // A page's timer: the page that set it (its owner, e.g. the web view),
    // the frame and the page's own timer id.
    struct Key {
        const void* page = nullptr;
        int frame = 0;
        long id = 0;
        auto operator<=>(const Key&) const = default;
    };
    using Callback = std::function<void()>;

    // Real time the pages' callbacks may take without a pause before they
    // wait; they then wait kPauseFactor times as long as they took, so
    // pages that keep the main thread busy get a third of it.
    static constexpr double kSliceSeconds = 0.02;
    static constexpr int kPauseFactor = 2;
    // A timer set at a deeper nesting than this waits at least kClampSeconds.
    static constexpr int kNestingLevel = 5;
    static constexpr double kClampSeconds = 0.004;

    // The main thread's timers; lives for the process.
    static PageTimers& shared();

    // Sets the timer `key` (replacing one of that key) to call `callback`
    // after `milliseconds`, and again every `milliseconds` when `repeats`.
    // `pageName` names the page in the log.
    void set(const Key& key, double milliseconds, bool repeats, Callback callback,
             std::string pageName);
    void clear(const Key& key);
    // Clears every timer of one frame of `page`, or of all its frames.
    void clearFrame(const void* page, int frame);
    void clearPage(const void* page);
    // Number of timers set.
    std::size_t count() const { return entries_.size(); }
    // Drops every timer (tests put the process back with it).
    void reset();

  private:
    struct Entry {
        std::int64_t deadline = 0;  // monotonic nanoseconds
        std::uint64_t order = 0;    // setting order, for equal deadlines
        std::int64_t timeout = 0;   // as the page asked, in nanoseconds
        bool repeats = false;
        int nesting = 0;
        std::shared_ptr<Callback> callback;
        std::string pageName;
    };
    using Queue = std::map<std::pair<std::int64_t, std::uint64_t>, Key>;
    // A run-loop timer that calls fire(): one for the first one-shot timer,
    // one (repeating, so it keeps no loop busy) for the first interval.
    struct Wake {
        std::shared_ptr<foundation::Timer> timer;
        std::int64_t deadline = 0;
    };

    // What one page frame's callbacks took in the current slice.
    struct Share {
        std::int64_t spent = 0;
        std::string pageName;
    };

    PageTimers() = default;
    Queue& queueOf(const Entry& entry) { return entry.repeats ? intervals_ : oneShots_; }
    // Puts `entry` in its queue, its timeout (clamped by the nesting rule)
    // after `from`; a repeating timer skips the fires it missed by `now`.
    void enqueue(const Key& key, Entry& entry, std::int64_t from, std::int64_t now);
    void remove(std::map<Key, Entry>::iterator entry);
    // Runs the first due callback, unless the pages wait.
    void fire();
    // Ends the slice: the pages wait.
    void throttle(std::int64_t now);
    // Points the wakes at the first timers (not before the pages may run).
    void arm();
    void armWake(Wake& wake, const Queue& queue, bool repeating, std::int64_t now);
    // Stops the wake and forgets its timer.
    static void disarm(Wake& wake);

    std::map<Key, Entry> entries_;
    Queue oneShots_;
    Queue intervals_;
    std::uint64_t nextOrder_ = 0;
    Wake oneShotWake_;
    Wake intervalWake_;
    // While a callback runs: its timer's nesting level.
    bool firing_ = false;
    int firingNesting_ = 0;
    // The current slice: real nanoseconds the callbacks took, by page frame.
    std::int64_t sliceSpent_ = 0;
    std::map<std::pair<const void*, int>, Share> sliceShares_;
    // Monotonic nanoseconds before which no page callback runs.
    std::int64_t resumeAt_ = 0;
    // Page frames already logged as throttled.
    std::set<std::pair<const void*, int>> logged_;
};

}  // namespace web
