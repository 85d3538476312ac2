/*
 * Builds a table row whose labels and image view sit in a content view, and lays them out on each
 * layout pass. The constructor picks fonts by style and creates a detail label only for the
 * non-default styles. layoutSubviews attaches the subviews on its first run. It then fits the
 * content view between the editing control on the left and the accessory or Delete button on the
 * right, and places the image and labels inside it. outlineText sums up the row's text, accessory,
 * selection and any added content subviews as one line.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace ui {

// The cell and its content view both start 320 points wide and kDefaultHeight tall. The content
// view's real frame is set later, in layoutSubviews.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(graphics::Rect(0, 0, 320, kDefaultHeight)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(graphics::Rect(0, 0, 320, kDefaultHeight))),
      textLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    // Flexible width and height let the content view follow the cell when it resizes, though
    // layoutSubviews still sets its frame outright.
    contentView_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    // The first layout pass attaches the subviews, so layout is requested at construction.
    setNeedsLayout();
    // Default and subtitle styles get a bold 17-point title, while value1 and value2 get the
    // regular 17-point font.
    textLabel_->setFont(style == TableViewCellStyle::defaultStyle ||
                                style == TableViewCellStyle::subtitle
                            ? Font::boldSystemFontOfSize(17)
                            : Font::systemFontOfSize(17));
    // Only the non-default styles get a detail label. In the default style detailTextLabel_ stays
    // null, which both layoutSubviews and outlineText check.
    if (style != TableViewCellStyle::defaultStyle) {
        detailTextLabel_ = std::make_shared<Label>();
        // The detail is 12 points under the title in subtitle style and 17 points beside it
        // otherwise.
        detailTextLabel_->setFont(
            Font::systemFontOfSize(style == TableViewCellStyle::subtitle ? 12 : 17));
        detailTextLabel_->setTextColor(graphics::Color::grayColor());
    }
}

void TableViewCell::setAccessoryView(View::Ptr view) {
    // The old accessory leaves its superview here. The new one is only added to the cell by the
    // next layoutSubviews.
    if (accessoryView_) {
        accessoryView_->removeFromSuperview();
    }
    accessoryView_ = std::move(view);
}

// Clears selection, highlight and the Delete confirmation. Text, image, accessory and editing
// state stay as they are.
void TableViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
    showingDeleteConfirmation_ = false;
}

void TableViewCell::layoutSubviews() {
    // Subviews are attached on first layout, so a subclass can replace them first.
    if (!contentView_->superview()) {
        addSubview(contentView_);
        contentView_->addSubview(imageView_);
        contentView_->addSubview(textLabel_);
        if (detailTextLabel_) {
            contentView_->addSubview(detailTextLabel_);
        }
    }
    auto b = bounds();
    // A custom accessory view reserves its own frame width, a standard accessory type reserves 20
    // points, and no accessory reserves nothing.
    double accessoryWidth = accessoryView_ ? accessoryView_->frame().size.width
                            : accessoryType_ != TableViewCellAccessoryType::none ? 20
                                                                                 : 0;
    // Room for the editing control is taken only while editing with a style other than none.
    const double control =
        editing_ && editingStyle_ != TableViewCellEditingStyle::none ? kEditingControlWidth : 0;
    // The Delete button takes the accessory's place rather than adding to it. Example: a 320-point
    // cell that is editing with a remove control and showing Delete gives a content frame at x 38
    // with width 320 - 82 - 38 = 200.
    const double end = showingDeleteConfirmation_ ? kDeleteConfirmationWidth : accessoryWidth;
    contentView_->setFrame(
        graphics::Rect(control, 0, std::max(0.0, b.size.width - end - control), b.size.height));
    if (accessoryView_) {
        // The accessory is added only when it is not already the cell's subview, so repeated
        // layouts do not add it twice.
        if (accessoryView_->superview().get() != this) {
            addSubview(accessoryView_);
        }
        auto a = accessoryView_->frame();
        // The accessory keeps its own size and is pinned to the cell's right edge, centred
        // vertically.
        accessoryView_->setFrame(graphics::Rect(b.size.width - a.size.width,
                                                (b.size.height - a.size.height) / 2, a.size.width,
                                                a.size.height));
    }
    auto content = contentView_->bounds();
    // Content starts 10 points in, plus 10 per indentation level, so level 2 starts at x 30.
    double x = 10 + indentationLevel_ * 10;
    if (imageView_->image()) {
        // An image taller than the row is scaled down to the row's height.
        auto size = imageView_->image()->size();
        // The height check against zero avoids a division by zero. Example: a 60x88 image in a
        // 44-tall content view becomes 30x44.
        if (size.height > content.size.height && size.height > 0) {
            size = {size.width * content.size.height / size.height, content.size.height};
        }
        imageView_->setFrame(
            graphics::Rect(x, (content.size.height - size.height) / 2, size.width, size.height));
        // Text starts 10 points after the image's width.
        x += size.width + 10;
    }
    // What remains after a 10-point right margin, never below zero.
    double width = std::max(0.0, content.size.width - x - 10);
    if (!detailTextLabel_) {
        textLabel_->setFrame(graphics::Rect(x, 0, width, content.size.height));
    } else if (style_ == TableViewCellStyle::subtitle) {
        // In a 44-tall subtitle row the title spans y 2 to 24 and the detail y 22 to 42.
        textLabel_->setFrame(graphics::Rect(x, 2, width, content.size.height / 2));
        detailTextLabel_->setFrame(
            graphics::Rect(x, content.size.height / 2, width, content.size.height / 2 - 2));
    } else {
        // value1 and value2 both split the width evenly, title on the left and detail on the
        // right.
        textLabel_->setFrame(graphics::Rect(x, 0, width / 2, content.size.height));
        detailTextLabel_->setFrame(
            graphics::Rect(x + width / 2, 0, width / 2, content.size.height));
    }
}

// The title is always quoted. The detail follows after " / " only when it is non-empty. Example: a
// title Wi-Fi, detail Home and disclosure indicator give "Wi-Fi" / "Home" >.
std::string TableViewCell::outlineText() const {
    std::string line = "\"" + textLabel_->text() + "\"";
    if (detailTextLabel_ && !detailTextLabel_->text().empty()) {
        line += " / \"" + detailTextLabel_->text() + "\"";
    }
    switch (accessoryType_) {
        case TableViewCellAccessoryType::disclosureIndicator:
            line += " >";
            break;
        case TableViewCellAccessoryType::checkmark:
            line += " (checked)";
            break;
        // Both detail button types share the (i) marker, and none adds nothing.
        case TableViewCellAccessoryType::detailDisclosureButton:
        case TableViewCellAccessoryType::detailButton:
            line += " (i)";
            break;
        default:
            break;
    }
    if (selected_) {
        line += " (selected)";
    }
    // Only views added to the content view beyond the built-in three contribute, each wrapped in
    // braces when its own outline is non-empty.
    for (const auto& subview : contentView_->subviews()) {
        if (subview != textLabel_ && subview != detailTextLabel_ && subview != imageView_) {
            auto text = subview->outlineText();
            if (!text.empty()) {
                line += " {" + text + "}";
            }
        }
    }
    return line;
}

}  // namespace ui
