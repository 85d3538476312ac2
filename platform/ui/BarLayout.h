#pragma once

// Where a bar's items lie: bar items are not views, so this one layout serves
// the painter that draws them and the bar that takes a finger on them.

#include <optional>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"

namespace ui {

class NavigationBar;
class Toolbar;

class BarLayout {
  public:
    static constexpr double kMargin = 8;
    static constexpr double kGap = 10;
    static constexpr double kImageHeight = 28;

    struct Slot {
        BarButtonItem::Ptr item;
        graphics::Rect rect;
    };
    struct NavigationSlots {
        // The back button's text ("‹ " and the title) and its place, when it shows.
        std::string backText;
        std::optional<graphics::Rect> back;
        std::vector<Slot> items;
        // The room between the left and the right items, for the title.
        double left = 0;
        double right = 0;
    };

    // The items of a tool bar spread along it, flexible spaces sharing what
    // the others leave.
    static std::vector<Slot> toolbarSlots(const Toolbar& bar);
    // The back button, then the top item's left items from the left edge and
    // its right items from the right edge.
    static NavigationSlots navigationSlots(const NavigationBar& bar);
    // The item under `point` (bar coordinates) among `slots`, spaces aside;
    // nullptr when none is.
    static BarButtonItem::Ptr itemAt(const std::vector<Slot>& slots, graphics::Point point);

    // The width an item takes in a bar (0 for a flexible space).
    static double itemWidth(const BarButtonItem& item);
    static Font itemFont(const BarButtonItem& item);
    static Font backButtonFont() { return Font::systemFontOfSize(17); }
    // An item's picture as a bar shows it: at most kImageHeight high.
    static graphics::Size imageSize(const graphics::Image& image);
};

}  // namespace ui
