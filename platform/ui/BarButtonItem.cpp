/*
 * Builds bar items from factories that each set one kind of content: a system item, a title, an
 * image or a custom view. displayTitle chooses the text from whichever content is present, and
 * outlineText wraps it. tap either forwards to a custom view that is a Control or runs the stored
 * action.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Control.h"

namespace ui {

namespace {

// Words for the system items. flexibleSpace, fixedSpace and none fall to the default and give an
// empty string.
const char* systemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::done:
            return "Done";
        case BarButtonSystemItem::cancel:
            return "Cancel";
        case BarButtonSystemItem::edit:
            return "Edit";
        case BarButtonSystemItem::save:
            return "Save";
        case BarButtonSystemItem::add:
            return "+";
        case BarButtonSystemItem::compose:
            return "Compose";
        case BarButtonSystemItem::reply:
            return "Reply";
        case BarButtonSystemItem::action:
            return "Action";
        case BarButtonSystemItem::organize:
            return "Organize";
        case BarButtonSystemItem::bookmarks:
            return "Bookmarks";
        case BarButtonSystemItem::search:
            return "Search";
        case BarButtonSystemItem::refresh:
            return "Refresh";
        case BarButtonSystemItem::stop:
            return "Stop";
        case BarButtonSystemItem::camera:
            return "Camera";
        case BarButtonSystemItem::trash:
            return "Trash";
        case BarButtonSystemItem::play:
            return "Play";
        case BarButtonSystemItem::pause:
            return "Pause";
        case BarButtonSystemItem::rewind:
            return "Rewind";
        case BarButtonSystemItem::fastForward:
            return "Fast Forward";
        case BarButtonSystemItem::undo:
            return "Undo";
        case BarButtonSystemItem::redo:
            return "Redo";
        default:
            return "";
    }
}

}  // namespace

BarButtonItem::Ptr BarButtonItem::withSystemItem(BarButtonSystemItem item, Action action) {
    auto b = std::make_shared<BarButtonItem>();
    b->systemItem_ = item;
    // Only Done gets the done style; every other system item, spaces included, is bordered.
    b->style_ =
        item == BarButtonSystemItem::done ? BarButtonItemStyle::done : BarButtonItemStyle::bordered;
    b->action_ = std::move(action);
    return b;
}

BarButtonItem::Ptr BarButtonItem::withTitle(std::string title, BarButtonItemStyle style,
                                            Action action) {
    auto b = std::make_shared<BarButtonItem>();
    b->title_ = std::move(title);
    b->style_ = style;
    b->action_ = std::move(action);
    return b;
}

BarButtonItem::Ptr BarButtonItem::withImage(graphics::Image::Ptr image, BarButtonItemStyle style,
                                            Action action) {
    auto b = std::make_shared<BarButtonItem>();
    b->image_ = std::move(image);
    b->style_ = style;
    b->action_ = std::move(action);
    return b;
}

BarButtonItem::Ptr BarButtonItem::withCustomView(View::Ptr view) {
    auto b = std::make_shared<BarButtonItem>();
    b->customView_ = std::move(view);
    return b;
}

BarButtonItem::Ptr BarButtonItem::fixedSpace(double width) {
    auto b = withSystemItem(BarButtonSystemItem::fixedSpace);
    // withSystemItem leaves the width at 0, so the width is set afterwards; BarLayout::itemWidth
    // reads it for fixed spaces.
    b->width_ = width;
    return b;
}

// The first of these that is non-empty wins: title, accessibility label, system word, then the
// custom view's outline text or class name, then "image" for an item with only an image. An item
// with nothing at all gives "".
std::string BarButtonItem::displayTitle() const {
    if (!title_.empty()) {
        return title_;
    }
    if (!accessibilityLabel_.empty()) {
        return accessibilityLabel_;
    }
    if (systemItem_ != BarButtonSystemItem::none) {
        return systemTitle(systemItem_);
    }
    if (customView_) {
        auto text = customView_->outlineText();
        return text.empty() ? customView_->className() : text;
    }
    return image_ ? "image" : "";
}

// Returns a reference to a member. The plain View is made once and kept, so gestures attached to
// it survive. A custom view set later takes precedence.
const View::Ptr& BarButtonItem::view() {
    if (customView_) {
        return customView_;
    }
    if (!view_) {
        view_ = std::make_shared<View>();
    }
    return view_;
}

bool BarButtonItem::tap() {
    // An item showing a control of its own is that control under a finger.
    if (auto control = std::dynamic_pointer_cast<Control>(customView_)) {
        // A disabled item does not pass the tap on, and the result is the control's own.
        return enabled_ && control->tap();
    }
    if (!enabled_ || !action_) {
        return false;
    }
    // Runs a copy, so an action that replaces itself with setAction does not destroy the function
    // that is running.
    auto action = action_;
    action(*this);
    return true;
}

// The title in brackets, with " (disabled)" added when the item is disabled.
std::string BarButtonItem::outlineText() const {
    return "[" + displayTitle() + (enabled_ ? "" : " (disabled)") + "]";
}

}  // namespace ui
