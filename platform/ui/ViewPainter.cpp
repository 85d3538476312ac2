/*
 * Paints the built-in look of the toolkit's standard view kinds into a bitmap context. drawContent
 * picks a painter by the view's dynamic type (label, image view, button, text field, text view,
 * navigation bar, toolbar, table cell, switch, activity indicator), then lets the view draw its
 * own content on top. imageRect places an image inside bounds according to a content mode, and
 * drawImage scales a bitmap into that rect, recolouring template images with a tint. drawsSubview
 * reports, for a button, whether a subview is its loaded title label or image view, whose image
 * and title drawButton paints from the button's own state.
 */
#include "platform/ui/ViewPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/ImageContext.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/TextView.h"

namespace ui {

namespace {

constexpr double kPi = std::numbers::pi;

// Natural and justified alignment are both painted as left; every other alignment passes through
// unchanged.
TextAlignment shownAlignment(TextAlignment alignment) {
    return alignment == TextAlignment::natural || alignment == TextAlignment::justified
               ? TextAlignment::left
               : alignment;
}

void drawLabel(graphics::BitmapContext& context, const Label& label) {
    TextStyle style;
    // The label's font is redrawn at the label's displayed size rather than at the font's own
    // size.
    style.font = label.font().fontWithSize(label.displayedFontSize());
    // The highlighted colour is used only when the label is highlighted and a highlighted colour
    // is set; otherwise the plain text colour applies.
    style.color = label.isHighlighted() && label.highlightedTextColor()
                      ? *label.highlightedTextColor()
                      : label.textColor();
    if (!label.isEnabled()) {
        // A disabled label keeps its colour at 40% of its alpha: an opaque colour is drawn at 0.4.
        style.color = style.color.withAlphaComponent(style.color.alpha() * 0.4);
    }
    style.alignment = shownAlignment(label.textAlignment());
    style.lineBreakMode = label.lineBreakMode();
    style.maxLines = label.numberOfLines();
    TextPainter::draw(context, label.text(), label.bounds(), style);
}

void drawTextView(graphics::BitmapContext& context, const TextView& view) {
    auto b = view.bounds();
    auto inset = view.textContainerInset();
    double padding = view.lineFragmentPadding();
    TextStyle style;
    style.font = view.font();
    style.color = view.textColor();
    style.alignment = shownAlignment(view.textAlignment());
    style.lineBreakMode = LineBreakMode::wordWrap;
    style.maxLines = 0;
    style.centerVertically = false;
    // The text scrolls: its lines run on below the bounds, cut by the clip.
    auto lines = TextPainter::lines(view.text(), style,
                                    b.size.width - inset.left - inset.right - 2 * padding, 0);
    double height = view.font().lineHeight() * static_cast<double>(lines.size());
    // The save and restore bracket the clip so it does not narrow drawing done after this view.
    context.saveGState();
    context.clipToRect(b);
    TextPainter::draw(context, view.text(),
                      {b.origin.x + inset.left + padding, b.origin.y + inset.top,
                       b.size.width - inset.left - inset.right - 2 * padding, height},
                      style);
    context.restoreGState();
}

void drawTextField(graphics::BitmapContext& context, const TextField& field) {
    auto b = field.bounds();
    if (field.borderStyle() != TextBorderStyle::none) {
        context.setStrokeColor(graphics::Color::white(0.75));
        context.setLineWidth(1);
        context.strokeRect(b.insetBy(0.5, 0.5));
    }
    bool empty = field.text().empty();
    std::string text = field.text();
    // For secure entry, one copy of the fixed mask sequence is appended per code point of the
    // text, not per byte, so a multibyte character still shows as a single mark.
    if (!empty && field.traits().secureTextEntry) {
        text.clear();
        for (std::size_t i = 0; i < Font::codePointsOf(field.text()).size(); ++i) {
            text += "\xE2\x80\xA2";
        }
    }
    TextStyle style;
    style.font = field.font();
    // An empty field shows its placeholder in a light grey instead of the text colour.
    style.color = empty ? graphics::Color::white(0.7) : field.textColor();
    style.alignment = shownAlignment(field.textAlignment());
    style.lineBreakMode = LineBreakMode::clip;
    context.saveGState();
    context.clipToRect(b);
    // The text sits 7 points in from each side; the clip to the bounds cuts off a long line
    // instead of letting it spill past the field.
    TextPainter::draw(context, empty ? field.placeholder() : text, b.insetBy(7, 0), style);
    context.restoreGState();
}

graphics::Color buttonTitleColor(const Button& button) {
    // The colour is chosen in this order: a colour set for the current state, white for custom
    // buttons, grey 0.6 when disabled, then the tint, which drops to 30% alpha while highlighted.
    if (auto color = button.titleColorForState(button.state())) {
        return *color;
    }
    if (button.buttonType() == ButtonType::custom) {
        return graphics::Color::whiteColor();
    }
    if (!button.isEnabled()) {
        return graphics::Color::white(0.6);
    }
    auto tint = button.tintColor();
    return button.isHighlighted() ? tint.withAlphaComponent(0.3) : tint;
}

// The round symbol of the info, detail and add button types.
void drawSymbol(graphics::BitmapContext& context, const graphics::Rect& b, const std::string& text,
                const graphics::Color& color) {
    // The symbol is at most 22 points and never larger than the smaller side: bounds 44×30 give
    // 22, bounds 16×30 give 16. Its glyph is 60% of that size, 13.2 points for 22.
    double size = std::min({b.size.width, b.size.height, 22.0});
    graphics::Rect circle{b.midX() - size / 2, b.midY() - size / 2, size, size};
    context.setStrokeColor(color);
    context.setLineWidth(1.5);
    context.strokeEllipseInRect(circle.insetBy(1, 1));
    TextStyle style;
    style.font = Font::boldSystemFontOfSize(size * 0.6);
    style.color = color;
    style.alignment = TextAlignment::center;
    TextPainter::draw(context, text, circle, style);
}

void drawButton(graphics::BitmapContext& context, const Button& button, double alpha) {
    auto b = button.bounds();
    // The background image goes first, so the symbol, image and title all lie over it.
    if (auto background = button.backgroundImageForState(button.state())) {
        ViewPainter::drawImage(context, *background, b, alpha);
    }
    switch (button.buttonType()) {
        case ButtonType::infoLight:
        case ButtonType::infoDark:
        case ButtonType::detailDisclosure:
            // The symbol stands in only when the button has neither an image nor a title.
            if (!button.currentImage() && button.currentTitle().empty()) {
                drawSymbol(context, b, "i", button.tintColor());
            }
            break;
        case ButtonType::contactAdd:
            if (!button.currentImage() && button.currentTitle().empty()) {
                drawSymbol(context, b, "+", button.tintColor());
            }
            break;
        default:
            break;
    }
    auto content = button.contentRectForBounds(b);
    if (auto image = button.currentImage()) {
        auto slot = button.imageRectForContentRect(content);
        // A disabled button's image is drawn at 40% of the given alpha.
        double imageAlpha = button.isEnabled() ? alpha : alpha * 0.4;
        // The image is fitted, aspect preserved, into its slot; the tint is passed so that a
        // template image takes the button's tint colour.
        ViewPainter::drawImage(
            context, *image,
            ViewPainter::imageRect(ContentMode::scaleAspectFit, image->size(), slot), imageAlpha,
            button.tintColor());
    }
    auto title = button.currentTitle();
    if (title.empty()) {
        return;
    }
    TextStyle style;
    const auto& label = button.loadedTitleLabel();
    // With no loaded title label, the title uses the system font at the button font size, on one
    // line, truncated in the middle.
    style.font = label ? label->font() : Font::systemFontOfSize(Font::buttonFontSize());
    style.color = buttonTitleColor(button);
    // A single-line title always truncates in the middle, whatever break mode its label carries.
    style.lineBreakMode = label && label->numberOfLines() != 1 ? label->lineBreakMode()
                                                               : LineBreakMode::truncateMiddle;
    style.maxLines = label ? label->numberOfLines() : 1;
    // Beside an image the title starts where the image ends.
    switch (button.currentImage() ? ContentHorizontalAlignment::left
                                  : button.contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::left:
            style.alignment = TextAlignment::left;
            break;
        case ContentHorizontalAlignment::right:
            style.alignment = TextAlignment::right;
            break;
        default:
            style.alignment = TextAlignment::center;
    }
    TextPainter::draw(context, title, button.titleRectForContentRect(content), style);
}

void drawAccessory(graphics::BitmapContext& context, const TableViewCell& cell) {
    // A custom accessory view, or a showing Delete button that covers the right end, suppresses
    // the built-in accessory.
    if (cell.accessoryView() || cell.isShowingDeleteConfirmation()) {
        return;
    }
    auto b = cell.bounds();
    // The accessory gets a 20-point slot at the cell's right edge, with its centre moved 2 points
    // left; the chevron is 6 points wide and 12 tall.
    graphics::Rect slot{b.maxX() - 20, b.origin.y, 20, b.size.height};
    const double cx = slot.midX() - 2;
    const double cy = slot.midY();
    context.setLineWidth(2);
    switch (cell.accessoryType()) {
        case TableViewCellAccessoryType::disclosureIndicator:
            context.setStrokeColor(graphics::Color::white(0.78));
            context.beginPath();
            context.moveToPoint(cx - 3, cy - 6);
            context.addLineToPoint(cx + 3, cy);
            context.addLineToPoint(cx - 3, cy + 6);
            context.strokePath();
            break;
        case TableViewCellAccessoryType::checkmark:
            context.setStrokeColor(cell.tintColor());
            context.beginPath();
            context.moveToPoint(cx - 6, cy);
            context.addLineToPoint(cx - 2, cy + 5);
            context.addLineToPoint(cx + 6, cy - 6);
            context.strokePath();
            break;
        case TableViewCellAccessoryType::detailDisclosureButton:
        case TableViewCellAccessoryType::detailButton:
            // The detail symbol is a 20×20 square, vertically centred, starting 2 points left of
            // the slot.
            drawSymbol(context, {slot.origin.x - 2, cy - 10, 20, 20}, "i", cell.tintColor());
            break;
        default:
            break;
    }
}

// A row's editing control left of its content (a white minus on red to
// delete, a white plus on green to insert), and the Delete button a swipe or
// the control brings up at its right end.
void drawEditingControls(graphics::BitmapContext& context, const TableViewCell& cell) {
    const auto b = cell.bounds();
    const auto red = graphics::Color::rgb(1, 59.0 / 255, 48.0 / 255);
    if (cell.isEditing() && cell.editingStyle() != TableViewCellEditingStyle::none) {
        const bool insert = cell.editingStyle() == TableViewCellEditingStyle::insert;
        // The control is a 22-point circle 9 points in from the left, vertically centred; a white
        // 12×2 bar through its middle makes the minus, and for insert a 2×12 bar crosses it to
        // make the plus.
        const graphics::Rect circle{b.origin.x + 9, b.midY() - 11, 22, 22};
        context.setFillColor(insert ? graphics::Color::rgb(76.0 / 255, 217.0 / 255, 100.0 / 255)
                                    : red);
        context.fillEllipseInRect(circle);
        context.setFillColor(graphics::Color::whiteColor());
        context.fillRect({circle.origin.x + 5, circle.midY() - 1, 12, 2});
        if (insert) {
            context.fillRect({circle.midX() - 1, circle.origin.y + 5, 2, 12});
        }
    }
    if (cell.isShowingDeleteConfirmation()) {
        // The Delete button spans the full cell height and kDeleteConfirmationWidth points at the
        // right end, drawn over the row's content.
        const graphics::Rect button{b.maxX() - TableViewCell::kDeleteConfirmationWidth, b.origin.y,
                                    TableViewCell::kDeleteConfirmationWidth, b.size.height};
        context.setFillColor(red);
        context.fillRect(button);
        TextStyle style;
        style.font = Font::systemFontOfSize(17);
        style.color = graphics::Color::whiteColor();
        style.alignment = TextAlignment::center;
        TextPainter::draw(context, "Delete", button, style);
    }
}

void drawSwitch(graphics::BitmapContext& context, const Switch& control) {
    auto b = control.bounds();
    // The track is always 51×31 at the left edge and vertically centred, whatever the bounds'
    // width.
    graphics::Rect track{b.origin.x, b.midY() - 15.5, 51, 31};
    double radius = track.size.height / 2;
    // Each pill is two half circles of radius rr at the rect's ends, which closePath joins into
    // one rounded shape before filling.
    auto pill = [&](const graphics::Rect& r, double rr) {
        context.beginPath();
        context.addArc(r.origin.x + rr, r.midY(), rr, 0.5 * kPi, 1.5 * kPi, false);
        context.addArc(r.maxX() - rr, r.midY(), rr, 1.5 * kPi, 2.5 * kPi, false);
        context.closePath();
        context.fillPath();
    };
    context.setFillColor(control.isOn() ? graphics::Color::rgb(0.3, 0.85, 0.39)
                                        : graphics::Color::white(0.9));
    pill(track, radius);
    // The knob is 27 points across, 2 points in from the track: off, it sits at x + 2; on, at maxX
    // - 2 - 27, that is x + 22.
    double knob = track.size.height - 4;
    double x = control.isOn() ? track.maxX() - 2 - knob : track.origin.x + 2;
    context.setFillColor(graphics::Color::whiteColor());
    context.fillEllipseInRect({x, track.origin.y + 2, knob, knob});
    // Only the off knob gets an outline, which sets the white knob apart from the light track.
    if (!control.isOn()) {
        context.setStrokeColor(graphics::Color::white(0.8));
        context.setLineWidth(1);
        context.strokeEllipseInRect({x, track.origin.y + 2, knob, knob});
    }
}

void drawActivityIndicator(graphics::BitmapContext& context, const ActivityIndicatorView& view) {
    auto b = view.bounds();
    auto color = view.color().value_or(view.style() == ActivityIndicatorViewStyle::gray
                                           ? graphics::Color::grayColor()
                                           : graphics::Color::whiteColor());
    // The radius is half the smaller side; the stroke is a sixth of it but at least 1.5, so a
    // radius of 20 gives about 3.33.
    double radius = std::min(b.size.width, b.size.height) / 2;
    context.setLineWidth(std::max(1.5, radius / 6));
    context.setLineCap(graphics::LineCap::round);
    // Twelve spokes sit 30 degrees apart, each from 45% to 90% of the radius; alpha falls by i/14,
    // so the last spoke keeps 1 - 11/14, about 21% of the colour's alpha.
    for (int i = 0; i < 12; ++i) {
        double angle = kPi * 2 * i / 12;
        context.setStrokeColor(color.withAlphaComponent(color.alpha() * (1 - i / 14.0)));
        context.beginPath();
        context.moveToPoint(b.midX() + std::cos(angle) * radius * 0.45,
                            b.midY() + std::sin(angle) * radius * 0.45);
        context.addLineToPoint(b.midX() + std::cos(angle) * radius * 0.9,
                               b.midY() + std::sin(angle) * radius * 0.9);
        context.strokePath();
    }
}

}  // namespace

graphics::Rect ViewPainter::imageRect(ContentMode mode, graphics::Size image,
                                      const graphics::Rect& b) {
    // A zero or negative image size returns the bounds unchanged, which also keeps the scale
    // factors below from dividing by zero.
    if (image.width <= 0 || image.height <= 0) {
        return b;
    }
    // fx and fy are the share of the leftover space placed before the image: 0 at the start, 0.5
    // centred, 1 at the end.
    auto placed = [&](double width, double height, double fx, double fy) {
        return graphics::Rect{b.origin.x + (b.size.width - width) * fx,
                              b.origin.y + (b.size.height - height) * fy, width, height};
    };
    switch (mode) {
        case ContentMode::scaleAspectFit:
        case ContentMode::scaleAspectFill: {
            double sx = b.size.width / image.width;
            double sy = b.size.height / image.height;
            // Fit takes the smaller scale and fill the larger: a 100×50 image in 200×200 gives sx
            // 2 and sy 4, so fit draws 200×100 at y + 50, and fill draws 400×200 at x - 100.
            double s = mode == ContentMode::scaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return placed(image.width * s, image.height * s, 0.5, 0.5);
        }
        case ContentMode::center:
            return placed(image.width, image.height, 0.5, 0.5);
        case ContentMode::top:
            return placed(image.width, image.height, 0.5, 0);
        case ContentMode::bottom:
            return placed(image.width, image.height, 0.5, 1);
        case ContentMode::left:
            return placed(image.width, image.height, 0, 0.5);
        case ContentMode::right:
            return placed(image.width, image.height, 1, 0.5);
        // Any other mode returns the bounds, so the image is stretched to fill them.
        default:
            return b;
    }
}

void ViewPainter::drawImage(graphics::BitmapContext& context, const graphics::Image& image,
                            const graphics::Rect& rect, double alpha,
                            const std::optional<graphics::Color>& tint) {
    auto bitmap = image.uprightBitmap();
    // Nothing is drawn for a missing or zero-sized bitmap or an empty rect.
    if (!bitmap || bitmap->width() == 0 || bitmap->height() == 0 || rect.isEmpty()) {
        return;
    }
    if (tint && image.renderingMode() == graphics::RenderingMode::alwaysTemplate) {
        // A template image shows its shape in the tint colour.
        auto shape = std::make_shared<graphics::Bitmap>(*bitmap);
        auto color = tint->toRgba8();
        for (int y = 0; y < shape->height(); ++y) {
            auto* p = shape->row(y);
            // Each pixel is taken as 4 bytes with alpha last; its colour becomes the tint and its
            // alpha is scaled by the tint's, so alpha 200 under a tint alpha of 128 gives 100.
            for (int x = 0; x < shape->width(); ++x, p += 4) {
                p[0] = color.r;
                p[1] = color.g;
                p[2] = color.b;
                p[3] = static_cast<std::uint8_t>(p[3] * color.a / 255);
            }
        }
        bitmap = shape;
    }
    // The transform scales bitmap pixels to the rect's size and then moves them to its origin: a
    // 50-pixel-wide bitmap in a 100-point rect is scaled by 2.
    auto t = graphics::AffineTransform::makeScale(rect.size.width / bitmap->width(),
                                                  rect.size.height / bitmap->height());
    t.tx = rect.origin.x;
    t.ty = rect.origin.y;
    context.drawBitmap(*bitmap, t, alpha);
}

bool ViewPainter::drawsSubview(const View& view, const View& subview) {
    // Only a button claims subviews, and only its loaded title label and image view.
    if (auto button = dynamic_cast<const Button*>(&view)) {
        return &subview == button->loadedTitleLabel().get() ||
               &subview == button->loadedImageView().get();
    }
    return false;
}

void ViewPainter::drawContent(graphics::BitmapContext& context, const View& view, double alpha,
                              const BarPainter::ViewDrawer& drawView) {
    // The chain stops at the first kind the view's dynamic type matches, so only one built-in
    // painter runs per view.
    if (auto label = dynamic_cast<const Label*>(&view)) {
        drawLabel(context, *label);
    } else if (auto imageView = dynamic_cast<const ImageView*>(&view)) {
        if (auto image = imageView->displayedImage()) {
            drawImage(context, *image, imageRect(view.contentMode(), image->size(), view.bounds()),
                      alpha, view.tintColor());
        }
    } else if (auto button = dynamic_cast<const Button*>(&view)) {
        drawButton(context, *button, alpha);
    } else if (auto field = dynamic_cast<const TextField*>(&view)) {
        drawTextField(context, *field);
    } else if (auto textView = dynamic_cast<const TextView*>(&view)) {
        drawTextView(context, *textView);
    } else if (auto bar = dynamic_cast<const NavigationBar*>(&view)) {
        BarPainter::drawNavigationBar(context, *bar, drawView);
    } else if (auto toolbar = dynamic_cast<const Toolbar*>(&view)) {
        BarPainter::drawToolbar(context, *toolbar, drawView);
    } else if (auto cell = dynamic_cast<const TableViewCell*>(&view)) {
        // The accessory is drawn before the editing controls, so the editing controls lie over it
        // wherever they overlap.
        drawAccessory(context, *cell);
        drawEditingControls(context, *cell);
    } else if (auto control = dynamic_cast<const Switch*>(&view)) {
        drawSwitch(context, *control);
    } else if (auto indicator = dynamic_cast<const ActivityIndicatorView*>(&view)) {
        drawActivityIndicator(context, *indicator);
    }
    // What a view draws itself comes over what its kind shows; the context
    // is current meanwhile for drawing code that looks it up.
    graphics::pushContext(&context);
    view.drawContent(context);
    graphics::popContext();
}

}  // namespace ui
