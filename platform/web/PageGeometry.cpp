/*
 * Answers script questions about one document's layout. Entries are indexed by element index and
 * hold the node, the parent index, the element's own painted frame and borders, the union of its
 * text runs, and the derived rect and extent. The constructor gathers the DOM into entries,
 * collects the painted boxes into them, then folds each entry into its parent from the last index
 * back. box() reports geometry, style() re-runs the cascade down the ancestor chain into CSS
 * strings, and elementAt() hit-tests the canvas through Painter.
 */
#include "platform/web/PageGeometry.h"

#include "platform/foundation/Format.h"
#include "platform/web/Painter.h"

namespace web {

namespace {

// An opaque colour gives rgb(r, g, b). Otherwise alpha is written as a fraction, so an alpha of
// 128 becomes 0.501961 through %g.
std::string cssColor(const graphics::Color& color) {
    const auto c = color.toRgba8();
    if (c.a == 255) {
        return foundation::format("rgb(%d, %d, %d)", c.r, c.g, c.b);
    }
    return foundation::format("rgba(%d, %d, %d, %g)", c.r, c.g, c.b, c.a / 255.0);
}

// %g drops trailing zeros: 12.0 gives "12px" and 12.5 gives "12.5px".
std::string cssPixels(double value) {
    return foundation::format("%gpx", value);
}

const char* positionName(Position position) {
    switch (position) {
        case Position::relative:
            return "relative";
        case Position::absolute:
            return "absolute";
        case Position::fixed:
            return "fixed";
        // Any position other than the three named reads as static.
        default:
            return "static";
    }
}

const char* displayName(Display display) {
    switch (display) {
        case Display::block:
            return "block";
        case Display::inlineBlock:
            return "inline-block";
        case Display::none:
            return "none";
        // Any display other than the three named reads as inline.
        default:
            return "inline";
    }
}

// A missing background reads as the clear colour. Margins and paddings resolve against the box
// width, or 0 without a rect. A side that does not resolve is left out of the dictionary, and its
// padding counts as 0.
foundation::Dictionary styleOf(const ComputedStyle& style, const graphics::Rect& box, bool ownBox,
                               graphics::Size viewport) {
    static const char* const sides[] = {"top", "right", "bottom", "left"};
    foundation::Dictionary out = {
        {"display", displayName(style.display)},
        {"position", positionName(style.position)},
        {"visibility", style.visible ? "visible" : "hidden"},
        {"color", cssColor(style.color)},
        {"background-color", cssColor(style.background.value_or(graphics::Color::clearColor()))},
        {"font-size", cssPixels(style.fontSize)},
        {"font-weight", style.bold ? "700" : "400"},
        {"line-height", cssPixels(style.lineHeight())},
        {"opacity", foundation::format("%g", style.opacity)},
        {"overflow", style.clips ? "hidden" : "visible"},
        {"white-space", style.preservesWhiteSpace ? "pre" : "normal"},
        {"text-align", style.textAlign == TextAlign::center  ? "center"
                       : style.textAlign == TextAlign::right ? "right"
                                                             : "left"},
    };
    double padding[4] = {0, 0, 0, 0};
    const double reference = box.isNull() ? 0 : box.size.width;
    for (int i = 0; i < 4; ++i) {
        const std::string side = sides[i];
        out["border-" + side + "-width"] = cssPixels(style.border[i]);
        if (auto margin = style.margin[i].resolve(reference, style.fontSize, viewport)) {
            out["margin-" + side] = cssPixels(*margin);
        }
        if (auto inside = style.padding[i].resolve(reference, style.fontSize, viewport)) {
            padding[i] = *inside;
            out["padding-" + side] = cssPixels(*inside);
        }
    }
    // Width and height appear only for an element with its own box: the content size is the border
    // box minus borders and padding, clamped at 0. A 200-wide box with 1px borders and 10px
    // padding on each side gives 178px.
    if (ownBox) {
        out["width"] = cssPixels(std::max(
            0.0, box.size.width - style.border[1] - style.border[3] - padding[1] - padding[3]));
        out["height"] = cssPixels(std::max(
            0.0, box.size.height - style.border[0] - style.border[2] - padding[0] - padding[2]));
    }
    return out;
}

graphics::Rect unite(const graphics::Rect& a, const graphics::Rect& b) {
    // A null rect adds nothing, so entries without geometry never widen a union.
    return a.isNull() ? b : b.isNull() ? a : a.unionWith(b);
}

}  // namespace

PageGeometry::PageGeometry(const PageDocument& document, const LayoutBox& canvas,
                           graphics::Size viewport, std::vector<Position> positions)
    : document_(document),
      canvas_(canvas),
      viewport_(viewport),
      positions_(std::move(positions)),
      sheet_(StyleSheet::cascade(document.styleSheets, viewport)) {
    // Gathering happens only when the root is an element with an index; otherwise only painted
    // boxes can fill entries.
    if (!document.root.isText && document.root.elementIndex >= 0) {
        gather(document.root, -1, 0);
    }
    collect(canvas);
    // Children follow their parents in element order: walking back, each
    // element's boxes are whole before they join its parent's.
    for (auto i = static_cast<int>(entries_.size()) - 1; i >= 0; --i) {
        auto& entry = entries_[static_cast<std::size_t>(i)];
        // An element without its own box is measured by its text runs plus its children's rects,
        // which are added later in the loop. For example, runs at (0,0,50,10) and (0,10,30,10)
        // give (0,0,50,20). An element with its own box keeps that frame as its rect, and its text
        // runs are not counted.
        const auto& own = entry.own.isNull() ? entry.text : entry.own;
        entry.rect = entry.own.isNull() ? unite(own, entry.rect) : own;
        entry.extent = unite(own, entry.extent);
        if (entry.parent >= 0) {
            auto& parent = entries_[static_cast<std::size_t>(entry.parent)];
            // Only a boxless parent grows from its children. Extent always grows, so its maxX and
            // maxY cover every descendant even past the parent's frame.
            if (parent.own.isNull()) {
                parent.rect = unite(parent.rect, entry.rect);
            }
            parent.extent = unite(parent.extent, entry.extent);
        }
    }
}

// Entries grow to fit each element index. Past depth 600 the node is still recorded, but its
// descendants are not. Text children and children whose index is not above their parent's are
// skipped, so indices rise along every recorded path.
void PageGeometry::gather(const PageNode& node, int parent, int depth) {
    const auto index = static_cast<std::size_t>(node.elementIndex);
    if (index >= entries_.size()) {
        entries_.resize(index + 1);
    }
    entries_[index].node = &node;
    entries_[index].parent = parent;
    if (depth > 600) {
        return;
    }
    for (const auto& child : node.children) {
        if (!child.isText && child.elementIndex > node.elementIndex) {
            gather(child, node.elementIndex, depth + 1);
        }
    }
}

// Only boxes whose path holds exactly one in-range index are counted; the canvas's empty path and
// longer paths are skipped. Text runs unite into entry.text, and the first non-text box becomes
// the element's own frame and borders, while later ones are ignored.
void PageGeometry::collect(const LayoutBox& box) {
    if (box.element.size() == 1 && box.element[0] >= 0 &&
        static_cast<std::size_t>(box.element[0]) < entries_.size()) {
        auto& entry = entries_[static_cast<std::size_t>(box.element[0])];
        if (!box.text.empty()) {
            entry.text = unite(entry.text, box.frame);
        } else if (entry.own.isNull()) {
            entry.own = box.frame;
            entry.border = box.border();
        }
    }
    for (const auto& child : box.children) {
        collect(child);
    }
}

// Gives nullopt for an out-of-range index or an element with no rect. The result lists the rect,
// the top/right/bottom/left borders, the extent's maxX and maxY, 1 when the element has its own
// box or 0 otherwise, and the position as a number, treated as static when `positions` is shorter.
std::optional<PageGeometry::Box> PageGeometry::box(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) {
        return std::nullopt;
    }
    const auto& entry = entries_[static_cast<std::size_t>(index)];
    if (entry.rect.isNull()) {
        return std::nullopt;
    }
    const auto& r = entry.rect;
    const auto& b = entry.border;
    const auto position = static_cast<std::size_t>(index) < positions_.size()
                              ? positions_[static_cast<std::size_t>(index)]
                              : Position::staticPosition;
    return Box{r.origin.x,
               r.origin.y,
               r.size.width,
               r.size.height,
               b[0],
               b[1],
               b[2],
               b[3],
               entry.extent.maxX(),
               entry.extent.maxY(),
               entry.own.isNull() ? 0.0 : 1.0,
               static_cast<double>(position)};
}

