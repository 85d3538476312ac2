#pragma once

// IntersectionObserver for a page's scripts, written in JavaScript and run in
// each frame's context after the layout bindings: how much of each observed
// element's box (the painter's) lies within the window or a root element,
// reported to the observer's callback on a later turn of the run loop
// whenever it crosses one of the observer's thresholds — once when observing
// starts, then after the document, the page's scroll position or the window
// changed.

#include <string_view>

namespace web {

std::string_view intersectionObserverPrelude();

}  // namespace web
