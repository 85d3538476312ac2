#pragma once

// A box the painter laid out for a visible part of a page: an element's box
// (its border-box frame in page coordinates, with what it paints beyond its
// frame: background colour and image, borders, replaced image), or a run of
// text on one line; children are painted after their parent, in order.
// `element` traces the box back to its element: its index in its document's
// element order, after the indices of the frame elements that hold the
// document (empty for the page's canvas). A long page has a box for each
// line of text, so a box keeps only what every box needs: what only some
// element boxes have is held apart, and the runs of text of one style share
// that style.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace web {

// The indices that lead to an element, held in place: frames are shown a
// few levels deep, so a path never grows past its capacity (what would is
// not kept).
class ElementPath {
  public:
    static constexpr std::size_t kCapacity = 7;

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    int operator[](std::size_t i) const { return indices_[i]; }
    int front() const { return indices_[0]; }
    void push_back(int index) {
        if (size_ < kCapacity) {
            indices_[size_++] = index;
        }
    }

    friend bool operator==(const ElementPath& a, const ElementPath& b) {
        if (a.size_ != b.size_) {
            return false;
        }
        for (std::size_t i = 0; i < a.size_; ++i) {
            if (a.indices_[i] != b.indices_[i]) {
                return false;
            }
        }
        return true;
    }

  private:
    std::array<int, kCapacity> indices_{};
    std::uint8_t size_ = 0;
};

// How a run of text is drawn: from its frame's top left in `font` and
// `color`, over `background`.
struct TextStyle {
    graphics::Font font;
    graphics::Color color = graphics::Color::blackColor();
    std::optional<graphics::Color> background;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// What an element's box paints beyond its frame.
struct BoxDecoration {
    std::optional<graphics::Color> background;
    // Drawn once at its natural size from the box's top left, clipped to it.
    graphics::Image::Ptr backgroundImage;
    // Top, right, bottom, left.
    std::array<double, 4> border{0, 0, 0, 0};
    graphics::Color borderColor = graphics::Color::blackColor();
    // A replaced image, drawn into `content`.
    graphics::Image::Ptr image;
    graphics::Rect content;
    // A canvas element's drawing, the painter's `image` once it is read.
    int canvas = 0;
};

struct LayoutBox {
    graphics::Rect frame;
    double opacity = 1;
    // Whether children are clipped to the frame.
    bool clips = false;
    // Laid out but not drawn (visibility: hidden); its children may be drawn.
    bool hidden = false;
    ElementPath element;
    // A text run: its text and style (null for element boxes).
    std::string text;
    std::shared_ptr<const TextStyle> textStyle;
    // What an element's box paints beyond its frame; null when nothing.
    std::unique_ptr<BoxDecoration> decoration;
    std::vector<LayoutBox> children;

    // The box's decoration, made when it has none.
    BoxDecoration& decorated();
    // The colour painted under the box: its text style's or its decoration's.
    const std::optional<graphics::Color>& background() const;
    // Its borders' widths: top, right, bottom, left.
    std::array<double, 4> border() const;
    // Moves the box and everything in it.
    void offsetBy(double dx, double dy);
};

}  // namespace web
