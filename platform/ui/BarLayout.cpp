/*
 * Measures bar items and places them in bar coordinates. Toolbar items are spread along the bar
 * with evenly sized gaps. Navigation items are packed in from both ends around the back button,
 * leaving the middle for the title. itemAt hit-tests the slots from either layout, so taps land
 * where BarPainter draws.
 */
#include "platform/ui/BarLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/Toolbar.h"

namespace ui {

// Done-style items use the bold 17-point system font; all others use the regular one.
Font BarLayout::itemFont(const BarButtonItem& item) {
    return item.style() == BarButtonItemStyle::done ? Font::boldSystemFontOfSize(17)
                                                    : Font::systemFontOfSize(17);
}

graphics::Size BarLayout::imageSize(const graphics::Image& image) {
    auto size = image.size();
    // Scales down only, keeping the aspect ratio: 56×40 becomes 39.2×28. Images 28 high or less
    // keep their size.
    if (size.height > kImageHeight && size.height > 0) {
        return {size.width * kImageHeight / size.height, kImageHeight};
    }
    return size;
}

// Checked in order: flexible space, then an explicit width (a fixed space, or any width above 0),
// then the custom view's width, then an image-only item, then the title measured and rounded up.
double BarLayout::itemWidth(const BarButtonItem& item) {
    if (item.systemItem() == BarButtonSystemItem::flexibleSpace) {
        return 0;
    }
    if (item.systemItem() == BarButtonSystemItem::fixedSpace || item.width() > 0) {
        return item.width();
    }
    if (const auto& custom = item.customView()) {
        return custom->bounds().size.width;
    }
    if (item.image() && item.title().empty()) {
        return imageSize(*item.image()).width;
    }
    return std::ceil(TextPainter::drawingFont(itemFont(item)).measure(item.displayTitle()).width);
}

std::vector<BarLayout::Slot> BarLayout::toolbarSlots(const Toolbar& bar) {
    const auto b = bar.bounds();
    const auto& items = bar.items();
    double fixed = 0;
    int flexible = 0;
    for (const auto& item : items) {
        fixed += itemWidth(*item);
        flexible += item->systemItem() == BarButtonSystemItem::flexibleSpace ? 1 : 0;
    }
    // Items that do not fit with the usual gaps close up, so that the last
    // one still ends inside the margin.
    const double room = b.size.width - 2 * kMargin - fixed;
    const double between = items.size() > 1 ? static_cast<double>(items.size() - 1) : 0;
    // Example: a 320-wide bar holding 50, flexible, 50 gives fixed 100, room 204 and between 2.
    // The gap is clamp(102, 0, 10) = 10, spare is 184, and the slots start at 8, 68 and 262, so
    // the last one ends at 312, inside the margin. When room is negative the gap becomes 0 and the
    // items run past the edge.
    const double gap = between > 0 ? std::clamp(room / between, 0.0, kGap) : kGap;
    const double spare = std::max(0.0, room - gap * between);
    std::vector<Slot> slots;
    double x = b.origin.x + kMargin;
    for (const auto& item : items) {
        const double width = item->systemItem() == BarButtonSystemItem::flexibleSpace
                                 ? spare / flexible
                                 : itemWidth(*item);
        slots.push_back({item, {x, b.origin.y, width, b.size.height}});
        x += width + gap;
    }
    return slots;
}

BarLayout::NavigationSlots BarLayout::navigationSlots(const NavigationBar& bar) {
    const auto b = bar.bounds();
    NavigationSlots slots;
    slots.left = b.origin.x + kMargin;
    slots.right = b.maxX() - kMargin;
    // The back button's width is capped at a third of the bar, and the left items start after it
    // and a gap.
    if (const auto back = bar.backButtonTitle(); !back.empty()) {
        slots.backText = "\xE2\x80\xB9 " + back;
        const double width = std::min(
            b.size.width / 3,
            std::ceil(TextPainter::drawingFont(backButtonFont()).measure(slots.backText).width));
        slots.back = graphics::Rect(slots.left, b.origin.y, width, b.size.height);
        slots.left += width + kGap;
    }
    const auto top = bar.topItem();
    if (!top) {
        return slots;
    }
    for (const auto& item : top->leftBarButtonItems()) {
        const double width = itemWidth(*item);
        slots.items.push_back({item, {slots.left, b.origin.y, width, b.size.height}});
        slots.left += width + kGap;
    }
    // Placed from the right edge inwards, so the first right item sits nearest the edge. What is
    // left between left and right is the room for the title.
    for (const auto& item : top->rightBarButtonItems()) {
        const double width = itemWidth(*item);
        slots.right -= width;
        slots.items.push_back({item, {slots.right, b.origin.y, width, b.size.height}});
        slots.right -= kGap;
    }
    return slots;
}

BarButtonItem::Ptr BarLayout::itemAt(const std::vector<Slot>& slots, graphics::Point point) {
    for (const auto& slot : slots) {
        // Half the gap on each side belongs to the item: a finger between two
        // items reaches the nearer one.
        if (!slot.item->isSpace() && slot.rect.insetBy(-kGap / 2, 0).contains(point)) {
            return slot.item;
        }
    }
    return nullptr;
}

}  // namespace ui
