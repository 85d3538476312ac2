/*
 * Lays a page document out as a tree of LayoutBox frames for one viewport. Layouter::run resolves
 * the root's style, lays the root out as a block and hangs it on a canvas at least as tall as the
 * viewport. blockBox and inlineContent recurse through the nodes: block children stack down the
 * flow's y, while text, line breaks and inline-blocks wait as Items in a Flow until flushLines
 * breaks them into lines and placeLine makes boxes of them. Absolute and fixed elements are pushed
 * onto the innermost list in containers_ (the canvas's, or a positioned ancestor's) and placed by
 * placeDeferred once that block's size is known. A frame's document is laid out by a nested
 * Layouter whose path prefix keeps its element paths apart from the outer ones.
 */
#include "platform/web/PageLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "platform/ui/Font.h"

namespace web {

namespace {

using Ancestors = std::vector<const PageNode*>;

// Once the ancestor chain is longer than this, inlineContent stops descending and the deeper
// content gets no boxes.
constexpr int kMaxDepth = 256;

// Only the size and weight come from the style, so the width cache in widthsIn has one entry per
// size and weight.
graphics::Font fontOf(const ComputedStyle& style) {
    return graphics::Font{"DejaVu Sans", style.fontSize, style.bold};
}

// addText makes a character in any of these ranges a word of its own, so a line may break before
// or after it even with no white space around it.
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x20000 && c <= 0x3FFFD);
}

// A canvas is as large as its bitmap (its width and height attributes, 300 by
// 150 by default) where its style gives no size, in the bitmap's proportions
// when the style gives one side.
void canvasSize(const PageNode& node, std::optional<double>& width, std::optional<double>& height) {
    // An attribute counts only when it is one to six decimal digits; empty, signed or unit-bearing
    // text takes the fallback. Example: width="640" gives 640, width="64px" gives 300.
    auto side = [&node](const char* name, double fallback) {
        const std::string text = node.attribute(name);
        const bool digits = !text.empty() && text.size() < 7 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        return digits ? std::stod(text) : fallback;
    };
    const double w = side("width", 300);
    const double h = side("height", 150);
    // Example: a style width of 600 with a 300 by 150 bitmap gives a height of 600 * 150 / 300 =
    // 300. A zero bitmap side can't be divided by, so the other side then keeps its bitmap value.
    if (width && !height) {
        height = w > 0 ? *width * h / w : h;
    } else if (height && !width) {
        width = h > 0 ? *height * w / h : w;
    }
    // With neither side set by the style, both take the bitmap's.
    width = width.value_or(w);
    height = height.value_or(h);
}

// Only these five characters collapse; any other space character stays inside a word.
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f';
}

// A piece of inline content waiting for its line.
struct Item {
    // A word is measured text, a lineBreak ends the line with its height as that line's minimum,
    // and an atomic item carries a laid-out box that is placed whole.
    enum class Kind { word, lineBreak, atomic } kind = Kind::word;
    std::string text;
    // Set when collapsed white space came before the word; the space is drawn only when the word
    // isn't first on its line.
    bool spaceBefore = false;
    std::shared_ptr<const TextStyle> style;
    bool hidden = false;
    ElementPath element;
    // For an atomic item, width and height are the right and bottom edge of a box laid out at the
    // origin, so its left and top margins are included.
    double width = 0;
    double height = 0;
    // An atomic item's box.
    std::unique_ptr<LayoutBox> box;
};

// One block container's content being laid out.
struct Flow {
    // The content box's left edge and width, and the top of the next line, which grows as lines
    // and blocks are placed.
    double x = 0;
    double width = 0;
    double y = 0;
    TextAlign align = TextAlign::left;
    std::vector<Item> items;
    // The children of the box being built; lines and block boxes are appended here in order.
    std::vector<LayoutBox>* out = nullptr;
    // The right edge of the widest content, for boxes that shrink to fit.
    double right = 0;
    // How many waiting items make the complete lines among them placed.
    std::size_t flushAt = 512;
};

