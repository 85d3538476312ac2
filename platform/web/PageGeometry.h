#pragma once

// What a page's scripts read of its layout, one element at a time: its
// border box, borders and the extent of what it holds, taken from the
// painter's boxes (an element without a box has none), its computed style,
// and the element under a point, the one the painter draws topmost there.
// The boxes are gathered once per layout; a style is resolved when it is
// asked for.

#include <array>
#include <optional>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/web/ComputedStyle.h"
#include "platform/web/LayoutBox.h"
#include "platform/web/PageNode.h"
#include "platform/web/StyleSheet.h"

namespace web {

class PageGeometry {
  public:
    // [x, y, width, height, top, right, bottom and left border, right and
    // bottom edge of everything in it, whether the box is its own (not a
    // union of the text it holds), position (0 static, 1 relative, 2
    // absolute, 3 fixed)].
    using Box = std::array<double, 12>;

    // The geometry of `document` laid out as `canvas` in `viewport`, with
    // the positions the layout gave its elements (by element index); both
    // must outlive it. Styles are resolved for `viewport`.
    PageGeometry(const PageDocument& document, const LayoutBox& canvas, graphics::Size viewport,
                 std::vector<Position> positions);

    // The box of the element with that index; nullopt when it has none.
    std::optional<Box> box(int index) const;
    // The computed values the painter works with, by CSS property name
    // (widths and heights those of the content box, for elements with a box
    // of their own); empty for an index that is no element.
    foundation::Dictionary style(int index) const;
    // The index of the document's element drawn topmost at `point` (a
    // frame's element for a point in the frame); -1 when there is none.
    int elementAt(graphics::Point point) const;

  private:
    struct Entry {
        const PageNode* node = nullptr;
        int parent = -1;
        graphics::Rect own = graphics::Rect::null();
        graphics::Rect text = graphics::Rect::null();
        // The union of the boxes in it, and their extent.
        graphics::Rect rect = graphics::Rect::null();
        graphics::Rect extent = graphics::Rect::null();
        std::array<double, 4> border{0, 0, 0, 0};
    };

    void collect(const LayoutBox& box);
    void gather(const PageNode& node, int parent, int depth);

    const PageDocument& document_;
    const LayoutBox& canvas_;
    graphics::Size viewport_;
    std::vector<Position> positions_;
    std::vector<Entry> entries_;
    StyleSheet sheet_;
};

}  // namespace web
