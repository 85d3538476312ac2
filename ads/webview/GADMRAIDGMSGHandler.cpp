/*
 * Routes an "mraid" message URL from an ad page to one of four member functions, chosen by its "a"
 * parameter through a static name table. Resize and calendar requests go to the opener, which may
 * be unset. Picture saves run as GADMRAIDPicture operations, kept in pendingPictureDownloads_
 * until their delegate callback on this handler erases them. "enable" reaches the page's slot
 * through the web view's delegate. The handler must be owned by a shared_ptr, since a picture save
 * passes shared_from_this() as the operation's delegate.
 */
#include "ads/webview/GADMRAIDGMSGHandler.h"

#include <algorithm>

#include "ads/foundation/GADDevice.h"
#include "ads/webview/GADMRAIDAdSlot.h"
#include "ads/webview/GADMRAIDPicture.h"
#include "ads/webview/GADMRAIDResizeProperties.h"
#include "ads/webview/GADNotification.h"
#include "ads/webview/GADNotificationCenter.h"
#include "ads/webview/GADOpener.h"
#include "ads/webview/GADWebView.h"
#include "ads/webview/GADWebViewDelegate.h"
#include "platform/foundation/Log.h"

namespace {

constexpr const char* kMRAIDMessage = "mraid";

using SubAction = void (GADMRAIDGMSGHandler::*)(const GADNotification&,
                                                const std::shared_ptr<GADWebView>&);

const std::map<std::string, SubAction>& subActionSelectorDictionary() {
    static const std::map<std::string, SubAction> actions = {
        {"resize", &GADMRAIDGMSGHandler::actionResize},
        {"storePicture", &GADMRAIDGMSGHandler::actionStorePicture},
        {"createCalendarEvent", &GADMRAIDGMSGHandler::actionCreateCalendarEvent},
        {"enable", &GADMRAIDGMSGHandler::actionEnable},
    };
    return actions;
}

std::string parameter(const GADNotification& note, const std::string& key) {
    const auto found = note.parameters().find(key);
    // An absent key gives the empty string, so a message without "a" matches no action.
    return found == note.parameters().end() ? std::string() : found->second.stringValue();
}

}  // namespace

bool GADMRAIDGMSGHandler::handleRequest(const net::URLRequest& request,
                                        const std::shared_ptr<GADWebView>& webView) {
    // A request without a URL, or whose URL is not a notification URL, gives no note.
    const auto note =
        request.url() ? GADNotification::withNotificationURL(*request.url()) : std::nullopt;
    // Only "mraid" messages are taken; for any other message the handler returns false and acts on
    // nothing.
    if (!note || note->name() != kMRAIDMessage) {
        return false;
    }
    didReceiveMRAIDNotification(*note, webView);
    return true;
}

void GADMRAIDGMSGHandler::didReceiveMRAIDNotification(const GADNotification& note,
                                                      const std::shared_ptr<GADWebView>& webView) {
    const auto found = subActionSelectorDictionary().find(parameter(note, "a"));
    // An unknown action name is ignored, and the request still counts as handled.
    if (found != subActionSelectorDictionary().end()) {
        (this->*found->second)(note, webView);
    }
}

void GADMRAIDGMSGHandler::actionResize(const GADNotification& note,
                                       const std::shared_ptr<GADWebView>& webView) {
    const auto properties =
        GADMRAIDResizeProperties::MRAIDResizePropertiesWithDictionary(note.parameters());
    // When the parameters do not parse, the checks are skipped and the opener gets a zero size and
    // a zero offset.
    if (properties) {
        const graphics::Size screen = GADDevice::currentDevice().standardizedScreenBounds().size;
        // The longer side of the standardized screen is the limit passed in; for a 320 by 568
        // screen it is 568.
        if (!properties->hasUsableValues(std::max(screen.width, screen.height))) {
            foundation::Log::write("ads", "Refused an MRAID resize to unusable values: " +
                                              foundation::Value(note.parameters()).description());
            refuseResize(webView,
                         "The resize size and offset must be numbers, the size above 0, "
                         "none beyond the screen.");
            return;
        }
    }
    // With no opener nothing is opened, but the page is still told that its resize failed.
    if (opener_) {
        opener_->openWebAppWithSize(properties ? properties->size : graphics::Size{},
                                    properties ? properties->offset : graphics::Vector{});
    }
    // The request changes no view, so the ad hears that it stays as it was.
    refuseResize(webView, "The ad cannot be resized here.");
}

void GADMRAIDGMSGHandler::refuseResize(const std::shared_ptr<GADWebView>& webView,
                                       const std::string& message) {
    GADNotificationCenter::defaultCenter().postJSNotification(
        kGADMRAIDErrorEvent, foundation::Dictionary{{"action", "resize"}, {"message", message}},
        webView);
}

void GADMRAIDGMSGHandler::actionStorePicture(const GADNotification& note,
                                             const std::shared_ptr<GADWebView>&) {
    const auto url = foundation::URL::fromString(parameter(note, "iurl"));
    // An "iurl" that does not parse, or that has no scheme, such as a bare "pic.png", is dropped.
    if (!url || url->scheme().empty()) {
        return;
    }
    const std::string key = url->absoluteString();
    // A second request for a URL whose save is still running is ignored. Once a callback erases
    // the entry, the same URL can be saved again.
    if (pendingPictureDownloads_.count(key)) {
        return;
    }
    auto picture = std::make_shared<GADMRAIDPicture>(*url);
    // The delegate and the map entry are set before the save starts, so a callback that comes at
    // once finds the entry to erase. The map entry also keeps the operation alive until then.
    picture->setDelegate(shared_from_this());
    pendingPictureDownloads_[key] = picture;
    picture->storeInPhotoAlbum();
}

void GADMRAIDGMSGHandler::actionCreateCalendarEvent(const GADNotification& note,
                                                    const std::shared_ptr<GADWebView>&) {
    if (opener_) {
        opener_->openCalendarWithDictionary(note.parameters());
    }
}

void GADMRAIDGMSGHandler::actionEnable(const GADNotification&,
                                       const std::shared_ptr<GADWebView>& webView) {
    const auto delegate = webView ? webView->delegate() : nullptr;
    // Without a web view, a delegate or a slot, "enable" changes nothing.
    if (const auto slot = delegate ? delegate->MRAIDAdSlot() : nullptr) {
        slot->willLoadMRAIDAd();
    }
}

void GADMRAIDGMSGHandler::MRAIDPictureDidStorePictureWithURL(GADMRAIDPicture&,
                                                             const foundation::URL& url) {
    // The key is the URL's absolute text, the same text actionStorePicture stored it under.
    // Success and failure both free the URL for a new save.
    pendingPictureDownloads_.erase(url.absoluteString());
}

void GADMRAIDGMSGHandler::MRAIDPictureFailedToStorePictureWithURL(GADMRAIDPicture&,
                                                                  const foundation::URL& url,
                                                                  const std::string&) {
    pendingPictureDownloads_.erase(url.absoluteString());
}