// An absolute or fixed box, laid out once its containing block is known.
struct Deferred {
    // staticPosition is where the element would have started in the flow, used on an axis where no
    // offset is set; prefix is put back in force while it is laid out.
    const PageNode* node;
    ComputedStyle style;
    Ancestors ancestors;
    graphics::Point staticPosition;
    ElementPath prefix;
};

// One layout pass over one document, owning the width and style caches and the stack of deferred
// lists; each frame's document gets a Layouter of its own.
class Layouter {
  public:
    // The cascade is built once for this viewport; positions, when given, is filled by record for
    // the top-level document only.
    Layouter(const PageDocument& document, graphics::Size viewport,
             const PageLayout::ImageLoader& images, ElementPath prefix,
             std::vector<Position>* positions = nullptr)
        : document_(document),
          viewport_(viewport),
          images_(images),
          prefix_(std::move(prefix)),
          sheet_(StyleSheet::cascade(document.styleSheets, viewport)),
          positions_(positions) {}

    // Must be called before run to take effect: placeDeferred puts fixed boxes in the viewport at
    // this point.
    void scrollTo(graphics::Point scroll) { scroll_ = scroll; }

    LayoutBox run() {
        LayoutBox canvas;
        canvas.frame = {0, 0, viewport_.width, viewport_.height};
        const PageNode& root = document_.root;
        auto rootStyle =
            ComputedStyle::resolve(root, {}, ComputedStyle::initial(), sheet_, viewport_);
        // The root's position is recorded even when it is not displayed.
        record(root, rootStyle);
        if (rootStyle.display == Display::none) {
            return canvas;
        }
        // Whatever its display, the root is laid out as a block.
        rootStyle.display = Display::block;
        std::vector<Deferred> fixed;
        // This list is the bottom of containers_, so an out-of-flow element with no positioned
        // ancestor is placed against the canvas frame.
        containers_.push_back(&fixed);
        Ancestors ancestors;
        double marginBottom = 0;
        auto box = blockBox(root, rootStyle, ancestors, 0, 0, viewport_.width, viewport_.height,
                            false, marginBottom);
        auto background = rootStyle.background;
        if (!background) {
            background = bodyBackground(root, rootStyle, box);
        }
        if (background) {
            canvas.decorated().background = background;
        }
        // Example: a viewport 600 high, a root box ending at 900 and a bottom margin of 8 give a
        // canvas 908 high.
        canvas.frame.size.height = std::max(viewport_.height, box.frame.maxY() + marginBottom);
        canvas.children.push_back(std::move(box));
        // Runs after the canvas height is final, so a box anchored by bottom measures from the
        // full canvas.
        placeDeferred(fixed, canvas.frame, canvas.children);
        containers_.pop_back();
        return canvas;
    }

  private:
    // The body's background colour paints the canvas when the root has
    // none; the body's own box then paints none.
    std::optional<graphics::Color> bodyBackground(const PageNode& root, const ComputedStyle& style,
                                                  LayoutBox& rootBox) {
        // Only the first body child counts; its style is resolved again with the root as its one
        // ancestor, and its background is cleared on the root box's direct children whose path is
        // the body's.
        for (const auto& child : root.children) {
            if (child.isText || child.tag != "body") {
                continue;
            }
            auto body = ComputedStyle::resolve(child, {&root}, style, sheet_, viewport_);
            for (auto& box : rootBox.children) {
                if (box.element == pathOf(child) && box.decoration) {
                    box.decoration->background.reset();
                }
            }
            return body.background;
        }
        return std::nullopt;
    }

    // The frame prefix followed by the element index, so a frame's element and an outer element
    // with the same index get different paths.
    ElementPath pathOf(const PageNode& node) const {
        auto path = prefix_;
        path.push_back(node.elementIndex);
        return path;
    }

    // A length that resolves to nothing counts as 0; pxIf keeps that absence, so callers can tell
    // an unset size from a zero one.
    double px(const CSSLength& length, std::optional<double> reference,
              const ComputedStyle& style) const {
        return length.resolve(reference, style.fontSize, viewport_).value_or(0);
    }

