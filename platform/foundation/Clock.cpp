/*
 * Implements the process clocks and the hand-moved test clock through one set of atomics. While
 * the manual flag is set, every reading is a start value captured at installation plus one shared
 * elapsed count. That count is written only through detail::setManualElapsedNanoseconds, which the
 * main run loop calls as it steps an advance from deadline to deadline. Destroying the manual
 * clock drops the main loop's pending work before the flag clears.
 */
#include "platform/foundation/Clock.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace foundation {

namespace {

// Stored last in the constructor, after the start values and elapsed count, so manual readings use
// this installation's starts.
std::atomic<bool> gManual{false};
// Nanoseconds moved since installation; all three clocks add this same count, so they always move
// together.
std::atomic<std::int64_t> gElapsed{0};
// The real monotonic reading at installation, so timers scheduled earlier keep their place on the
// manual timeline.
std::atomic<std::int64_t> gMonotonicStart{0};
std::atomic<std::int64_t> gBootStart{0};
std::atomic<double> gWallStart{0.0};

constexpr double kNanosecondsPerSecond = 1e9;

std::int64_t realMonotonicNanoseconds() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t realBootNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    // Whole seconds scaled to nanoseconds plus the nanosecond part, matching the unit of the
    // monotonic clock.
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

TimeInterval seconds(std::int64_t nanoseconds) {
    return static_cast<double>(nanoseconds) / kNanosecondsPerSecond;
}

}  // namespace

namespace detail {

// Sets the manual clock's elapsed time; used by the main run loop while it
// steps through an advance.
void setManualElapsedNanoseconds(std::int64_t elapsed) {
    gElapsed.store(elapsed);
}

std::int64_t manualMonotonicStartNanoseconds() {
    return gMonotonicStart.load();
}

}  // namespace detail

TimeInterval Clock::wall() {
    if (gManual.load()) {
        // The manual wall clock is the chosen start plus elapsed seconds, e.g. the default start
        // plus 2.5 after advance(2.5).
        return gWallStart.load() + seconds(gElapsed.load());
    }
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

TimeInterval Clock::monotonic() {
    return seconds(monotonicNanoseconds());
}

TimeInterval Clock::boot() {
    if (gManual.load()) {
        return seconds(gBootStart.load() + gElapsed.load());
    }
    return seconds(realBootNanoseconds());
}

std::int64_t Clock::monotonicNanoseconds() {
    if (gManual.load()) {
        // Exact integer sum, so deadlines computed from it compare without rounding.
        return gMonotonicStart.load() + gElapsed.load();
    }
    return realMonotonicNanoseconds();
}

bool Clock::isManual() {
    return gManual.load();
}

std::int64_t Clock::nanosecondsFromSeconds(TimeInterval value) {
    // A century is "never" for any schedule; keeps sums far from overflow.
    constexpr double kLimit = 100.0 * 365 * 24 * 3600;
    // NaN maps to zero, so it schedules "now" instead of producing an undefined conversion.
    if (std::isnan(value)) {
        return 0;
    }
    if (value > kLimit) {
        value = kLimit;
    } else if (value < -kLimit) {
        value = -kLimit;
    }
    // After clamping, the largest result is about 3.15e18 ns, well under the int64 limit of about
    // 9.22e18; 1.5 s gives 1500000000.
    return std::llround(value * kNanosecondsPerSecond);
}

ManualClock::ManualClock(TimeInterval wallStart) {
    // A second installation is only logged; it still re-bases every start value and resets the
    // elapsed count.
    if (gManual.load()) {
        Log::write("ManualClock", "a manual clock is already installed");
    }
    gMonotonicStart.store(realMonotonicNanoseconds());
    gBootStart.store(realBootNanoseconds());
    gWallStart.store(wallStart);
    gElapsed.store(0);
    gManual.store(true);
}

ManualClock::~ManualClock() {
    // Dropping pending work before clearing the flag keeps anything scheduled on manual time from
    // firing later against the real clock.
    RunLoop::main().discardPending();
    gManual.store(false);
}

void ManualClock::advance(TimeInterval secondsToMove, std::optional<TimeInterval> giveUpAfter) {
    // The negated test also catches zero and NaN; these only run what is already due, without
    // moving time.
    if (!(secondsToMove > 0.0)) {
        RunLoop::main().runUntilIdle(giveUpAfter);
        return;
    }
    // The target counts from the current manual reading, so successive advances add up.
    const std::int64_t target =
        gMonotonicStart.load() + gElapsed.load() + Clock::nanosecondsFromSeconds(secondsToMove);
    if (!giveUpAfter) {
        RunLoop::main().advanceManualClockTo(target);
        return;
    }
    // The give-up point is measured on the real steady clock, not on manual time.
    const auto giveUp = std::chrono::steady_clock::now() +
                        std::chrono::nanoseconds(Clock::nanosecondsFromSeconds(*giveUpAfter));
    RunLoop::main().advanceManualClockTo(target, &giveUp);
}

TimeInterval ManualClock::elapsed() const {
    return seconds(gElapsed.load());
}

}  // namespace foundation
