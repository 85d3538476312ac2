/*
 * Builds and shows short-lived message boxes ("toasts") and per-view activity spinners.
 * viewForMessage lays out an optional image, title and message inside a rounded translucent box.
 * centerPointForPosition places the box from a point or the names "top" and "center", and falls
 * back to the bottom. showToast fades the box in, holds it, fades it out and removes it, and the
 * makeToast overloads fill in defaults before taking that path. Activity boxes live in a
 * process-wide map weakly keyed by host view, so a view holds at most one; hideToastActivity fades
 * the box out and then drops its entry.
 */
#include "ui/Toast/Toast.h"

#include <algorithm>
#include <map>

#include "platform/foundation/StringUtilities.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurement.h"
#include "platform/ui/ViewAnimation.h"

namespace Toast {

namespace {

// All four margins are flexible, so the box keeps its size when the host resizes and only its
// distances to the edges stretch.
constexpr int kAutoresizingMask =
    ui::Autoresizing::flexibleLeftMargin | ui::Autoresizing::flexibleRightMargin |
    ui::Autoresizing::flexibleTopMargin | ui::Autoresizing::flexibleBottomMargin;

// The activity box of each view, held until its fade-out ends.
std::map<std::weak_ptr<ui::View>, ui::View::Ptr, std::owner_less<std::weak_ptr<ui::View>>>&
activityViews() {
    // Allocated once and never deleted, so the map stays usable even during program shutdown.
    static auto* boxes = new std::map<std::weak_ptr<ui::View>, ui::View::Ptr,
                                      std::owner_less<std::weak_ptr<ui::View>>>();
    // Each access prunes entries whose host view has been destroyed, which also releases the box
    // held for it.
    std::erase_if(*boxes, [](const auto& entry) { return entry.first.expired(); });
    return *boxes;
}

// A view not owned by a shared_ptr yields an empty key, and that key matches no registered box.
std::weak_ptr<ui::View> keyFor(const ui::View& view) {
    return std::static_pointer_cast<ui::View>(const_cast<ui::View&>(view).weak_from_this().lock());
}

// Shared by toast and activity boxes: white level 0 at alpha 0.8 gives translucent black.
void applyAppearance(ui::View& box) {
    box.setBackgroundColor(graphics::Color::white(0, 0.8));
    box.layer().setCornerRadius(10);
    box.setAutoresizingMask(kAutoresizingMask);
}

// The frame is the measured wrapped-text size at origin zero, and callers move it into place
// later.
std::shared_ptr<ui::Label> makeLabel(const std::string& text, const ui::Font& font,
                                     graphics::Size constraint) {
    auto label = std::make_shared<ui::Label>();
    label->setNumberOfLines(0);
    label->setFont(font);
    label->setLineBreakMode(ui::LineBreakMode::wordWrap);
    label->setTextColor(graphics::Color::whiteColor());
    label->setBackgroundColor(graphics::Color::clearColor());
    label->setAlpha(1);
    label->setText(text);
    const auto size =
        ui::TextMeasurement::boundingSize(text, font, constraint, ui::LineBreakMode::wordWrap);
    label->setFrame(graphics::Rect(0, 0, size.width, size.height));
    return label;
}

}  // namespace

ui::View::Ptr viewForMessage(const ui::View& view, const std::optional<std::string>& message,
                             const std::optional<std::string>& title,
                             const graphics::Image::Ptr& image) {
    // With nothing to show there is no box, and showToast then returns without doing anything.
    if (!message && !title && !image) {
        return nullptr;
    }
    const auto bounds = view.bounds().size;
    auto box = std::make_shared<ui::View>();
    applyAppearance(*box);

    std::shared_ptr<ui::ImageView> imageView;
    double imageLeft = 0, imageWidth = 0, imageHeight = 0;
    if (image) {
        imageView = std::make_shared<ui::ImageView>(image);
        imageView->setContentMode(ui::ContentMode::scaleAspectFit);
        imageView->setFrame(graphics::Rect(kPadding, kPadding, kImageSize, kImageSize));
        imageLeft = kPadding;
        imageWidth = imageView->bounds().size.width;
        imageHeight = kImageSize;
    }
    // Text may use 80% of the host's width minus the image width, and 80% of its height; a 320x480
    // host with no image allows 256x384.
    const graphics::Size constraint(bounds.width * 0.8 - imageWidth, bounds.height * 0.8);
    std::shared_ptr<ui::Label> titleLabel;
    if (title) {
        titleLabel = makeLabel(*title, ui::Font::boldSystemFontOfSize(16), constraint);
        titleLabel->setTextAlignment(ui::TextAlignment::left);
    }
    std::shared_ptr<ui::Label> messageLabel;
    if (message) {
        messageLabel = makeLabel(*message, ui::Font::systemFontOfSize(16), constraint);
    }

    double titleLeft = 0, titleTop = 0, titleWidth = 0, titleHeight = 0;
    if (titleLabel) {
        // Text starts to the right of the image plus padding, and without an image both terms are
        // 0, so it starts at kPadding.
        titleLeft = imageLeft + imageWidth + kPadding;
        titleTop = kPadding;
        titleWidth = titleLabel->frame().size.width;
        titleHeight = titleLabel->frame().size.height;
    }
    double messageLeft = 0, messageTop = 0, messageWidth = 0, messageHeight = 0;
    if (messageLabel) {
        messageLeft = imageLeft + imageWidth + kPadding;
        // The message sits under the title; with no title, titleTop and titleHeight stay 0 and the
        // message starts at kPadding.
        messageTop = titleTop + titleHeight + kPadding;
        messageWidth = messageLabel->frame().size.width;
        messageHeight = messageLabel->frame().size.height;
    }
    // The box must be wide enough for the image column alone or for the text column plus right
    // padding, whichever is larger.
    const double width =
        std::max(imageWidth + 2 * kPadding,
                 std::max(titleLeft, messageLeft) + std::max(titleWidth, messageWidth) + kPadding);
    // The title counts too: a title without a message is inside the box.
    const double height =
        std::max({messageTop + messageHeight + kPadding, imageHeight + 2 * kPadding,
                  titleLabel ? titleTop + titleHeight + kPadding : 0.0});
    // The box is placed at the origin here; showToast later sets its center.
    box->setFrame(graphics::Rect(0, 0, width, height));

    if (titleLabel) {
        titleLabel->setFrame(graphics::Rect(titleLeft, titleTop, titleWidth, titleHeight));
        box->addSubview(titleLabel);
    }
    if (messageLabel) {
        messageLabel->setFrame(
            graphics::Rect(messageLeft, messageTop, messageWidth, messageHeight));
        box->addSubview(messageLabel);
    }
    // The image is added last, so it draws above any label that overlaps it.
    if (imageView) {
        box->addSubview(imageView);
    }
    return box;
}

graphics::Point centerPointForPosition(const ui::View& view, const Position& position,
                                       const ui::View& toast) {
    const auto bounds = view.bounds().size;
    const double toastHeight = toast.frame().size.height;
    // The bottom point is computed first because both the unmatched names and any other position
    // kind fall through to it.
    const graphics::Point bottom(bounds.width / 2, bounds.height - toastHeight / 2 - kPadding);
    if (const auto* point = std::get_if<graphics::Point>(&position)) {
        return *point;
    }
    if (const auto* text = std::get_if<std::string>(&position)) {
        // Names are matched case-insensitively, so "TOP" and "Top" both place the box at the top.
        const std::string name = foundation::lowercase(*text);
        if (name == "top") {
            return {bounds.width / 2, toastHeight / 2 + kPadding};
        }
        if (name == "center") {
            return {bounds.width / 2, bounds.height / 2};
        }
    }
    return bottom;
}

void showToast(const ui::View::Ptr& view, const ui::View::Ptr& toast, double duration,
               const Position& position) {
    // This also absorbs the null box that viewForMessage returns when it has nothing to show.
    if (!view || !toast) {
        return;
    }
    // The center depends on the toast's frame height, so the frame must already be laid out before
    // this call.
    toast->setCenter(centerPointForPosition(*view, position, *toast));
    toast->setAlpha(0);
    view->addSubview(toast);
    // The animations hold the toast until it removes itself.
    ui::ViewAnimation::animate(
        kFadeDuration, 0, ui::ViewAnimationOptions::curveEaseOut, [toast] { toast->setAlpha(1); },
        [toast, duration](bool) {
            // The fade-out waits `duration` seconds, so the toast stays fully visible that long
            // after the fade-in ends.
            ui::ViewAnimation::animate(
                kFadeDuration, duration, ui::ViewAnimationOptions::curveEaseIn,
                [toast] { toast->setAlpha(0); }, [toast](bool) { toast->removeFromSuperview(); });
        });
}

void showToast(const ui::View::Ptr& view, const ui::View::Ptr& toast) {
    // The default position is passed as a name and resolves through centerPointForPosition.
    showToast(view, toast, kDefaultDuration, std::string(kDefaultPosition));
}

void makeToast(const ui::View::Ptr& view, const std::optional<std::string>& message,
               double duration, const Position& position, const std::optional<std::string>& title,
               const graphics::Image::Ptr& image) {
    if (!view) {
        return;
    }
    // viewForMessage runs before showToast, so an empty request ends inside showToast.
    showToast(view, viewForMessage(*view, message, title, image), duration, position);
}

void makeToast(const ui::View::Ptr& view, const std::optional<std::string>& message) {
    makeToast(view, message, kDefaultDuration, std::string(kDefaultPosition));
}

void makeToast(const ui::View::Ptr& view, const std::optional<std::string>& message,
               double duration, const Position& position) {
    makeToast(view, message, duration, position, std::nullopt, nullptr);
}

void makeToast(const ui::View::Ptr& view, const std::optional<std::string>& message,
               double duration, const Position& position, const std::optional<std::string>& title) {
    makeToast(view, message, duration, position, title, nullptr);
}

void makeToast(const ui::View::Ptr& view, const std::optional<std::string>& message,
               double duration, const Position& position, const graphics::Image::Ptr& image) {
    makeToast(view, message, duration, position, std::nullopt, image);
}

ui::View::Ptr toastActivityView(const ui::View& view) {
    auto& boxes = activityViews();
    // The lookup goes through activityViews(), so an entry whose host has died is pruned first and
    // never returned.
    const auto found = boxes.find(keyFor(view));
    return found == boxes.end() ? nullptr : found->second;
}

void makeToastActivity(const ui::View::Ptr& view) {
    makeToastActivity(view, std::string("center"));
}

void makeToastActivity(const ui::View::Ptr& view, const Position& position) {
    // Allows at most one activity box per view, and a box that is still fading out still blocks a
    // new one until its completion erases it.
    if (!view || toastActivityView(*view)) {
        return;
    }
    auto box = std::make_shared<ui::View>(graphics::Rect(0, 0, kActivitySize, kActivitySize));
    applyAppearance(*box);
    box->setCenter(centerPointForPosition(*view, position, *box));
    box->setAlpha(0);
    auto spinner =
        std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::whiteLarge);
    spinner->setCenter(graphics::Point(kActivitySize / 2, kActivitySize / 2));
    box->addSubview(spinner);
    spinner->startAnimating();
    // The key is weak, so the registry never keeps the host view alive.
    activityViews()[std::weak_ptr<ui::View>(view)] = box;
    view->addSubview(box);
    ui::ViewAnimation::animate(kFadeDuration, 0, ui::ViewAnimationOptions::curveEaseOut,
                               [box] { box->setAlpha(1); });
}

void hideToastActivity(const ui::View::Ptr& view) {
    if (!view) {
        return;
    }
    auto box = toastActivityView(*view);
    if (!box) {
        return;
    }
    // Captured weakly, so the pending animation does not keep the host alive past its owners.
    std::weak_ptr<ui::View> owner = view;
    ui::ViewAnimation::animate(
        kFadeDuration, 0,
        ui::ViewAnimationOptions::curveEaseIn | ui::ViewAnimationOptions::beginFromCurrentState,
        [box] { box->setAlpha(0); },
        [box, owner](bool) {
            box->removeFromSuperview();
            auto& boxes = activityViews();
            const auto found = boxes.find(owner);
            // The entry is erased only if it still maps to this same box; if the host has died,
            // pruning has already removed it and find misses.
            if (found != boxes.end() && found->second == box) {
                boxes.erase(found);
            }
        });
}

}  // namespace Toast