    std::optional<double> pxIf(const std::optional<CSSLength>& length,
                               std::optional<double> reference, const ComputedStyle& style) const {
        if (!length) {
            return std::nullopt;
        }
        return length->resolve(reference, style.fontSize, viewport_);
    }

    // The box of a block-level element at (x, y) in a container `available`
    // wide (and `availableHeight` high when that is known).
    LayoutBox blockBox(const PageNode& node, const ComputedStyle& style, Ancestors& ancestors,
                       double x, double y, double available, std::optional<double> availableHeight,
                       bool shrink, double& marginBottom) {
        LayoutBox box;
        box.element = pathOf(node);
        box.opacity = style.opacity;
        box.clips = style.clips;
        box.hidden = !style.visible;
        decorate(box, style);
        if (style.backgroundImage) {
            box.decorated().backgroundImage = images_(*style.backgroundImage, document_.url);
        }
        // All four margins and paddings resolve against the available width, top and bottom ones
        // included.
        double margin[4];
        double padding[4];
        for (int i = 0; i < 4; ++i) {
            margin[i] = px(style.margin[i], available, style);
            padding[i] = px(style.padding[i], available, style);
        }
        const double chromeX = style.border[1] + style.border[3] + padding[1] + padding[3];
        const double chromeY = style.border[0] + style.border[2] + padding[0] + padding[2];
        auto width = pxIf(style.width, available, style);
        auto height = pxIf(style.height, availableHeight, style);
        if (node.tag == "canvas") {
            canvasSize(node, width, height);
            box.decorated().canvas = node.canvas;
        }
        // Example: available 800, margins 8 on each side, borders 1 and padding 10 on each side
        // give 800 - 16 - 22 = 762.
        double contentWidth = width ? std::max(0.0, *width)
                                    : std::max(0.0, available - margin[1] - margin[3] - chromeX);
        // Two auto side margins around a set width center the box by moving only its left margin.
        // Example: available 800, width 400, chrome 22 give a left margin of 189.
        if (width && style.margin[1].isAuto() && style.margin[3].isAuto()) {
            margin[3] = std::max(0.0, (available - contentWidth - chromeX) / 2);
        }
        box.frame.origin = {x + margin[3], y + margin[0]};
        const double contentX = box.frame.origin.x + style.border[3] + padding[3];
        const double contentY = box.frame.origin.y + style.border[0] + padding[0];

        // May run twice, so it clears the children first. A positioned element pushes its own
        // deferred list so absolute descendants attach to it, and pops it before returning that
        // list.
        auto layoutContent = [&](double w) {
            box.children.clear();
            Flow flow;
            flow.x = contentX;
            flow.width = w;
            flow.y = contentY;
            flow.align = style.textAlign;
            flow.out = &box.children;
            flow.right = contentX;
            std::vector<Deferred> deferred;
            bool positioned = style.position != Position::staticPosition;
            if (positioned) {
                containers_.push_back(&deferred);
            }
            ancestors.push_back(&node);
            if (node.tag == "iframe" || node.tag == "frame") {
                // A frame's document goes into the nested layout at the content rect, 150 high
                // when no height is set.
                frameContent(node, box, {contentX, contentY, w, height.value_or(150)});
            } else if (node.tag != "canvas") {
                inlineContent(node, style, ancestors, flow, std::nullopt);
                flushLines(flow);
            }
            ancestors.pop_back();
            if (positioned) {
                containers_.pop_back();
            }
            return std::make_pair(std::move(flow), std::move(deferred));
        };
        auto [flow, deferred] = layoutContent(contentWidth);
        // Shrink-to-fit: the first pass at full width measures the widest line, and a narrower
        // result lays the content out again. Example: 762 available and lines ending 200 past
        // contentX give a second pass 200 wide.
        if (shrink && !width) {
            double fitted = std::min(contentWidth, std::max(0.0, flow.right - contentX));
            if (fitted < contentWidth) {
                contentWidth = fitted;
                std::tie(flow, deferred) = layoutContent(contentWidth);
            }
        }
        // An unset height is the height the content used.
        double contentHeight = height ? std::max(0.0, *height) : flow.y - contentY;
        if (node.tag == "iframe" || node.tag == "frame") {
            contentHeight = height.value_or(150);
        }
        box.frame.size = {contentWidth + chromeX, contentHeight + chromeY};
        if (box.decoration) {
            box.decoration->content = {contentX, contentY, contentWidth, contentHeight};
        }
        // The bottom margin is handed back outside the frame; the caller adds it before the next
        // block, whose top margin then adds on, so margins don't collapse.
        marginBottom = margin[2];
        // Deferred descendants are placed against the padding box, which is known only once the
        // content is laid out.
        if (style.position != Position::staticPosition) {
            graphics::Rect padded{
                box.frame.origin.x + style.border[3], box.frame.origin.y + style.border[0],
                contentWidth + padding[1] + padding[3], contentHeight + padding[0] + padding[2]};
            placeDeferred(deferred, padded, box.children);
        }
        // left wins over right and top over bottom, right and bottom moving the opposite way;
        // offsetBy moves the whole subtree, deferred boxes placed above included.
        if (style.position == Position::relative) {
            box.offsetBy(pxIf(style.left, available, style)
                             .value_or(-pxIf(style.right, available, style).value_or(0)),
                         pxIf(style.top, availableHeight, style)
                             .value_or(-pxIf(style.bottom, availableHeight, style).value_or(0)));
        }
        return box;
    }

