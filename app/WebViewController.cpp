/*
 * An in-app browser screen whose view is a platform web view. It keeps only one URL string,
 * history_, loads it when the network is reachable and a bundled offline page when it is not, and
 * sends clicked links with schemes other than http or https outside the app. Load callbacks keep a
 * shared network-activity count and the back button up to date. The toolbar's action button offers
 * reload, opening outside the app and mailing the link. saveState and restoreState carry the class
 * name and history_.
 */
#include "app/WebViewController.h"

#include "app/NetworkActivity.h"

#include <set>
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace {

// The alert has no delegate; its one button just closes it.
void showAlert(const std::string& title, const std::string& message, const std::string& button) {
    ui::AlertView::make(title, message, std::weak_ptr<ui::AlertViewDelegate>(), button)->show();
}

}  // namespace

bool WebViewController::canOpenInternal(const std::optional<foundation::URL>& url) {
    // The scheme comparison is case-sensitive, and an absent URL is never internal.
    static const auto* schemes = new std::set<std::string>{"http", "https"};
    return url && schemes->count(url->scheme()) > 0;
}

bool WebViewController::openExternalURL(const std::optional<foundation::URL>& url) {
    // A missing URL, or one the system will not open, shows an alert and gives false.
    if (url && ui::Application::shared().openURL(url->absoluteString())) {
        return true;
    }
    showAlert("Invalid URL", "Unable to open the selected link", "Cancel");
    return false;
}

WebViewController::~WebViewController() {
    // Detaches this controller as the web view's delegate, since the web view can outlive it while
    // held elsewhere.
    if (isViewLoaded()) {
        if (auto web = webView()) {
            web->setDelegate(nullptr);
        }
    }
    cleanup();
}

// Null while the view is not a web view.
std::shared_ptr<web::WebView> WebViewController::webView() {
    return std::dynamic_pointer_cast<web::WebView>(view());
}

void WebViewController::loadView() {
    setView(std::make_shared<web::WebView>());
}

void WebViewController::viewDidLoad() {
    // The toolbar blocks capture the controller weakly, so its own buttons do not keep it alive.
    auto self = std::static_pointer_cast<WebViewController>(shared_from_this());
    webView()->setDelegate(self);
    std::weak_ptr<WebViewController> weak = self;
    backBtn_ =
        ui::BarButtonItem::withImage(graphics::Image::imageNamed("back.png"),
                                     ui::BarButtonItemStyle::plain, [weak](ui::BarButtonItem&) {
                                         if (auto strong = weak.lock()) {
                                             strong->goBack();
                                         }
                                     });
    backBtn_->setEnabled(false);
    setToolbarItems({backBtn_, ui::BarButtonItem::flexibleSpace(),
                     ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::action,
                                                       [weak](ui::BarButtonItem&) {
                                                           if (auto strong = weak.lock()) {
                                                               strong->showActions();
                                                           }
                                                       })});
}

void WebViewController::loadURL(const foundation::URL& url) {
    // Only the standardized string of the latest URL is kept. The back button waits for a finished
    // load to say whether going back is possible.
    history_ = url.standardized().absoluteString();
    if (backBtn_) {
        backBtn_->setEnabled(false);
    }
    refreshRequest();
}

void WebViewController::refreshRequest() {
    auto web = webView();
    const bool reachable = IsNetworkReachable();
    // Pages fit the screen only when online. Offline, the bundled "ur.xhtml" loads if it exists,
    // and otherwise nothing does. A history_ that does not parse loads nothing.
    web->setScalesPageToFit(reachable);
    if (reachable) {
        if (auto url = foundation::URL::fromString(history_)) {
            web->loadRequest(net::URLRequest(*url));
        }
        return;
    }
    if (auto path = foundation::Bundle::main().pathForResource("ur", "xhtml")) {
        web->loadRequest(net::URLRequest(foundation::URL::fileURL(*path)));
    }
}

void WebViewController::viewWillAppear(bool animated) {
    // Loads only when the web view has no request yet, so returning to the screen keeps the
    // current page.
    if (!webView()->request()) {
        refreshRequest();
    }
}

void WebViewController::viewWillDisappear(bool animated) {
    if (webView()->isLoading()) {
        // Balances the +1 from webViewDidStartLoad for a load still running as the screen leaves.
        UpdateNetworkActivity(-1);
    }
}

bool WebViewController::shouldAutorotateToInterfaceOrientation(
    ui::InterfaceOrientation orientation) const {
    return orientation != ui::InterfaceOrientation::portraitUpsideDown;
}

void WebViewController::goBack() {
    auto web = webView();
    if (web->canGoBack()) {
        web->goBack();
    }
}

void WebViewController::updateBackButton() {
    if (backBtn_) {
        backBtn_->setEnabled(webView()->canGoBack());
    }
}

