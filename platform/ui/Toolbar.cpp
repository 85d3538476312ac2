/*
 * Looks up, outlines and taps the toolbar's items, skipping spacing items in the lookup and the
 * outline. A touch is mapped to an item through BarLayout's toolbar slots.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/BarLayout.h"
#include "platform/ui/Touch.h"

namespace ui {

BarButtonItem::Ptr Toolbar::itemTitled(const std::string& title) const {
    for (const auto& item : items_) {
        if (!item->isSpace() && item->displayTitle() == title) {
            return item;
        }
    }
    return nullptr;
}

std::string Toolbar::outlineText() const {
    std::string line = "Toolbar";
    for (const auto& item : items_) {
        if (!item->isSpace()) {
            line += " " + item->outlineText();
        }
    }
    return line;
}

void Toolbar::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, const Event&) {
    if (touches.empty()) {
        return;
    }
    // Only the first touch counts, and a lift that hits no slot does nothing.
    if (auto item = BarLayout::itemAt(BarLayout::toolbarSlots(*this),
                                      touches.front()->locationInView(this))) {
        item->tap();
    }
}

}  // namespace ui