    // Nesting stops past four frames; depth_ is copied into the inner Layouter, so the count holds
    // through every level.
    void frameContent(const PageNode& node, LayoutBox& box, const graphics::Rect& rect) {
        if (!node.frame || depth_ > 4) {
            return;
        }
        ++depth_;
        Layouter inner(*node.frame, rect.size, images_, pathOf(node));
        inner.depth_ = depth_;
        auto canvas = inner.run();
        canvas.offsetBy(rect.origin.x, rect.origin.y);
        // The frame's canvas is cut to the frame's height however tall its document is, and clips
        // what overflows.
        canvas.frame.size.height = rect.size.height;
        canvas.element = pathOf(node);
        canvas.clips = true;
        box.children.push_back(std::move(canvas));
        --depth_;
    }

    // Lays out absolute and fixed boxes against their containing block.
    void placeDeferred(std::vector<Deferred>& deferred, const graphics::Rect& block,
                       std::vector<LayoutBox>& out) {
        for (auto& d : deferred) {
            const auto& style = d.style;
            // A fixed box's containing block is the viewport at the scroll point; an absolute
            // one's is the block passed in.
            graphics::Rect cb =
                style.position == Position::fixed ? graphics::Rect{scroll_, viewport_} : block;
            auto left = pxIf(style.left, cb.size.width, style);
            auto right = pxIf(style.right, cb.size.width, style);
            auto top = pxIf(style.top, cb.size.height, style);
            auto bottom = pxIf(style.bottom, cb.size.height, style);
            ComputedStyle sized = style;
            // Example: a containing block 1000 wide with left 100 and right 200 leaves 700, which
            // becomes the width when none is set.
            double available = cb.size.width - left.value_or(0) - right.value_or(0);
            if (!style.width && left && right) {
                sized.width = CSSLength{std::max(0.0, available), CSSLength::Unit::px};
            }
            if (!style.height && top && bottom) {
                sized.height =
                    CSSLength{std::max(0.0, cb.size.height - *top - *bottom), CSSLength::Unit::px};
            }
            // Laying it out as absolute gives it its own deferred list, and the relative shift in
            // blockBox is not applied to it.
            sized.position = Position::absolute;
            double marginBottom = 0;
            auto saved = prefix_;
            prefix_ = d.prefix;
            // Laid out at the origin, shrinking to fit when it has no width.
            auto box = blockBox(*d.node, sized, d.ancestors, 0, 0,
                                left || right ? available : cb.size.width, cb.size.height,
                                !sized.width, marginBottom);
            prefix_ = saved;
            // Each axis takes the near offset first, then the far one measured back from the
            // block's far edge, then the static position.
            double x = left    ? cb.origin.x + *left
                       : right ? cb.maxX() - *right - box.frame.size.width
                               : d.staticPosition.x;
            double y = top      ? cb.origin.y + *top
                       : bottom ? cb.maxY() - *bottom - box.frame.size.height
                                : d.staticPosition.y;
            // Moves the whole box so that its frame's top-left corner lands exactly on (x, y).
            box.offsetBy(x - box.frame.origin.x, y - box.frame.origin.y);
            out.push_back(std::move(box));
        }
    }

