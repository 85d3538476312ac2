/*
 * Declares a view controller that is also the web view's navigation and UI delegate and the
 * history table's data source and delegate, so one object answers every callback of its screen.
 * Options are plain fields with defaults and bit masks read back through getters. Images and bar
 * items are made on first access into member slots and handed out by reference, so repeated calls
 * return the same objects and the references last as long as the controller. The bars are held
 * weakly, while the web view, the progress bar, the long-press recognizers and the history popover
 * are owned.
 */
#pragma once

// A self-contained browser screen inside a navigation controller, whose bars
// it takes over: a web view that reports its progress, tool items for back,
// forward, stop-or-reload and share, a thin progress bar under the
// navigation bar, a two-line title with the page's title and URL, history
// lists on a long press of back or forward, a share sheet with the
// browser's own activities, and bars that hide on swipe. A page of the
// network opens no local file (refused and logged).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/net/URLError.h"
#include "platform/ui/Activity.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "ui/DZNWebViewController/DZNWebView.h"

class DZNWebViewController : public ui::ViewController,
                             public DZNNavigationDelegate,
                             public web::WebUIDelegate,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
  public:
    using Ptr = std::shared_ptr<DZNWebViewController>;

    // Bits of supportedWebNavigationTools.
    static constexpr unsigned kNavigationToolBackward = 1;
    static constexpr unsigned kNavigationToolForward = 2;
    static constexpr unsigned kNavigationToolStopReload = 4;
    // All bits set, not only the three defined above: supportsAllNavigationTools compares the mask
    // against this, so 1 | 2 | 4 = 7 reports false even though it names every tool.
    static constexpr unsigned kNavigationToolAll = ~0u;
    // Bits of supportedWebActions.
    static constexpr unsigned kWebActionShare = 1;
    static constexpr unsigned kWebActionCopyLink = 2;
    static constexpr unsigned kWebActionReadLater = 4;
    static constexpr unsigned kWebActionOpenSafari = 8;
    static constexpr unsigned kWebActionOpenChrome = 16;
    static constexpr unsigned kWebActionOpenOperaMini = 32;
    static constexpr unsigned kWebActionOpenDolphin = 64;
    // Same rule as kNavigationToolAll: OR-ing the seven action bits gives 127, which
    // supportsAllActions does not count as all.
    static constexpr unsigned kWebActionAll = ~0u;

    // init ; initWithURL: (initWithFileURL: is the same).
    static Ptr make();
    static Ptr makeWithURL(const foundation::URL& url);

    DZNWebViewController();
    ~DZNWebViewController() override;

    std::string className() const override { return "DZNWebViewController"; }

    // Empty until a URL is set; the reference points into the controller, so it reflects later
    // setURL calls.
    const std::optional<foundation::URL>& URL() const { return url_; }
    // A different URL loads at once when the view is loaded.
    void setURL(const std::optional<foundation::URL>& url);
    const std::shared_ptr<DZNWebView>& webView() const { return webView_; }

    unsigned supportedWebNavigationTools() const { return tools_; }
    // Replaces the whole mask; combine bits with | to keep several tools.
    void setSupportedWebNavigationTools(unsigned tools) { tools_ = tools; }
    unsigned supportedWebActions() const { return actions_; }
    void setSupportedWebActions(unsigned actions) { actions_ = actions; }
    bool showLoadingProgress() const { return showLoadingProgress_; }
    void setShowLoadingProgress(bool show) { showLoadingProgress_ = show; }
    bool hideBarsWithGestures() const { return hideBarsWithGestures_; }
    void setHideBarsWithGestures(bool hide) { hideBarsWithGestures_ = hide; }
    bool allowHistory() const { return allowHistory_; }
    void setAllowHistory(bool allow) { allowHistory_ = allow; }
    bool showPageTitleAndURL() const { return showPageTitleAndURL_; }
    void setShowPageTitleAndURL(bool show) { showPageTitleAndURL_ = show; }
    bool supportsAllNavigationTools() const { return tools_ == kNavigationToolAll; }
    bool supportsAllActions() const { return actions_ == kWebActionAll; }

    // Bar item images, loaded by name on first access.
    const graphics::Image::Ptr& backwardButtonImage();
    const graphics::Image::Ptr& forwardButtonImage();
    const graphics::Image::Ptr& stopButtonImage();
    const graphics::Image::Ptr& reloadButtonImage();
    const graphics::Image::Ptr& actionButtonImage();

    // The tools, made on first access.
    const ui::BarButtonItem::Ptr& backwardBarItem();
    const ui::BarButtonItem::Ptr& forwardBarItem();
    const ui::BarButtonItem::Ptr& stateBarItem();
    const ui::BarButtonItem::Ptr& actionBarItem();
    // The loading bar on the navigation bar; nullptr until made.
    const std::shared_ptr<ui::ProgressView>& progressView() const { return progressView_; }
    // Starts false.
    bool completedInitialLoad() const { return completedInitialLoad_; }

    void loadURL(const foundation::URL& url);
    void loadURL(const foundation::URL& url, const std::optional<foundation::URL>& baseURL);
    void goBackward();
    void goForward();
    void closeMe();
    // The title view shows the title over the page's URL; nullopt or "" clears it.
    void setTitle(const std::string& title) override;
    void setLoadingError(const net::URLError& error);

    std::vector<ui::BarButtonItem::Ptr> navigationToolItems();
    void configureToolBars();
    void configureBarItemsGestures();
    void updateToolbarItems();
    void updateStateBarItem();
    void presentActivityController();
    void presentActivityControllerWithItem(const std::optional<ui::ActivityItem>& item,
                                           const std::string& title,
                                           const ui::BarButtonItem::Ptr& sender);
    std::vector<std::shared_ptr<ui::Activity>> applicationActivitiesForItem(
        const ui::ActivityItem& item) const;
    std::vector<std::string> excludedActivityTypesForItem(const ui::ActivityItem& item) const;
    void showBackwardHistory(ui::GestureRecognizer& recognizer);
    void showForwardHistory(ui::GestureRecognizer& recognizer);
    // `tool` 1 lists the back list, 2 the forward list.
    void presentHistoryControllerForTool(unsigned tool, const ui::View::Ptr& view);
    void dismissHistoryController();
    const std::shared_ptr<ui::PopoverController>& historyPopover() const { return popover_; }
    void clearProgressViewAnimated(bool animated);
    void destroyProgressViewIfNeeded();

    int supportedInterfaceOrientations() const override { return 30; }
    // Returns false unconditionally, so the controller never asks to rotate on its own.
    bool shouldAutorotate() const override { return false; }
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Web view.
    void webViewDidUpdateProgress(web::WebView& webView, double progress) override;
    void didStartProvisionalNavigation(web::WebView& webView) override;
    void didCommitNavigation(web::WebView& webView) override;
    void didFinishNavigation(web::WebView& webView) override;
    void didFailProvisionalNavigation(web::WebView& webView, const net::URLError& error) override;
    void didFailNavigation(web::WebView& webView, const net::URLError& error) override;
    std::shared_ptr<web::WebView> createWebView(web::WebView& webView,
                                                const web::NavigationAction& action) override;

    // History table.
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCell::Ptr cellForRowAtIndexPath(ui::TableView& table,
                                                 ui::IndexPath indexPath) override;
    // Every history row is 44 high; the optional is always set here.
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table,
                                                  ui::IndexPath indexPath) override {
        return 44;
    }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    Ptr self();
    void commonInit();
    void failed(const net::URLError& error);
    // Turns a no-argument member function into a bar item action.
    ui::BarButtonItem::Action action(void (DZNWebViewController::*method)());
    // A disabled image item made once into `slot`.
    const ui::BarButtonItem::Ptr& toolItem(ui::BarButtonItem::Ptr& slot,
                                           const graphics::Image::Ptr& image,
                                           void (DZNWebViewController::*method)(),
                                           const char* label);
    // Reactions to the navigation bar's hidden state and centre; observingBar_ holds whether the
    // controller is watching the bar.
    void navigationBarHiddenChanged();
    void navigationBarCenterChanged();
    // Returned by value, so the table works on a copy of the web view's list.
    std::vector<web::BackForwardItem> historyList(unsigned tool) const;
    // Shared by the image getters: the slot passed in is the cache, so each getter needs its own
    // member and a filled slot is returned as is.
    const graphics::Image::Ptr& image(graphics::Image::Ptr& slot, const char* name);

    // Unset by default; the controller starts with no page.
    std::optional<foundation::URL> url_;
    std::shared_ptr<DZNWebView> webView_;
    // Defaults turn on every tool, every action and each bar behaviour.
    unsigned tools_ = kNavigationToolAll;
    unsigned actions_ = kWebActionAll;
    bool showLoadingProgress_ = true;
    bool hideBarsWithGestures_ = true;
    bool allowHistory_ = true;
    bool showPageTitleAndURL_ = true;
    // Cache slots filled through image(); empty until the matching getter runs.
    graphics::Image::Ptr backwardImage_, forwardImage_, stopImage_, reloadImage_, actionImage_;
    // Filled through toolItem and the item getters; each item is made once and then reused.
    ui::BarButtonItem::Ptr backwardItem_, forwardItem_, stateItem_, actionItem_;
    std::shared_ptr<ui::ProgressView> progressView_;
    // Long-press recognizers for the back and forward items, behind the history lists;
    // gesturesConfigured_ starts false.
    std::shared_ptr<ui::GestureRecognizer> backwardLongPress_, forwardLongPress_;
    // Held weakly, so the controller does not keep the navigation controller's bars alive.
    std::weak_ptr<ui::Toolbar> toolbar_;
    std::weak_ptr<ui::NavigationBar> navigationBar_;
    // The view holding the navigation bar, also weak.
    std::weak_ptr<ui::View> navigationBarSuperView_;
    std::shared_ptr<ui::PopoverController> popover_;
    // All three flags start false.
    bool completedInitialLoad_ = false;
    bool gesturesConfigured_ = false;
    bool observingBar_ = false;
};
