/*
 * Dispatches the default page messages by name through one action table, built on the first
 * construction and shared by every handler. Each action reads its own parameters from the
 * arguments. "touch" passes three values to a process-wide sink on the main thread. "canOpenURLs"
 * answers the calling web view with a JS notification. "close" either gives a full-screen ad
 * screen back through the opener's screens or asks the page's slot to close the ad in place.
 */
#include "ads/webview/GADDefaultGMSGHandler.h"

#include "ads/foundation/GADClickTrackerCollection.h"
#include "ads/foundation/GADDevice.h"
#include "ads/foundation/GADMacros.h"
#include "ads/webview/GADMRAIDAdSlot.h"
#include "ads/webview/GADNotificationCenter.h"
#include "ads/webview/GADOpener.h"
#include "ads/webview/GADOpenerScreens.h"
#include "ads/webview/GADWebView.h"
#include "ads/webview/GADWebViewDelegate.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/StringUtilities.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/ViewController.h"

namespace {

GADDefaultGMSGHandler::TouchSink& touchSink() {
    // The sink lives for the whole process. The reset callback clears it, so touch values are
    // dropped until a sink is installed again.
    static auto* const sink = foundation::ProcessState::withReset(
        new GADDefaultGMSGHandler::TouchSink(), [](auto& installed) { installed = nullptr; });
    return *sink;
}

}  // namespace

GADDefaultGMSGHandler::GADDefaultGMSGHandler()
    : GADGMSGHandler([] {
          // A function-local static, so the table is built once and every handler holds the same
          // shared table.
          static const auto table = std::make_shared<const ActionTable>(ActionTable{
              {"httpTrack", action(&GADDefaultGMSGHandler::trackURL)},
              {"log", action(&GADDefaultGMSGHandler::logString)},
              {"touch", action(&GADDefaultGMSGHandler::touch)},
              {"vibrate", action(&GADDefaultGMSGHandler::vibrate)},
              {"canOpenURLs", action(&GADDefaultGMSGHandler::canOpenURLs)},
              {"close", action(&GADDefaultGMSGHandler::close)},
          });
          return table;
      }()) {}

std::int64_t GADDefaultGMSGHandler::integerForKey(std::string_view key,
                                                  const foundation::Dictionary& values,
                                                  std::int64_t defaultValue) {
    const auto found = values.find(key);
    // A key that is present always gives its value's integer reading, even when that value is not
    // a number; only an absent key gives the default.
    return found == values.end() ? defaultValue : found->second.integerValue();
}

void GADDefaultGMSGHandler::setTouchSink(TouchSink sink) {
    touchSink() = std::move(sink);
}

void GADDefaultGMSGHandler::trackURL(const Arguments& arguments) {
    if (const auto* url = arguments.parameter("u")) {
        GADClickTrackerCollection::sharedInstance().trackURL(foundation::URL::fromString(*url));
    }
}

void GADDefaultGMSGHandler::logString(const Arguments& arguments) {
    const auto* text = arguments.parameter("string");
    // A message without "string" still writes a line, with the text "(null)".
    foundation::Log::write("ads", text ? *text : "(null)");
}

void GADDefaultGMSGHandler::touch(const Arguments& arguments) {
    const auto& values = arguments.note.parameters();
    // Each missing value arrives as -1. For example, a message with only "tx=5" gives (5, -1, -1).
    const std::int64_t x = integerForKey("tx", values, -1);
    const std::int64_t y = integerForKey("ty", values, -1);
    const std::int64_t d = integerForKey("td", values, -1);
    // The block runs synchronously, so the references it captures to x, y and d stay valid while
    // the sink runs.
    GADMacros::runSynchronouslyOnMainThreadWithBlock([&] {
        if (const auto& sink = touchSink()) {
            sink(x, y, d);
        }
    });
}

void GADDefaultGMSGHandler::vibrate(const Arguments&) {
    media::SystemSound::play(media::SystemSound::kVibrate);
}

void GADDefaultGMSGHandler::canOpenURLs(const Arguments& arguments) {
    std::vector<std::string> urls;
    if (const auto* list = arguments.parameter("urls")) {
        // Without "urls", the device is asked about an empty list; "a,b" splits into two entries.
        urls = foundation::components(*list, ",");
    }
    GADNotificationCenter::defaultCenter().postJSNotification(
        "openableURLs", GADDevice::currentDevice().canOpenURLs(urls), arguments.webView);
}

void GADDefaultGMSGHandler::close(const Arguments& arguments) {
    const auto controller = arguments.webView ? arguments.webView->viewController() : nullptr;
    const auto screens = GADOpener::screens();
    // The full-screen check comes first. A web view inside a full-screen ad controller gives its
    // screen back and never reaches its slot.
    if (controller && screens && screens->isFullScreenAdController(*controller)) {
        screens->relinquishScreen(*controller);
        return;
    }
    const auto delegate = arguments.webView ? arguments.webView->delegate() : nullptr;
    // Otherwise the page's slot, if there is one, closes the ad in place. Without a web view, a
    // delegate or a slot, the message does nothing.
    if (const auto slot = delegate ? delegate->MRAIDAdSlot() : nullptr) {
        slot->closeAdInPlace(*arguments.webView);
    }
}
