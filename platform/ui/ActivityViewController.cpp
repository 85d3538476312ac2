/*
 * Builds the share sheet's list of activities, runs the one the user picks and reports the
 * outcome. `availableActivityTypes` merges the fixed platform types that are not excluded with the
 * application's activities that accept the items. `offeredActivities` turns each type into a
 * title, image and row, preferring an application activity's own details. `tapTitled` and
 * `chooseActivity` either hand a pick to an application activity, which reports back through its
 * finish handler, or end the platform type at once. Every path ends in `finish`, which dismisses a
 * presented sheet and then calls the completion.
 */
#include "platform/ui/ActivityViewController.h"

#include <algorithm>
#include <map>

#include "platform/ui/AlertPainter.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {

// Fixed order in which the platform types are offered, always ahead of application activities;
// they are never checked against the items, only against the excluded list.
const std::vector<std::string>& systemTypes() {
    static const std::vector<std::string> types{ActivityTypeMessage,
                                                ActivityTypeMail,
                                                ActivityTypePostToFacebook,
                                                ActivityTypePostToTwitter,
                                                ActivityTypePostToWeibo,
                                                ActivityTypeCopyToPasteboard,
                                                ActivityTypePrint,
                                                ActivityTypeAssignToContact,
                                                ActivityTypeSaveToCameraRoll,
                                                ActivityTypeAddToReadingList,
                                                ActivityTypePostToFlickr,
                                                ActivityTypePostToTencentWeibo,
                                                ActivityTypeAirDrop};
    return types;
}

// The platform's own activities as the sheet shows them: title, and whether
// it shares (or acts).
std::pair<std::string, bool> systemTitle(const std::string& type) {
    // A type missing from this table falls back to the raw type string as its title, in the acting
    // row: for example, "x" gives {"x", false}.
    static const std::map<std::string, std::pair<std::string, bool>> kTitles{
        {ActivityTypeMessage, {"Message", true}},
        {ActivityTypeMail, {"Mail", true}},
        {ActivityTypePostToFacebook, {"Facebook", true}},
        {ActivityTypePostToTwitter, {"Twitter", true}},
        {ActivityTypePostToWeibo, {"Weibo", true}},
        {ActivityTypePostToTencentWeibo, {"Tencent Weibo", true}},
        {ActivityTypePostToFlickr, {"Flickr", true}},
        {ActivityTypeAirDrop, {"AirDrop", true}},
        {ActivityTypeCopyToPasteboard, {"Copy", false}},
        {ActivityTypePrint, {"Print", false}},
        {ActivityTypeAssignToContact, {"Assign to Contact", false}},
        {ActivityTypeSaveToCameraRoll, {"Save Image", false}},
        {ActivityTypeAddToReadingList, {"Add to Reading List", false}},
    };
    auto it = kTitles.find(type);
    return it == kTitles.end() ? std::pair{type, false} : it->second;
}

constexpr const char* kCancelTitle = "Cancel";

// The sheet's view: it draws the sheet it belongs to over the screen.
class SheetView : public View {
  public:
    // Holds the sheet weakly, so the view does not keep its controller alive; once the sheet is
    // gone nothing is drawn.
    SheetView(const graphics::Rect& frame, std::weak_ptr<const ActivityViewController> sheet)
        : View(frame), sheet_(std::move(sheet)) {}

    // Tiles are rebuilt from `offeredActivities` on every draw, so later changes to exclusions
    // show on the next redraw.
    void drawContent(graphics::BitmapContext& context) const override {
        if (auto sheet = sheet_.lock()) {
            AlertPainter::drawShareSheet(context, bounds(), AlertPainter::tilesOf(*sheet),
                                         kCancelTitle);
        }
    }

  private:
    std::weak_ptr<const ActivityViewController> sheet_;
};

}  // namespace

// `shared_from_this` requires the controller to already be owned by a `shared_ptr` when the view
// loads; the autoresizing mask keeps the view covering the screen as it resizes.
void ActivityViewController::loadView() {
    auto view = std::make_shared<SheetView>(
        Screen::mainScreen().bounds(),
        std::static_pointer_cast<const ActivityViewController>(shared_from_this()));
    view->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    setView(view);
}

ActivityViewController::ActivityViewController(std::vector<ActivityItem> items,
                                               std::vector<std::shared_ptr<Activity>> activities)
    : items_(std::move(items)), activities_(std::move(activities)) {
    // Over full screen, so the presenter's content stays beneath and shows through the dimming
    // layer.
    setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
}

// Excluded types filter only the platform list; application activities are asked
// `canPerformWithActivityItems` on every call. An application activity sharing a platform type's
// name appears twice.
std::vector<std::string> ActivityViewController::availableActivityTypes() const {
    std::vector<std::string> types;
    for (const auto& type : systemTypes()) {
        if (std::find(excluded_.begin(), excluded_.end(), type) == excluded_.end()) {
            types.push_back(type);
        }
    }
    for (const auto& activity : activities_) {
        if (activity->canPerformWithActivityItems(items_)) {
            types.push_back(activity->activityType());
        }
    }
    return types;
}

