/*
 * Derives the back button's title from the item stack, writes the bar as one outline line, and
 * turns a lifted finger into the back action or an item tap, using the slots BarLayout computes.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarLayout.h"
#include "platform/ui/Touch.h"

namespace ui {

std::string NavigationBar::backButtonTitle() const {
    auto top = topItem();
    auto below = backItem();
    // No back button shows without an item below, or when the top item hides it or puts its own
    // left item there.
    if (!below || (top && (top->hidesBackButton() || top->leftBarButtonItem()))) {
        return {};
    }
    if (below->backBarButtonItem() && !below->backBarButtonItem()->title().empty()) {
        return below->backBarButtonItem()->title();
    }
    return below->title().empty() ? "Back" : below->title();
}

std::string NavigationBar::outlineText() const {
    auto top = topItem();
    std::string line = "NavigationBar";
    auto back = backButtonTitle();
    if (!back.empty()) {
        line += " <" + back;
    }
    if (!top) {
        return line;
    }
    for (const auto& item : top->leftBarButtonItems()) {
        line += " " + item->outlineText();
    }
    line += " \"" + top->title() + "\"";
    for (const auto& item : top->rightBarButtonItems()) {
        line += " " + item->outlineText();
    }
    return line;
}

void NavigationBar::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, const Event&) {
    if (touches.empty()) {
        return;
    }
    const auto point = touches.front()->locationInView(this);
    const auto slots = BarLayout::navigationSlots(*this);
    // Only the first touch counts; the back slot is widened by half a gap on each side and is
    // tested before the items, so it wins where they overlap.
    if (slots.back && slots.back->insetBy(-BarLayout::kGap / 2, 0).contains(point)) {
        if (auto action = backAction_) {
            action();
        }
        return;
    }
    if (auto item = BarLayout::itemAt(slots.items, point)) {
        item->tap();
    }
}

}  // namespace ui
