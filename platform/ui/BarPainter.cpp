/*
 * Paints navigation bars and toolbars into a bitmap context using BarLayout's slots, so that
 * drawing matches where fingers hit. Each bar fills its background, draws a hairline, then draws
 * its items. Custom views and title views go to the caller's drawView at a rect it is given;
 * images and titles are drawn here in the item's colour.
 */
#include "platform/ui/BarPainter.h"

#include <algorithm>

#include "platform/ui/BarLayout.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/ViewPainter.h"

namespace ui {

namespace {

// A bar tint overrides the style: the default style gives near-white 0.97 and any other style dark
// 0.1.
graphics::Color barColor(BarStyle style, const std::optional<graphics::Color>& tint) {
    if (tint) {
        return *tint;
    }
    return style == BarStyle::defaultStyle ? graphics::Color::white(0.97)
                                           : graphics::Color::white(0.1);
}

// A disabled item is grey 0.6 whatever its tint. Otherwise it uses its own tint, falling back to
// the bar's.
graphics::Color itemColor(const BarButtonItem& item, const View& bar) {
    if (!item.isEnabled()) {
        return graphics::Color::white(0.6);
    }
    return item.tintColor().value_or(bar.tintColor());
}

void drawBackground(graphics::BitmapContext& context, const graphics::Rect& b,
                    const graphics::Color& color, bool lineAtBottom) {
    context.setFillColor(color);
    context.fillRect(b);
    context.setFillColor(graphics::Color::white(0.7));
    // A 0.5-high grey line, along the bottom for a navigation bar and along the top for a toolbar.
    context.fillRect({b.origin.x, lineAtBottom ? b.maxY() - 0.5 : b.origin.y, b.size.width, 0.5});
}

void drawItem(graphics::BitmapContext& context, const BarButtonItem& item, const View& bar,
              const graphics::Rect& slot, const BarPainter::ViewDrawer& drawView) {
    if (item.isSpace()) {
        return;
    }
    if (const auto& custom = item.customView()) {
        auto size = custom->bounds().size;
        // The custom view keeps its own size and is centred vertically at the slot's left edge.
        drawView(*custom, {slot.origin.x, slot.midY() - size.height / 2, size.width, size.height});
        return;
    }
    if (item.image() && item.title().empty()) {
        // A bar draws an image of the automatic mode as a template: its shape
        // in the item's colour, so a disabled item shows grey.
        auto image = item.image();
        if (image->renderingMode() == graphics::RenderingMode::automatic) {
            image = image->imageWithRenderingMode(graphics::RenderingMode::alwaysTemplate);
        }
        auto size = BarLayout::imageSize(*image);
        ViewPainter::drawImage(
            context, *image,
            {slot.origin.x, slot.midY() - size.height / 2, size.width, size.height}, 1,
            itemColor(item, bar));
        return;
    }
    TextStyle style;
    style.font = BarLayout::itemFont(item);
    style.color = itemColor(item, bar);
    TextPainter::draw(context, item.displayTitle(), slot, style);
}

}  // namespace

void BarPainter::drawNavigationBar(graphics::BitmapContext& context, const NavigationBar& bar,
                                   const ViewDrawer& drawView) {
    auto b = bar.bounds();
    const bool dark = bar.barStyle() != BarStyle::defaultStyle;
    drawBackground(context, b, barColor(bar.barStyle(), bar.barTintColor()), true);
    const auto slots = BarLayout::navigationSlots(bar);
    // The back text shows in the bar's tint even when there is no top item; the items and the
    // title need one.
    if (slots.back) {
        TextStyle style;
        style.font = BarLayout::backButtonFont();
        style.color = bar.tintColor();
        TextPainter::draw(context, slots.backText, *slots.back, style);
    }
    auto top = bar.topItem();
    if (!top) {
        return;
    }
    for (const auto& slot : slots.items) {
        drawItem(context, *slot.item, bar, slot.rect, drawView);
    }
    // A title view is centred on the whole bar regardless of the items.
    if (const auto& titleView = top->titleView()) {
        auto size = titleView->bounds().size;
        drawView(*titleView,
                 {b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height});
        return;
    }
    TextStyle style;
    style.font = bar.titleFont().value_or(Font::boldSystemFontOfSize(17));
    style.color = bar.titleColor().value_or(dark ? graphics::Color::whiteColor()
                                                 : graphics::Color::blackColor());
    style.alignment = TextAlignment::center;
    // Centred on the bar when it fits between the items, else in the room left.
    double width = TextPainter::drawingFont(style.font).measure(top->title()).width;
    double half = std::min(b.midX() - slots.left, slots.right - b.midX());
    graphics::Rect slot{b.midX() - half, b.origin.y, 2 * half, b.size.height};
    if (width > slot.size.width) {
        slot = {slots.left, b.origin.y, std::max(0.0, slots.right - slots.left), b.size.height};
    }
    TextPainter::draw(context, top->title(), slot, style);
}

// Like a navigation bar, except the hairline is at the top and there is no title.
void BarPainter::drawToolbar(graphics::BitmapContext& context, const Toolbar& bar,
                             const ViewDrawer& drawView) {
    auto b = bar.bounds();
    drawBackground(context, b, barColor(bar.barStyle(), bar.barTintColor()), false);
    for (const auto& slot : BarLayout::toolbarSlots(bar)) {
        drawItem(context, *slot.item, bar, slot.rect, drawView);
    }
}

}  // namespace ui