    // The static x adds the widths of every item still waiting to the flow's left edge, spaces not
    // counted.
    void defer(const PageNode& node, const ComputedStyle& style, const Ancestors& ancestors,
               const Flow& flow) {
        double lineWidth = 0;
        for (const auto& item : flow.items) {
            lineWidth += item.width;
        }
        containers_.back()->push_back(
            {&node, style, ancestors, {flow.x + lineWidth, flow.y}, prefix_});
    }

    void inlineContent(const PageNode& node, const ComputedStyle& style, Ancestors& ancestors,
                       Flow& flow, std::optional<graphics::Color> background) {
        if (ancestors.size() > kMaxDepth) {
            return;
        }
        for (const auto& child : node.children) {
            if (child.isText) {
                // A text node takes its parent's style, and its runs carry the parent's element
                // path.
                addText(flow, child.text, style, background, pathOf(node));
                continue;
            }
            auto childStyle = ComputedStyle::resolve(child, ancestors, style, sheet_, viewport_);
            // Every element's position is recorded, including elements that are not displayed.
            record(child, childStyle);
            if (childStyle.display == Display::none) {
                continue;
            }
            const bool outOfFlow =
                childStyle.position == Position::absolute || childStyle.position == Position::fixed;
            // A br becomes a line break before the out-of-flow check, so it is one even when
            // positioned.
            if (child.tag == "br") {
                Item item;
                item.kind = Item::Kind::lineBreak;
                item.height = childStyle.lineHeight();
                wait(flow, std::move(item));
                continue;
            }
            if (outOfFlow) {
                defer(child, childStyle, ancestors, flow);
                continue;
            }
            if (childStyle.display == Display::block) {
                // The waiting lines are placed first so they sit above the block.
                flushLines(flow);
                double marginBottom = 0;
                auto box = blockBox(child, childStyle, ancestors, flow.x, flow.y, flow.width,
                                    std::nullopt, false, marginBottom);
                flow.y = box.frame.maxY() + marginBottom;
                flow.right = std::max(flow.right, box.frame.maxX());
                flow.out->push_back(std::move(box));
                continue;
            }
            if (childStyle.display == Display::inlineBlock) {
                addAtomic(flow, child, childStyle, ancestors);
                continue;
            }
            // A plain inline element's children join the same flow; its background passes to their
            // text, an inner background replacing an outer one.
            ancestors.push_back(&child);
            inlineContent(child, childStyle, ancestors, flow,
                          childStyle.background ? childStyle.background : background);
            ancestors.pop_back();
        }
    }

    void addAtomic(Flow& flow, const PageNode& node, const ComputedStyle& style,
                   Ancestors& ancestors) {
        Item item;
        item.kind = Item::Kind::atomic;
        if (node.tag == "img") {
            item.box = std::make_unique<LayoutBox>(imageBox(node, style, flow.width));
        } else {
            ComputedStyle sized = style;
            // Frames and video without a size default to 300 by 150.
            if (!sized.width &&
                (node.tag == "iframe" || node.tag == "frame" || node.tag == "video")) {
                sized.width = CSSLength{300, CSSLength::Unit::px};
            }
            if (!sized.height &&
                (node.tag == "iframe" || node.tag == "frame" || node.tag == "video")) {
                sized.height = CSSLength{150, CSSLength::Unit::px};
            }
            double marginBottom = 0;
            item.box = std::make_unique<LayoutBox>(blockBox(
                node, sized, ancestors, 0, 0, flow.width, std::nullopt, true, marginBottom));
            // Adding the bottom margin to the height makes item.height, taken from the bottom
            // edge, include both vertical margins.
            item.box->frame.size.height += marginBottom;
        }
        item.width = item.box->frame.maxX();
        item.height = item.box->frame.maxY();
        wait(flow, std::move(item));
    }