// Gives an empty dictionary for an index with no node.
foundation::Dictionary PageGeometry::style(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size() ||
        entries_[static_cast<std::size_t>(index)].node == nullptr) {
        return {};
    }
    std::vector<int> chain;
    // Collects the chain from the element up to a root whose parent is -1. It is then resolved
    // from the root down, so each element inherits its resolved parent's style and sees its
    // ancestors so far.
    for (int at = index; at >= 0; at = entries_[static_cast<std::size_t>(at)].parent) {
        chain.push_back(at);
    }
    const auto viewport = viewport_;
    std::vector<const PageNode*> ancestors;
    auto style = ComputedStyle::initial();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const PageNode& node = *entries_[static_cast<std::size_t>(*it)].node;
        style = ComputedStyle::resolve(node, ancestors, style, sheet_, viewport);
        ancestors.push_back(&node);
    }
    const auto& entry = entries_[static_cast<std::size_t>(index)];
    return styleOf(style, entry.rect, !entry.own.isNull(), viewport);
}

// Hit-tests the painted boxes and returns the first index of the hit box's path. This is -1 when
// nothing is hit or the hit box is the canvas with its empty path.
int PageGeometry::elementAt(graphics::Point point) const {
    const LayoutBox* box = Painter::boxAtPoint(canvas_, point);
    return box != nullptr && !box->element.empty() ? box->element.front() : -1;
}

}  // namespace web