std::vector<ActivityViewController::OfferedActivity> ActivityViewController::offeredActivities()
    const {
    std::vector<OfferedActivity> offered;
    for (const auto& type : availableActivityTypes()) {
        // An application activity with this type wins over the platform table, so its own title,
        // image and category are used.
        auto own = std::find_if(activities_.begin(), activities_.end(), [&](const auto& activity) {
            return activity->activityType() == type;
        });
        if (own != activities_.end()) {
            offered.push_back({type, (*own)->activityTitle(), (*own)->activityImage(),
                               (*own)->activityCategory() == ActivityCategory::share});
        } else {
            auto [title, share] = systemTitle(type);
            offered.push_back({type, title, nullptr, share});
        }
    }
    return offered;
}

// Cancel is matched first, so an activity titled "Cancel" cannot be reached by tapping; with
// duplicate titles the first in offered order is chosen.
bool ActivityViewController::tapTitled(const std::string& title) {
    if (title == kCancelTitle) {
        cancel();
        return true;
    }
    for (const auto& activity : offeredActivities()) {
        if (activity.title == title) {
            return chooseActivity(activity.type);
        }
    }
    return false;
}

// Rechecked against the current offer, so excluded types and activities that cannot handle the
// items are refused with false.
bool ActivityViewController::chooseActivity(const std::string& type) {
    auto offered = availableActivityTypes();
    if (std::find(offered.begin(), offered.end(), type) == offered.end()) {
        return false;
    }
    // Keeps the controller alive until this returns, even if a dismissal releases its last owner.
    auto keep = shared_from_this();
    for (const auto& activity : activities_) {
        if (activity->activityType() == type) {
            // The handler stored on the activity captures the sheet weakly; if the sheet is gone
            // when the activity finishes, no completion is reported.
            std::weak_ptr<ActivityViewController> weak =
                std::static_pointer_cast<ActivityViewController>(shared_from_this());
            activity->setFinishHandler([weak, type](bool completed) {
                if (auto sheet = weak.lock()) {
                    sheet->finish(type, completed);
                }
            });
            activity->prepareWithActivityItems(items_);
            // An activity with its own screen replaces the sheet: the presenter dismisses the
            // sheet without animation, then presents that screen. Without a presenter the screen
            // is not shown.
            if (auto screen = activity->activityViewController()) {
                if (auto presenter = presentingViewController()) {
                    presenter->dismissViewController(false, [presenter, screen] {
                        presenter->presentViewController(screen, true);
                    });
                }
            } else {
                // No screen of its own, so the activity acts directly; completion arrives only
                // when it calls its finish handler.
                activity->performActivity();
            }
            return true;
        }
    }
    // Of the platform types only Copy acts: strings and URLs are copied in item order and images
    // are skipped. Items "hi", URL u and an image give {"hi", u}.
    if (type == ActivityTypeCopyToPasteboard) {
        std::vector<std::string> texts;
        for (const auto& item : items_) {
            if (auto text = std::get_if<std::string>(&item)) {
                texts.push_back(*text);
            } else if (auto url = std::get_if<ActivityURL>(&item)) {
                texts.push_back(url->url);
            }
        }
        Pasteboard::generalPasteboard().setStrings(texts);
    }
    // Every platform type is reported as completed at once; all except Copy do nothing.
    finish(type, true);
    return true;
}

void ActivityViewController::cancel() {
    finish(std::nullopt, false);
}

// A type of nullopt means cancelled. The completion is copied first, so the callback that runs
// after the animated dismissal is the one set now. It runs at once when the sheet is not presented
// or is already being dismissed, which avoids a second dismissal.
void ActivityViewController::finish(std::optional<std::string> type, bool completed) {
    auto keep = shared_from_this();
    auto completion = completion_;
    auto report = [completion, type, completed] {
        if (completion) {
            completion(type, completed);
        }
    };
    if (presentingViewController() && !isBeingDismissed()) {
        dismissViewController(true, report);
    } else {
        report();
    }
}

std::string ActivityViewController::outlineText() const {
    // Items appear in order as quoted text, angle-bracketed URLs or "(image)", followed by the
    // offered titles and Cancel.
    std::string line = "[ActivityView]";
    for (const auto& item : items_) {
        if (auto text = std::get_if<std::string>(&item)) {
            line += " \"" + *text + "\"";
        } else if (auto url = std::get_if<ActivityURL>(&item)) {
            line += " <" + url->url + ">";
        } else {
            line += " (image)";
        }
    }
    for (const auto& activity : offeredActivities()) {
        line += " [" + activity.title + "]";
    }
    return line + " [" + kCancelTitle + "]";
}

}  // namespace ui