    // Sized from the loaded image, 0 by 0 when there is none, with borders around it and no
    // padding.
    LayoutBox imageBox(const PageNode& node, const ComputedStyle& style, double available) {
        LayoutBox box;
        box.element = pathOf(node);
        box.opacity = style.opacity;
        box.hidden = !style.visible;
        auto& decoration = box.decorated();
        decorate(box, style);
        std::string src = node.attribute("src");
        if (!src.empty()) {
            decoration.image = images_(src, document_.url);
        }
        graphics::Size natural = decoration.image ? decoration.image->size() : graphics::Size{0, 0};
        auto width = pxIf(style.width, available, style);
        auto height = pxIf(style.height, std::nullopt, style);
        // One set side scales the other by the image's proportions. Example: width 200 with a 400
        // by 300 image gives height 150.
        if (width && !height && natural.width > 0) {
            height = *width * natural.height / natural.width;
        } else if (height && !width && natural.height > 0) {
            width = *height * natural.width / natural.height;
        }
        double margin[4];
        for (int i = 0; i < 4; ++i) {
            margin[i] = px(style.margin[i], available, style);
        }
        double w = std::max(0.0, width.value_or(natural.width));
        double h = std::max(0.0, height.value_or(natural.height));
        // The frame is offset by the left and top margins so the line places it as an atomic item
        // laid out at the origin.
        box.frame = {margin[3], margin[0], w + style.border[1] + style.border[3],
                     h + style.border[0] + style.border[2]};
        decoration.content = {margin[3] + style.border[3], margin[0] + style.border[0], w, h};
        return box;
    }

    // Splits text into word items for the flow, all sharing one pooled style, height and element
    // path.
    void addText(Flow& flow, const std::string& text, const ComputedStyle& style,
                 std::optional<graphics::Color> background, const ElementPath& element) {
        auto& widths = widthsIn(fontOf(style));
        auto points = ui::Font::codePointsOf(text);
        Item word;
        word.style = textStyle({widths.font, style.color, background});
        word.hidden = !style.visible;
        word.element = element;
        word.height = style.lineHeight();
        bool pendingSpace = false;
        std::vector<char32_t> current;
        auto emit = [&]() {
            if (current.empty()) {
                return;
            }
            Item item;
            item.style = word.style;
            item.hidden = word.hidden;
            item.element = word.element;
            item.height = word.height;
            item.text = ui::Font::textOf(current);
            item.spaceBefore = pendingSpace;
            item.width = widthOf(widths, item.text);
            wait(flow, std::move(item));
            current.clear();
            pendingSpace = false;
        };
        for (char32_t c : points) {
            // With white space preserved, a newline forces a line break and every other space
            // stays inside a word.
            if (style.preservesWhiteSpace && c == U'\n') {
                emit();
                Item br;
                br.kind = Item::Kind::lineBreak;
                br.height = style.lineHeight();
                wait(flow, std::move(br));
                continue;
            }
            // A run of white space collapses into one pending space, set on the next word.
            if (isSpace(c) && !style.preservesWhiteSpace) {
                emit();
                pendingSpace = true;
                continue;
            }
            if (isWide(c)) {
                emit();
                current.push_back(c);
                emit();
                continue;
            }
            current.push_back(c);
        }
        emit();
        // Trailing white space becomes an empty word with a space before it, so it still parts
        // this text from the next node's first word; flushLines drops it at the start of a line.
        if (pendingSpace) {
            Item space = std::move(word);
            space.spaceBefore = true;
            flow.items.push_back(std::move(space));
        }
    }

    // Queues an item for the next lines; the lines it completes are placed
    // once many items wait, so a long paragraph holds one line of them.
    void wait(Flow& flow, Item item) {
        flow.items.push_back(std::move(item));
        if (flow.items.size() >= flow.flushAt) {
            // Places the complete lines and keeps the last one waiting. Example: 10 items left set
            // the next flush at 512, 400 left set it at 800, so one long unbroken line isn't
            // broken again at every item.
            flushLines(flow, false);
            flow.flushAt = std::max<std::size_t>(512, flow.items.size() * 2);
        }
    }