void WebViewController::webViewDidStartLoad(web::WebView&) {
    UpdateNetworkActivity(1);
}

void WebViewController::webViewDidFinishLoad(web::WebView& web) {
    UpdateNetworkActivity(-1);
    updateBackButton();
    setTitle(web.stringByEvaluatingJavaScriptFromString("document.title"));
}

void WebViewController::webViewDidFailLoad(web::WebView& web, const net::URLError& error) {
    UpdateNetworkActivity(-1);
    updateBackButton();
    // No alert is shown while another load is running, or for a cancelled load such as one
    // replaced by a new navigation.
    if (web.isLoading() ||
        (error.domain == net::URLErrorDomain && error.code == net::URLErrorCode::cancelled)) {
        return;
    }
    showAlert("Failed to open link",
              error.localizedDescription.empty() ? "Unknown error" : error.localizedDescription,
              "Cancel");
}

bool WebViewController::webViewShouldStartLoad(web::WebView& web, const net::URLRequest& request,
                                               web::NavigationType type) {
    // While a load is running, every request is let through unchecked.
    if (web.isLoading()) {
        return true;
    }
    const auto url = request.url() ? std::optional(request.url()->standardized()) : std::nullopt;
    if (type == web::NavigationType::backForward) {
        updateBackButton();
    } else if (type == web::NavigationType::linkClicked && !canOpenInternal(url)) {
        openExternalURL(url);
        return false;
    }
    setTitle(url ? url->absoluteString() : std::string());
    return true;
}

void WebViewController::showActions() {
    auto self = std::static_pointer_cast<WebViewController>(shared_from_this());
    actionSheet_ = ui::ActionSheet::make("", self, std::string("Cancel"), std::nullopt,
                                         {"Reload", "Open in Safari", "Mail link to this page"});
    actionSheet_->setActionSheetStyle(ui::ActionSheetStyle::blackOpaque);
    if (auto navigation = navigationController()) {
        actionSheet_->showInView(navigation->view());
    } else {
        actionSheet_->showInView(view());
    }
}

void WebViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (index == sheet.cancelButtonIndex()) {
        return;
    }
    auto web = webView();
    const std::optional<foundation::URL> current =
        web->request() ? web->request()->url() : std::nullopt;
    // Buttons are numbered from the first non-cancel button: 0 reload, 1 open outside the app, 2
    // mail the link.
    switch (index - sheet.firstOtherButtonIndex()) {
        case 0:
            web->reload();
            break;
        case 1:
            openExternalURL(current);
            break;
        case 2: {
            // Checked first so that a composer is only made when the device can send mail.
            if (!services::MailComposeViewController::canSendMail()) {
                showAlert("Uh oh...", "Sorry, this device is not able to send e-mail", "OK");
                break;
            }
            auto composer = services::MailComposeViewController::make();
            composer->setMailComposeDelegate(
                std::static_pointer_cast<WebViewController>(shared_from_this()));
            composer->setSubject("Barcode link");
            composer->setMessageBody(current ? current->absoluteString() : std::string(), false);
            if (auto navigation = navigationController()) {
                navigation->presentViewController(composer, true);
            } else {
                presentViewController(composer, true);
            }
            break;
        }
        default:
            break;
    }
}

void WebViewController::mailComposeControllerDidFinish(
    services::MailComposeViewController& controller, services::MailComposeResult result,
    const std::optional<foundation::Error>& error) {
    // The composer's delegate is cleared before dismissal. Only a failed result shows an alert,
    // built from the error's description and reason.
    controller.setMailComposeDelegate(std::weak_ptr<services::MailComposeViewControllerDelegate>());
    if (result == services::MailComposeResult::failed) {
        showAlert(error ? error->localizedDescription : std::string(),
                  error ? error->localizedFailureReason : std::string(), "Dismiss");
    }
    if (auto navigation = navigationController()) {
        navigation->dismissViewController(true);
    } else {
        dismissViewController(true);
    }
}

foundation::Value WebViewController::saveState() {
    return foundation::Value::dictionary({{"class", className()}, {"history", history_}});
}

bool WebViewController::restoreState(const foundation::Value& state) {
    // Refused when offline or when the state is not a dictionary. history_ is replaced even if it
    // will not parse, and the result is then false.
    if (!state.isDictionary() || !IsNetworkReachable()) {
        return false;
    }
    const auto* text = state.get("history").asString();
    if (text == nullptr) {
        return false;
    }
    history_ = *text;
    return foundation::URL::fromString(history_).has_value();
}

void WebViewController::cleanup() {
    // The toolbar is cleared only when the view exists; the back button is always released.
    if (isViewLoaded()) {
        setToolbarItems({});
    }
    backBtn_.reset();
}
