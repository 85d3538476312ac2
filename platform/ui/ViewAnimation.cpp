/*
 * Applies animation blocks at once and only simulates their timing. Each animation's completion or
 * did-stop handler is scheduled on the main run loop. pending_ counts animations from their start
 * until that callback. Named animations form a stack in openAnimations: the setters edit the
 * innermost open entry and commitAnimations pops it.
 */
#include "platform/ui/ViewAnimation.h"

#include <vector>

#include "platform/foundation/RunLoop.h"

namespace ui {

namespace {

// One open begin/commit animation, defaulting to 0.2 seconds with no delay.
struct Named {
    std::string name;
    void* context = nullptr;
    double duration = 0.2;
    double delay = 0;
    ViewAnimation::DidStop didStop;
};

std::vector<Named>& openAnimations() {
    static std::vector<Named> open;
    return open;
}

}  // namespace

void ViewAnimation::schedule(double after, std::function<void()> finish) {
    // pending_ rises now and falls when the run loop fires, whether or not there is a finish
    // callback.
    ++pending_;
    foundation::RunLoop::main().performAfter(after, [finish = std::move(finish)] {
        --pending_;
        if (finish) {
            finish();
        }
    });
}

void ViewAnimation::animate(double duration, Block animations, Completion completion) {
    animate(duration, 0, 0, std::move(animations), std::move(completion));
}

void ViewAnimation::animate(double duration, double delay, unsigned, Block animations,
                            Completion completion) {
    std::function<void()> finish;
    if (completion) {
        // The completion always reports finished = true.
        finish = [completion] { completion(true); };
    }
    // With no delay, or with animations disabled, the changes apply now. The completion follows
    // after the duration, or after 0 seconds when disabled.
    if (!enabled_ || !(delay > 0)) {
        if (animations) {
            animations();
        }
        schedule(enabled_ ? std::max(0.0, duration) : 0, std::move(finish));
        return;
    }
    // The views keep their state until the delay has passed.
    ++pending_;
    foundation::RunLoop::main().performAfter(
        delay, [animations = std::move(animations), finish = std::move(finish), duration] {
            --pending_;
            if (animations) {
                animations();
            }
            schedule(std::max(0.0, duration), finish);
        });
}

void ViewAnimation::performWithoutAnimation(Block changes) {
    // The previous setting is restored, so nested calls keep the outer state.
    bool was = enabled_;
    enabled_ = false;
    if (changes) {
        changes();
    }
    enabled_ = was;
}

void ViewAnimation::beginAnimations(std::string name, void* context) {
    Named named;
    named.name = std::move(name);
    named.context = context;
    openAnimations().push_back(std::move(named));
}

void ViewAnimation::setAnimationDuration(double duration) {
    // With no open animation, the setters do nothing.
    if (!openAnimations().empty()) {
        openAnimations().back().duration = duration;
    }
}

void ViewAnimation::setAnimationDelay(double delay) {
    if (!openAnimations().empty()) {
        openAnimations().back().delay = delay;
    }
}

void ViewAnimation::setAnimationCurve(unsigned) {}

void ViewAnimation::setAnimationDidStop(DidStop handler) {
    if (!openAnimations().empty()) {
        openAnimations().back().didStop = std::move(handler);
    }
}

void ViewAnimation::commitAnimations() {
    if (openAnimations().empty()) {
        return;
    }
    auto named = std::move(openAnimations().back());
    openAnimations().pop_back();
    // The changes in the span were already applied as they were made; only the did-stop call waits
    // for delay plus duration.
    double after = enabled_ ? named.delay + named.duration : 0;
    schedule(after, named.didStop ? std::function<void()>(
                                        [named] { named.didStop(named.name, true, named.context); })
                                  : nullptr);
}

}  // namespace ui