    // Measured words of one font, by text: a page repeats its words, each
    // is measured once.
    struct Widths {
        graphics::Font font;
        std::unordered_map<std::string, double> byText;
    };

    Widths& widthsIn(const graphics::Font& font) {
        // std::map entries don't move, so the returned reference stays valid while further fonts
        // are added.
        auto& widths = widths_[std::make_tuple(font.family, font.pointSize, font.bold)];
        widths.font = font;
        return widths;
    }

    static double widthOf(Widths& widths, const std::string& text) {
        // The first call for a text inserts a 0 placeholder and then measures it; later calls
        // return the stored width.
        auto [it, fresh] = widths.byText.try_emplace(text, 0);
        if (fresh) {
            it->second = widths.font.measure(text).width;
        }
        return it->second;
    }

    // The style of that look, which the runs of text in it share.
    // A page of many looks shares the first few hundred of them.
    std::shared_ptr<const TextStyle> textStyle(TextStyle style) {
        // Looks from the newest style back; only the first 256 distinct styles are pooled, later
        // ones are made anew for each call.
        for (auto it = textStyles_.rbegin(); it != textStyles_.rend(); ++it) {
            if (**it == style) {
                return *it;
            }
        }
        auto made = std::make_shared<const TextStyle>(std::move(style));
        if (textStyles_.size() < 256) {
            textStyles_.push_back(made);
        }
        return made;
    }

    // What the box of an element in `style` paints beyond its frame.
    static void decorate(LayoutBox& box, const ComputedStyle& style) {
        // Without a background or any border, the box is left without a decoration.
        const bool bordered = style.border[0] > 0 || style.border[1] > 0 || style.border[2] > 0 ||
                              style.border[3] > 0;
        if (!style.background && !bordered) {
            return;
        }
        auto& decoration = box.decorated();
        decoration.background = style.background;
        for (int i = 0; i < 4; ++i) {
            decoration.border[static_cast<std::size_t>(i)] = style.border[i];
        }
        decoration.borderColor = style.borderColor;
    }

    void record(const PageNode& node, const ComputedStyle& style) {
        // Positions are kept only for the top-level document's elements (empty prefix) that have
        // an index.
        if (positions_ == nullptr || !prefix_.empty() || node.elementIndex < 0) {
            return;
        }
        const auto index = static_cast<std::size_t>(node.elementIndex);
        // Growing fills the new slots with static, so unrecorded elements read as static.
        if (index >= positions_->size()) {
            positions_->resize(index + 1, Position::staticPosition);
        }
        (*positions_)[index] = style.position;
    }

    // Breaks the waiting inline items into lines and places them; all but
    // the last line, which may grow, unless `whole`.
    void flushLines(Flow& flow, bool whole = true) {
        if (flow.items.empty()) {
            return;
        }
        // Lines point into flow.items, valid until flow.items is replaced at the end.
        std::vector<std::vector<Item*>> lines(1);
        std::vector<double> breakHeights(1, 0);
        double lineWidth = 0;
        for (auto& item : flow.items) {
            // A line break gives the line it ends its height as a minimum and starts a new one.
            if (item.kind == Item::Kind::lineBreak) {
                breakHeights.back() = item.height;
                lines.emplace_back();
                breakHeights.push_back(0);
                lineWidth = 0;
                continue;
            }
            double space = item.spaceBefore && !lines.back().empty() ? spaceWidth(item) : 0;
            // A line may overrun by up to 0.01; an item wider than the flow still goes on a line
            // alone, since only a non-empty line breaks.
            if (lineWidth + space + item.width > flow.width + 0.01 && !lines.back().empty()) {
                lines.emplace_back();
                breakHeights.push_back(0);
                lineWidth = 0;
                space = 0;
            }
            // Empty words at the start of a line are dropped.
            if (lines.back().empty() && item.kind == Item::Kind::word && item.text.empty()) {
                continue;
            }
            lines.back().push_back(&item);
            lineWidth += space + item.width;
        }
        // Example: three lines with whole false place two and keep the third waiting for more
        // items.
        const std::size_t complete = whole ? lines.size() : lines.size() - 1;
        for (std::size_t l = 0; l < complete; ++l) {
            placeLine(flow, lines[l], breakHeights[l]);
        }
        std::vector<Item> rest;
        if (!whole) {
            for (Item* item : lines.back()) {
                // Only the last line's items are kept; line breaks and dropped empty words before
                // them are gone.
                rest.push_back(std::move(*item));
            }
        }
        flow.items = std::move(rest);
    }

