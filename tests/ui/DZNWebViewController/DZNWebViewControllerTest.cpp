/*
 * Drives the web browser controller end to end inside a navigation controller presented from a key
 * window, loading pages that a local server serves on loopback. The tests cover how the tool and
 * action bit masks choose toolbar items, what shows while a page loads and after it finishes, and
 * which failures raise alerts. They also cover the share sheet's activities, the history list
 * opened by a long press on back, file pages in two encodings, and new-window links. Further tests
 * check that local files reached from network pages are refused, and how the navigation bar stays
 * in reach when bars hide on swipe. Shared application, alert and device state is reset around
 * every test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/ApplicationHome.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "tests/support/LocalServer.h"
#include "ui/DZNWebViewController/DZNPolyActivity.h"
#include "ui/DZNWebViewController/DZNWebViewController.h"

using foundation::RunLoop;
using foundation::URL;

namespace {

// A browser in a navigation controller presented in a window, over pages
// served on the loopback interface.
class DZNWebViewControllerTest : public testing::Test {
  protected:
    void SetUp() override {
        // The application and the alert center are shared, so opened URLs, indicator state and
        // alerts left by an earlier test are cleared first.
        ui::Application::shared().reset();
        ui::AlertCenter::shared().reset();
        auto& s = server.server();
        // The names are string literals, so the pointer each handler captures stays valid after
        // the loop ends.
        for (const char* name : {"one", "two", "three"}) {
            s.Get(std::string("/") + name,
                  [name](const httplib::Request&, httplib::Response& response) {
                      // Every numbered page carries a new-window link to /three, which the
                      // new-window test taps.
                      response.set_content(
                          std::string("<title>Page ") + name +
                              "</title><a id='blank' target='_blank' href='/three'>new</a>",
                          "text/html");
                  });
        }
        // "Home" is a one-word title, and the share test depends on that.
        s.Get("/word", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<title>Home</title>", "text/html");
        });
        server.start();
        window = std::make_shared<ui::Window>(graphics::Rect(0, 0, 320, 480));
        presenter = std::make_shared<ui::ViewController>();
        window->setRootViewController(presenter);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        ui::Application::shared().reset();
        ui::AlertCenter::shared().reset();
        // One test switches the shared device to the pad idiom, so phone is restored here for the
        // tests that follow.
        ui::Device::currentDevice().setUserInterfaceIdiom(ui::UserInterfaceIdiom::phone);
    }

    // Presentation is unanimated and the run loop is drained, so appearance work such as starting
    // the initial load has run before the test checks anything.
    void present(const DZNWebViewController::Ptr& controller) {
        browser = controller;
        navigation = ui::NavigationController::withRootViewController(browser);
        presenter->presentViewController(navigation, false);
        RunLoop::main().runUntilIdle();
    }
    // Draining first lets a just-requested load start, and draining again afterwards runs the
    // delegate callbacks queued as the load finished. The wait's own result is not checked; tests
    // check the page instead.
    void settle() {
        RunLoop::main().runUntilIdle();
        RunLoop::main().runUntil([&] { return !browser->webView()->isLoading(); }, 10);
        RunLoop::main().runUntilIdle();
    }
    void load(const std::string& path) {
        browser->loadURL(*URL::fromString(server.url(path)));
        settle();
    }
    // Identifies toolbar items by pointer, and reports anything other than the four known items as
    // "space".
    std::vector<std::string> itemNames() {
        std::vector<std::string> names;
        for (const auto& item : browser->toolbarItems()) {
            names.push_back(item == browser->backwardBarItem()  ? "back"
                            : item == browser->forwardBarItem() ? "forward"
                            : item == browser->stateBarItem()   ? "state"
                            : item == browser->actionBarItem()  ? "share"
                                                                : "space");
        }
        return names;
    }

    testing_support::LocalServer server;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> presenter;
    std::shared_ptr<ui::NavigationController> navigation;
    DZNWebViewController::Ptr browser;
};

TEST_F(DZNWebViewControllerTest, ToolItemsFollowTheToolAndActionBits) {
    struct Case {
        unsigned tools;
        unsigned actions;
        std::vector<std::string> names;
    };
    // The expected names show that bit 1 adds back, 2 adds forward and 4 adds state, and that each
    // nonzero action mask tested adds share. In every case every item except back is preceded by a
    // space, so with everything on there are seven items.
    const Case cases[] = {
        {1, 0, {"back"}},
        {4, 0, {"space", "state"}},
        {1, 2, {"back", "space", "share"}},
        {2 | 4, 64, {"space", "forward", "space", "state", "space", "share"}},
        {DZNWebViewController::kNavigationToolAll,
         DZNWebViewController::kWebActionAll,
         {"back", "space", "forward", "space", "state", "space", "share"}},
    };
    for (const auto& c : cases) {
        auto controller = DZNWebViewController::make();
        controller->setSupportedWebNavigationTools(c.tools);
        controller->setSupportedWebActions(c.actions);
        present(controller);
        EXPECT_EQ(itemNames(), c.names) << c.tools << "/" << c.actions;
        EXPECT_FALSE(navigation->isToolbarHidden());
        // Dismissing the browser and draining the run loop frees the presenter for the next case's
        // presentation.
        presenter->dismissViewController(false);
        RunLoop::main().runUntilIdle();
    }

    // On a pad the tools go to the right of the navigation bar, last first.
    ui::Device::currentDevice().setUserInterfaceIdiom(ui::UserInterfaceIdiom::pad);
    // On a pad the same seven items fill the right bar items, with share first and back last, and
    // the toolbar stays empty.
    present(DZNWebViewController::make());
    const auto& right = browser->navigationItem().rightBarButtonItems();
    ASSERT_EQ(right.size(), 7u);
    EXPECT_EQ(right.front(), browser->actionBarItem());
    EXPECT_EQ(right.back(), browser->backwardBarItem());
    EXPECT_TRUE(browser->toolbarItems().empty());
}

TEST_F(DZNWebViewControllerTest, LoadsItsURLOnAppearingAndShowsTitleProgressAndTools) {
    // A controller made with a URL starts loading when it appears: while the load runs, the state
    // item offers "Stop" and the network activity indicator is on.
    present(DZNWebViewController::makeWithURL(*URL::fromString(server.url("/one"))));
    EXPECT_TRUE(browser->webView()->isLoading());
    EXPECT_EQ(browser->stateBarItem()->accessibilityLabel(), "Stop");
    EXPECT_TRUE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    settle();

    // After the load, the title view is a two-line label of page title then URL, with the title in
    // bold 12 and the URL in bold 10. The label is as tall as the navigation bar.
    auto title = std::dynamic_pointer_cast<ui::Label>(browser->navigationItem().titleView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->numberOfLines(), 2);
    EXPECT_EQ(title->text(), "Page one\n" + server.url("/one"));
    const auto& runs = title->attributedText()->runs;
    EXPECT_EQ(runs.at(0).attributes.font, ui::Font::boldSystemFontOfSize(12));
    EXPECT_EQ(runs.at(1).attributes.font, ui::Font::boldSystemFontOfSize(10));
    EXPECT_EQ(title->frame().size.height, navigation->navigationBar()->frame().size.height);

    // The bar showed, then faded at 1 and was reset.
    auto progress = browser->progressView();
    ASSERT_NE(progress, nullptr);
    // The progress bar is a 2-point strip at y 42 across the full 320 width of the navigation bar.
    // By the end of the load it has faded to alpha 0, and its value drops back to 0 a little
    // later, hence the wait.
    EXPECT_EQ(progress->superview(), navigation->navigationBar());
    EXPECT_EQ(progress->frame(), graphics::Rect(0, 42, 320, 2));
    EXPECT_EQ(progress->alpha(), 0);
    RunLoop::main().runUntil([&] { return progress->progress() == 0; }, 5);
    EXPECT_EQ(progress->progress(), 0);

    // Once the load finishes, the state item becomes Reload with its image, share is enabled, back
    // is disabled on the first page and the indicator is off.
    EXPECT_EQ(browser->stateBarItem()->accessibilityLabel(), "Reload");
    EXPECT_EQ(browser->stateBarItem()->image(), browser->reloadButtonImage());
    EXPECT_NE(browser->reloadButtonImage(), nullptr);
    EXPECT_TRUE(browser->actionBarItem()->isEnabled());
    EXPECT_FALSE(browser->backwardBarItem()->isEnabled());
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());

    // Loading a second page enables back, and going back returns to page one and enables forward.
    load("/two");
    EXPECT_TRUE(browser->backwardBarItem()->isEnabled());
    browser->backwardBarItem()->tap();
    settle();
    EXPECT_EQ(browser->webView()->title(), "Page one");
    EXPECT_TRUE(browser->forwardBarItem()->isEnabled());
}

TEST_F(DZNWebViewControllerTest, ProgressBarFadesInOnceAndCanBeSwitchedOff) {
    present(DZNWebViewController::make());
    auto& web = *browser->webView();
    // Progress is fed straight through the delegate method: 0.3 shows the bar at full alpha with
    // that value, and 1 fades the bar before the value is reset.
    browser->webViewDidUpdateProgress(web, 0.3);
    auto bar = browser->progressView();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->alpha(), 1);
    EXPECT_EQ(bar->progress(), 0.3);
    browser->webViewDidUpdateProgress(web, 1);
    EXPECT_EQ(bar->alpha(), 0);
    RunLoop::main().runUntil([&] { return bar->progress() == 0; }, 5);
    EXPECT_EQ(bar->progress(), 0);

    // Switching progress off takes the bar out of the navigation bar, and later updates or loads
    // do not bring it back.
    browser->setShowLoadingProgress(false);
    browser->webViewDidUpdateProgress(web, 0.5);
    EXPECT_EQ(browser->progressView(), nullptr);
    EXPECT_EQ(bar->superview(), nullptr);
    load("/one");
    EXPECT_EQ(browser->progressView(), nullptr);
}

TEST_F(DZNWebViewControllerTest, OnlyRealFailuresAlertAndClearTheTitle) {
    present(DZNWebViewController::make());
    load("/one");
    auto& web = *browser->webView();
    auto title = std::dynamic_pointer_cast<ui::Label>(browser->navigationItem().titleView());

    // A cancelled provisional navigation raises no alert and keeps the title. An unknown failure
    // of a committed navigation also raises no alert, but it clears the title.
    browser->didFailProvisionalNavigation(web, net::URLError::make(net::URLErrorCode::cancelled));
    EXPECT_EQ(ui::AlertCenter::shared().topAlert(), nullptr);
    EXPECT_EQ(title->text(), "Page one\n" + server.url("/one"));
    browser->didFailNavigation(web, net::URLError::make(net::URLErrorCode::unknown));
    EXPECT_EQ(ui::AlertCenter::shared().topAlert(), nullptr);
    EXPECT_EQ(title->text(), "");

    // Starting and then stopping a server yields a loopback address on which nothing listens, so
    // the load really fails.
    testing_support::LocalServer closed;
    closed.start();
    const auto unreachable = closed.url("/gone");
    closed.stop();
    // The indicator is switched on first, so the later check shows that the failure turns it off.
    ui::Application::shared().setNetworkActivityIndicatorVisible(true);
    browser->loadURL(*URL::fromString(unreachable));
    settle();
    auto alert = ui::AlertCenter::shared().topAlert();
    ASSERT_NE(alert, nullptr);
    // A real failure raises an "Error" alert with a nonempty message and a single OK button.
    EXPECT_EQ(alert->title(), "Error");
    EXPECT_FALSE(alert->message().empty());
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"OK"});
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
}

TEST_F(DZNWebViewControllerTest, ShareSheetCarriesTheBrowsersActivities) {
    present(DZNWebViewController::make());
    // With no page loaded there is nothing to share, so no sheet appears.
    browser->presentActivityController();
    EXPECT_EQ(browser->presentedViewController(), nullptr) << "no page, no sheet";
    load("/one");
    browser->actionBarItem()->tap();
    auto sheet =
        std::dynamic_pointer_cast<ui::ActivityViewController>(browser->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    // The sheet's subject is the page title, and its second item is the page's address as a
    // string.
    EXPECT_EQ(sheet->subject(), "Page one");
    ASSERT_EQ(sheet->activityItems().size(), 2u);
    EXPECT_EQ(std::get<std::string>(sheet->activityItems()[1]), server.url("/one"));

    // The static cast expects every application activity to be a DZNPolyActivity.
    auto types = [](const std::vector<std::shared_ptr<ui::Activity>>& activities) {
        std::vector<unsigned> out;
        for (const auto& activity : activities) {
            out.push_back(std::static_pointer_cast<DZNPolyActivity>(activity)->type());
        }
        return out;
    };
    const ui::ActivityItem link = std::string("https://shop.test/");
    const ui::ActivityItem picture = graphics::Image::Ptr();
    // With every web action on, a link gets activity types 0 to 4 and five system types are
    // excluded, while an image item gets no application activities.
    EXPECT_EQ(types(browser->applicationActivitiesForItem(link)),
              (std::vector<unsigned>{0, 1, 2, 3, 4}));
    EXPECT_EQ(browser->excludedActivityTypesForItem(link).size(), 5u);
    EXPECT_TRUE(browser->applicationActivitiesForItem(picture).empty());

    // With only these two actions the link keeps types 0 and 2 and twelve system types are
    // excluded. The image item excludes the eight listed types.
    browser->setSupportedWebActions(DZNWebViewController::kWebActionCopyLink |
                                    DZNWebViewController::kWebActionOpenChrome);
    EXPECT_EQ(types(browser->applicationActivitiesForItem(link)), (std::vector<unsigned>{0, 2}));
    const auto excluded = browser->excludedActivityTypesForItem(link);
    EXPECT_EQ(excluded.size(), 12u);
    EXPECT_NE(std::find(excluded.begin(), excluded.end(), ui::ActivityTypeAirDrop), excluded.end());
    EXPECT_EQ(
        browser->excludedActivityTypesForItem(picture),
        (std::vector<std::string>{ui::ActivityTypeMail, ui::ActivityTypeMessage,
                                  ui::ActivityTypePostToFacebook, ui::ActivityTypePostToTwitter,
                                  ui::ActivityTypePostToWeibo, ui::ActivityTypePostToTencentWeibo,
                                  ui::ActivityTypeAirDrop, ui::ActivityTypeAddToReadingList}));
}

TEST_F(DZNWebViewControllerTest, ShareActivitiesActOnThePageAddressWhateverItsTitle) {
    // An http handler that accepts every URL is registered before the sheet is built, and the
    // sheet is then expected to offer the openInSafari type.
    ui::Application::shared().registerURLHandler("http", [](const std::string&) { return true; });
    present(DZNWebViewController::make());
    // A one-word title reads as a relative URL and comes first among the items.
    load("/word");
    browser->actionBarItem()->tap();
    auto sheet =
        std::dynamic_pointer_cast<ui::ActivityViewController>(browser->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(std::get<std::string>(sheet->activityItems().front()), "Home");
    const auto offered = sheet->availableActivityTypes();
    const auto safari = DZNPolyActivity(DZNPolyActivity::openInSafari).activityType();
    EXPECT_NE(std::find(offered.begin(), offered.end(), safari), offered.end());
    // Copy link puts the page's address on the pasteboard, not the "Home" item.
    ASSERT_TRUE(sheet->chooseActivity(DZNPolyActivity(DZNPolyActivity::copyLink).activityType()));
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().url(), server.url("/word"));
}

TEST_F(DZNWebViewControllerTest, LongPressOnBackwardListsTheHistoryAndGoesThere) {
    present(DZNWebViewController::make());
    load("/one");
    // The back item's view is framed at the bottom left of the window and added to it, so a touch
    // at (20, 450) lands on it.
    auto back = browser->backwardBarItem()->view();
    back->setFrame({0, 436, 44, 44});
    window->addSubview(back);
    // The finger is held for 0.6 on a manual clock before lifting, which the browser is expected
    // to treat as a long press.
    auto longPress = [&] {
        foundation::ManualClock clock;
        ui::TouchSimulator finger(window);
        finger.begin({{20, 450}});
        clock.advance(0.6);
        finger.end();
        // Let a presentation finish before the clock goes.
        clock.advance(1);
    };
    longPress();
    // Only one page has been loaded, so the back list is empty and nothing is presented.
    EXPECT_EQ(browser->presentedViewController(), nullptr) << "empty back list";

    load("/two");
    load("/three");
    longPress();
    // After three pages the history appears in a navigation controller as a table titled
    // "History", with one row per back entry. There are two rows here, and row 0 is Page one with
    // its URL as detail.
    auto history =
        std::dynamic_pointer_cast<ui::NavigationController>(browser->presentedViewController());
    ASSERT_NE(history, nullptr);
    auto list = std::dynamic_pointer_cast<ui::TableViewController>(history->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "History");
    auto table = list->tableView();
    table->reloadData();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    auto cell = table->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), "Page one");
    EXPECT_EQ(cell->detailTextLabel()->text(), server.url("/one"));

    // Picking row 0 jumps two steps back to Page one and dismisses the list, which leaves /two and
    // /three in the forward list.
    table->tapRowAtIndexPath({0, 0});
    settle();
    RunLoop::main().runUntil([&] { return browser->presentedViewController() == nullptr; }, 5);
    EXPECT_EQ(browser->presentedViewController(), nullptr);
    EXPECT_EQ(browser->webView()->title(), "Page one");
    EXPECT_EQ(browser->webView()->backForwardList().forwardList().size(), 2u);
}

TEST_F(DZNWebViewControllerTest, FilePagesLoadInUTF8OrLatin1) {
    present(DZNWebViewController::make());
    const std::string folder = foundation::ApplicationHome::documents();
    const struct {
        const char* name;
        std::string bytes;
    } pages[] = {{"utf8.html", "<title>Caf\xC3\xA9 UTF-8</title>"},
                 {"latin1.html", "<title>Caf\xE9 Latin-1</title>"}};
    for (const auto& page : pages) {
        // Binary mode writes the bytes unchanged, so the Latin-1 page really holds the single byte
        // \xE9.
        std::ofstream(folder + "/" + page.name, std::ios::binary) << page.bytes;
    }
    browser->loadURL(URL::fileURL(folder + "/utf8.html"));
    settle();
    // The UTF-8 page decodes directly. The Latin-1 page, which is not valid UTF-8, is read as
    // Latin-1 and yields the same text in UTF-8.
    EXPECT_EQ(browser->webView()->title(), "Caf\xC3\xA9 UTF-8");
    // setURL is expected to load the new address just as loadURL does.
    browser->setURL(URL::fileURL(folder + "/latin1.html"));
    settle();
    EXPECT_EQ(browser->webView()->title(), "Caf\xC3\xA9 Latin-1");
}

TEST_F(DZNWebViewControllerTest, NewWindowLinksOpenInTheSameBrowser) {
    present(DZNWebViewController::make());
    load("/one");
    // A target=_blank link loads /three in the same web view, and the presenter still shows the
    // same navigation controller.
    browser->webView()->tapElement("blank");
    settle();
    EXPECT_EQ(browser->webView()->title(), "Page three");
    EXPECT_EQ(presenter->presentedViewController(), navigation);
}

TEST_F(DZNWebViewControllerTest, APageOfTheNetworkOpensNoLocalFileButTheAppStillDoes) {
    const std::string file = foundation::ApplicationHome::documents() + "/history.html";
    std::ofstream(file) << "<title>History</title>";
    const std::string fileURL = URL::fileURL(file).absoluteString();
    server.server().Get("/redirect", [&fileURL](const httplib::Request&, httplib::Response& r) {
        r.status = 302;
        r.set_header("Location", fileURL);
    });
    // The page offers four ways to reach the local file: a direct link, a link with a malformed
    // fragment escape, a server redirect, and a new-window link with a malformed query escape.
    server.serve("/links", 200,
                 "<title>Links</title><a id='direct' href='" + fileURL +
                     "'>a</a>"
                     "<a id='lenient' href='" +
                     fileURL +
                     "#%zz'>b</a>"
                     "<a id='redirect' href='/redirect'>c</a>"
                     "<a id='window' target='_blank' href='" +
                     fileURL + "?%zz'>d</a>");
    present(DZNWebViewController::make());
    load("/links");
    for (const char* link : {"direct", "lenient", "redirect", "window"}) {
        browser->webView()->tapElement(link);
        settle();
        // After each tap the page must still be Links, which shows that the file did not open.
        EXPECT_EQ(browser->webView()->title(), "Links") << link;
    }

    // The application's own load of a local file is no page's.
    browser->loadURL(URL::fileURL(file));
    settle();
    EXPECT_EQ(browser->webView()->title(), "History");
}

TEST_F(DZNWebViewControllerTest, NavigationBarIsKeptInReachWhileBarsHideOnSwipe) {
    present(DZNWebViewController::make());
    // Hiding bars on swipe is on from the start.
    EXPECT_TRUE(navigation->hidesBarsOnSwipe());
    auto bar = navigation->navigationBar();
    auto first = std::make_shared<ui::View>();
    auto second = std::make_shared<ui::View>();
    // Two plain subviews are added so their alpha can be watched while the bar moves.
    bar->addSubview(first);
    bar->addSubview(second);

    // In portrait, a move of the center to y -30 is held at -2. The first subview stays opaque
    // while the second fades to 0, and a request to hide the bar is refused.
    bar->setCenter({160, -30});
    EXPECT_EQ(bar->center(), graphics::Point(160, -2));
    EXPECT_EQ(first->alpha(), 1);
    EXPECT_EQ(second->alpha(), 0);
    bar->setHidden(true);
    EXPECT_FALSE(bar->isHidden());

    // In landscape the same move is not limited.
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::landscapeLeft);
    bar->setCenter({160, -30});
    EXPECT_EQ(bar->center(), graphics::Point(160, -30));
}

}  // namespace