    double spaceWidth(const Item& item) {
        // A word takes the width of a space in its own font; an atomic item takes 4.
        return item.kind == Item::Kind::word ? widthOf(widthsIn(item.style->font), " ") : 4;
    }

    void placeLine(Flow& flow, const std::vector<Item*>& line, double minimumHeight) {
        double height = minimumHeight;
        double width = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            height = std::max(height, line[i]->height);
            width += (i > 0 && line[i]->spaceBefore ? spaceWidth(*line[i]) : 0) + line[i]->width;
        }
        // An empty line still advances by a line break's height, so two breaks in a row leave a
        // blank line.
        if (line.empty() && minimumHeight <= 0) {
            return;
        }
        double x = flow.x;
        // Alignment uses the line's measured width, spaces included, and never shifts left of the
        // flow.
        if (flow.align == TextAlign::center) {
            x += std::max(0.0, (flow.width - width) / 2);
        } else if (flow.align == TextAlign::right) {
            x += std::max(0.0, flow.width - width);
        }
        LayoutBox* run = nullptr;
        for (std::size_t i = 0; i < line.size(); ++i) {
            Item& item = *line[i];
            double space = i > 0 && item.spaceBefore ? spaceWidth(item) : 0;
            if (item.kind == Item::Kind::atomic) {
                run = nullptr;
                x += space;
                // An atomic box is bottom-aligned on the line and moved from the origin to x.
                item.box->offsetBy(x, flow.y + height - item.height);
                flow.out->push_back(std::move(*item.box));
                x += item.width;
                continue;
            }
            // Words in the same style on a line make one run of text.
            if (run && *run->textStyle == *item.style && run->element == item.element &&
                run->hidden == item.hidden) {
                run->text += (space > 0 ? " " : "") + item.text;
                run->frame.size.width += space + item.width;
                x += space + item.width;
                continue;
            }
            x += space;
            LayoutBox box;
            box.text = std::move(item.text);
            box.textStyle = item.style;
            box.hidden = item.hidden;
            box.element = item.element;
            box.frame = {x, flow.y + height - item.height, item.width, item.height};
            flow.out->push_back(std::move(box));
            // run is cleared before any other box is pushed, so it never points into a reallocated
            // vector.
            run = &flow.out->back();
            x += item.width;
        }
        flow.right = std::max(flow.right, x);
        flow.y += height;
    }

    const PageDocument& document_;
    graphics::Size viewport_;
    const PageLayout::ImageLoader& images_;
    ElementPath prefix_;
    StyleSheet sheet_;
    // Where absolute boxes wait for their containing block, innermost last.
    std::vector<std::vector<Deferred>*> containers_;
    // How many frames deep this layout is; frameContent stops beyond four.
    int depth_ = 0;
    // Where the viewport that holds fixed boxes lies on the canvas.
    graphics::Point scroll_;
    // Receives the positions of the document's elements, when set.
    std::vector<Position>* positions_;
    // Word widths per font, keyed by family, size and bold.
    std::map<std::tuple<std::string, double, bool>, Widths> widths_;
    // The styles of the runs of text, one of each: runs share them.
    std::vector<std::shared_ptr<const TextStyle>> textStyles_;
};

}  // namespace

LayoutBox PageLayout::layout(const PageDocument& document, graphics::Size viewport,
                             const ImageLoader& images, graphics::Point scroll,
                             std::vector<Position>* positions) {
    // An empty prefix marks the top-level document, the only one whose positions are recorded.
    Layouter layouter(document, viewport, images, {}, positions);
    layouter.scrollTo(scroll);
    return layouter.run();
}

}  // namespace web
