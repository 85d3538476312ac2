/*
 * Checks the web browser view controller on both web view roads. The parameter true keeps the
 * "WKWebView" class registered; false unregisters it, so the browser builds its classic view. Each
 * parameterised test presents the browser in a navigation controller inside a 320 x 480 window and
 * loads pages from a local HTTP server whose routes are set up in SetUp. The `load` and `settle`
 * helpers pump the main run loop until it is idle, then until the web view stops loading, then
 * until idle again, so delegate callbacks have arrived before a test looks. The tests cover
 * toolbar contents, questions before leaving the app, history, sharing, progress, dismissal, and
 * refusing file URLs from network pages. A separate test checks the classic road's simulated
 * progress.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/web/WebClasses.h"
#include "tests/support/LocalServer.h"
#include "ui/ARChromeActivity/ARChromeActivity.h"
#include "ui/KINWebBrowser/KINWebBrowserViewController.h"
#include "ui/TUSafariActivity/TUSafariActivity.h"

using foundation::RunLoop;
using foundation::URL;

namespace {

std::vector<std::string> itemNames(const std::vector<ui::BarButtonItem::Ptr>& items,
                                   const KINWebBrowserViewController& browser) {
    std::vector<std::string> names;
    for (const auto& item : items) {
        // Items are matched by identity against the browser's buttons. Any other item is named by
        // its width if it is fixed space, and "flexible" otherwise. For example, a 50-wide fixed
        // space becomes "fixed50".
        names.push_back(item == browser.backButton()      ? "back"
                        : item == browser.forwardButton() ? "forward"
                        : item == browser.refreshButton() ? "refresh"
                        : item == browser.stopButton()    ? "stop"
                        : item == browser.actionButton()  ? "share"
                        : item->systemItem() == ui::BarButtonSystemItem::fixedSpace
                            ? "fixed" + std::to_string(static_cast<int>(item->width()))
                            : "flexible");
    }
    return names;
}

// The mean column of the opaque pixels of row `y` of an item's image.
double inkColumn(const ui::BarButtonItem& item, int y) {
    const auto& bitmap = item.image()->bitmap();
    double sum = 0;
    int count = 0;
    for (int x = 0; x < bitmap->width(); ++x) {
        // Pixels with alpha above 128 count as ink. For a row with ink at x 3 and 5, the result is
        // 4.
        if (bitmap->pixel(x, y).a > 128) {
            sum += x;
            ++count;
        }
    }
    // -1 marks a row with no ink at all.
    return count ? sum / count : -1;
}

// Both roads: the newer web view when the class is registered, else the classic one.
class KINWebBrowserTest : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        web::registerWebClasses();
        // The web classes are registered afresh for each run, so only the classic road needs this
        // removal.
        if (!GetParam()) {
            foundation::ClassRegistry::shared().unregisterClass("WKWebView");
        }
        auto& s = server.server();
        // The three links exercise a mailto link, an upper-case "HTTP" scheme and a new-window
        // target.
        s.Get("/page", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                "<title>Page</title><a id='mail' href='mailto:a@b.c'>m</a>"
                "<a id='upper' href='HTTP://127.0.0.1/x'>u</a>"
                "<a id='blank' target='_blank' href='/other'>o</a>",
                "text/html");
        });
        // The route pattern matches with or without a trailing slash. The 300 ms sleep keeps a
        // load in progress long enough to see the loading state.
        s.Get("/slow/?", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            response.set_content("<title>Slow</title>", "text/html");
        });
        s.Get("/other", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<title>Other</title>", "text/html");
        });
        // This counter is atomic because the handler runs on the server's thread while the test
        // reads it on the main thread.
        s.Get("/counted", [this](const httplib::Request&, httplib::Response& response) {
            ++pageLoads;
            response.set_content("<title>Counted</title><a id='next' href='/other'>n</a>",
                                 "text/html");
        });
        // The server starts only after every route is in place.
        server.start();

        presenter = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>(graphics::Rect(0, 0, 320, 480));
        window->setRootViewController(presenter);
        window->makeKeyAndVisible();
        navigation = KINWebBrowserViewController::navigationControllerWithWebBrowser();
        presenter->presentViewController(navigation, true);
        browser = KINWebBrowser::rootWebBrowser(*navigation);
        // This lets the animated presentation finish before any test begins.
        RunLoop::main().runUntilIdle();
    }
    // Registering again undoes the classic road's removal, so it cannot leak into later tests.
    void TearDown() override { web::registerWebClasses(); }

    // Only the view of the current road exists, so the other getter must not be dereferenced.
    web::WebView& webView() { return GetParam() ? *browser->wkWebView() : *browser->uiWebView(); }
    void load(const std::string& path) {
        browser->loadURL(*URL::fromString(server.url(path)));
        // The first idle pass starts the load. The wait stops at a limit of 10, and the last idle
        // pass delivers the finishing callbacks.
        RunLoop::main().runUntilIdle();
        RunLoop::main().runUntil([&] { return !webView().isLoading(); }, 10);
        RunLoop::main().runUntilIdle();
    }
    // What a finger taps: the item of the navigation controller's tool bar
    // shown under that name.
    bool tapToolbarItem(const std::string& name) {
        auto item = navigation->toolbar()->itemTitled(name);
        // This returns false when no item has that title or when the tap does nothing.
        return item && item->tap();
    }
    void settle() {
        RunLoop::main().runUntilIdle();
        // This is the same pumping as `load`, for loads that a tap has already started.
        RunLoop::main().runUntil([&] { return !webView().isLoading(); }, 10);
        RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<ui::AlertView> topAlert() {
        return std::dynamic_pointer_cast<ui::AlertView>(ui::AlertCenter::shared().topAlert());
    }

    testing_support::LocalServer server;
    std::atomic<int> pageLoads = 0;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> presenter;
    std::shared_ptr<ui::NavigationController> navigation;
    KINWebBrowserViewController::Ptr browser;
};

TEST_P(KINWebBrowserTest, TakesTheRoadTheRegistrySays) {
    // Exactly one of the two web views is built, chosen by the class registry.
    EXPECT_EQ(browser->wkWebView() != nullptr, GetParam());
    EXPECT_EQ(browser->uiWebView() != nullptr, !GetParam());
    EXPECT_EQ(browser->supportedInterfaceOrientations(), 26);
}

TEST_P(KINWebBrowserTest, BackPointsLeftAndForwardRight) {
    // Each chevron's tip lies on the middle row, and row 2 lies near its top arm.
    const int middle = browser->backButton()->image()->bitmap()->height() / 2;
    // A chevron's tip is at the middle row, on the side it points to.
    EXPECT_LT(inkColumn(*browser->backButton(), middle), inkColumn(*browser->backButton(), 2));
    EXPECT_GT(inkColumn(*browser->forwardButton(), middle),
              inkColumn(*browser->forwardButton(), 2));
}

TEST_P(KINWebBrowserTest, ToolbarShowsStopWhileLoadingAndThePageTitleWhenIdle) {
    EXPECT_EQ(itemNames(browser->toolbarItems(), *browser),
              (std::vector<std::string>{"back", "fixed50", "forward", "fixed50", "refresh",
                                        "flexible", "share"}));
    EXPECT_FALSE(navigation->isToolbarHidden());

    browser->loadURL(*URL::fromString(server.url("/slow")));
    RunLoop::main().runUntilIdle();
    // While /slow is loading, "stop" takes the place of "refresh"; the rest of the order is kept.
    EXPECT_EQ(itemNames(browser->toolbarItems(), *browser),
              (std::vector<std::string>{"back", "fixed50", "forward", "fixed50", "stop", "flexible",
                                        "share"}));
    // Waits out the slow load so the next load starts from an idle view.
    RunLoop::main().runUntil([&] { return !webView().isLoading(); }, 10);

    load("/page");
    // Once a load ends, the navigation title is the page's <title>.
    EXPECT_EQ(browser->navigationItem().title(), "Page");
    // Hiding the action button drops "share" and leaves the other items unchanged.
    browser->setActionButtonHidden(true);
    EXPECT_EQ(
        itemNames(browser->toolbarItems(), *browser),
        (std::vector<std::string>{"back", "fixed50", "forward", "fixed50", "refresh", "flexible"}));
}

TEST_P(KINWebBrowserTest, OutsideSchemesAskToLeaveAndOnlyOpenAppOpens) {
    // The registered handler means the app can open mailto links, so the "Open App" answer has
    // something to open.
    ui::Application::shared().registerURLHandler("mailto", [](const std::string&) { return true; });
    load("/page");

    webView().tapElement("mail");
    RunLoop::main().runUntilIdle();
    auto alert = topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Leave this app?");
    // The tapped address is held as pending until the alert is answered.
    EXPECT_EQ(browser->URLToLaunchWithPermission(), "mailto:a@b.c");
    alert->tapButtonTitled("Cancel");
    // Cancel clears the pending address and opens nothing.
    EXPECT_FALSE(browser->URLToLaunchWithPermission());
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());

    webView().tapElement("mail");
    RunLoop::main().runUntilIdle();
    topAlert()->tapButtonTitled("Open App");
    // "Open App" hands the address to the application and clears it. The page stays as it was.
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"mailto:a@b.c"});
    EXPECT_FALSE(browser->URLToLaunchWithPermission());
    EXPECT_EQ(webView().title(), "Page");
}

TEST_P(KINWebBrowserTest, SchemesAreComparedExactly) {
    // Schemes are compared case by case, so "HTTP" counts as needing another app while "https"
    // does not.
    EXPECT_TRUE(KINWebBrowserViewController::externalAppRequiredToOpenURL(
        URL::fromString("HTTP://a.test/")));
    EXPECT_TRUE(
        KINWebBrowserViewController::externalAppRequiredToOpenURL(URL::fromString("tel:123")));
    EXPECT_FALSE(KINWebBrowserViewController::externalAppRequiredToOpenURL(
        URL::fromString("https://a.test/")));

    // An outside link nothing can open: the newer road lets it fail in the view,
    // the classic road still asks.
    load("/page");
    webView().tapElement("upper");
    RunLoop::main().runUntilIdle();
    // A tapped "HTTP" link raises the alert only on the classic road.
    EXPECT_EQ(topAlert() != nullptr, !GetParam());
}

TEST_P(KINWebBrowserTest, NewWindowLinksLoadInTheSameView) {
    load("/page");
    // A target of _blank loads into the same web view rather than a new window.
    webView().tapElement("blank");
    RunLoop::main().runUntilIdle();
    RunLoop::main().runUntil([&] { return !webView().isLoading(); }, 10);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(webView().title(), "Other");
    ASSERT_TRUE(tapToolbarItem("Back"));
    // Waiting for the title rather than the loading flag covers going back, which this test does
    // not expect to start a new load first.
    RunLoop::main().runUntil([&] { return webView().title() == "Page"; }, 10);
    EXPECT_EQ(webView().title(), "Page");
}

TEST_P(KINWebBrowserTest, ToolbarItemsTappedMoveThroughTheHistoryAndReload) {
    load("/counted");
    // On the first page there is no history yet, so Back is disabled.
    EXPECT_EQ(navigation->toolbar()->itemTitled("Back")->isEnabled(), false);
    webView().tapElement("next");
    settle();
    ASSERT_EQ(browser->navigationItem().title(), "Other");
    EXPECT_TRUE(navigation->toolbar()->itemTitled("Back")->isEnabled());

    ASSERT_TRUE(tapToolbarItem("Back"));
    settle();
    EXPECT_EQ(browser->navigationItem().title(), "Counted");
    EXPECT_TRUE(navigation->toolbar()->itemTitled("Forward")->isEnabled());

    ASSERT_TRUE(tapToolbarItem("Forward"));
    settle();
    EXPECT_EQ(browser->navigationItem().title(), "Other");

    ASSERT_TRUE(tapToolbarItem("Back"));
    settle();
    // The count is taken after returning to /counted, so a single increment proves Refresh asked
    // the server again.
    const int before = pageLoads;
    ASSERT_TRUE(tapToolbarItem("Refresh"));
    settle();
    EXPECT_EQ(pageLoads, before + 1);
    EXPECT_EQ(browser->navigationItem().title(), "Counted");
}

TEST_P(KINWebBrowserTest, StopTappedDuringALoadEndsIt) {
    browser->loadURL(*URL::fromString(server.url("/slow")));
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(tapToolbarItem("Stop"));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(webView().isLoading());
    // Once the load has stopped, the toolbar shows Refresh again.
    EXPECT_NE(navigation->toolbar()->itemTitled("Refresh"), nullptr);
}

// While loading, the title is the address without its leading "scheme://"
// and one trailing "/"; everything else stays. The classic road knows the
// address from the load it accepted; the newer road's view names it later.
TEST_P(KINWebBrowserTest, TheTitleShowsTheWholeAddressWhileLoading) {
    if (GetParam()) {
        GTEST_SKIP() << "the classic road shows the accepted address";
    }
    // The browser is told to show the address as its title while loading.
    browser->setShowsURLInNavigationBar(true);
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/slow", host + "/slow"},
        {"/slow/", host + "/slow"},
        {"/slow?next=http://a.test/x", host + "/slow?next=http://a.test/x"},
    };
    for (const auto& [path, title] : cases) {
        browser->loadURL(*URL::fromString(server.url(path)));
        // The title is read before the slow load finishes. Settling afterwards keeps each case's
        // load from running into the next.
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(browser->navigationItem().title(), title) << path;
        settle();
    }
}

TEST_P(KINWebBrowserTest, ShareSheetOffersBothBrowsersBeforeCustomActivities) {
    struct Custom : ui::Activity {
        std::string activityType() const override { return "custom"; }
        std::string activityTitle() const override { return "Custom"; }
    };
    browser->setCustomActivityItems({std::make_shared<Custom>()});
    load("/page");
    ASSERT_TRUE(tapToolbarItem("Action"));
    // The share sheet is built on the next run-loop turn, so nothing is presented yet.
    EXPECT_EQ(browser->presentedViewController(), nullptr) << "built on the next turn";
    RunLoop::main().runUntilIdle();
    auto sheet =
        std::dynamic_pointer_cast<ui::ActivityViewController>(browser->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->activityItems().size(), 1u);
    // The one shared item is the current page's address.
    EXPECT_EQ(std::get<ui::ActivityURL>(sheet->activityItems()[0]).url, server.url("/page"));
    const auto& activities = sheet->applicationActivities();
    // The two browser activities come first, followed by the custom ones in the order given.
    ASSERT_EQ(activities.size(), 3u);
    EXPECT_EQ(activities[0]->activityType(), "TUSafariActivity");
    EXPECT_EQ(activities[1]->activityType(), "ARChromeActivity");
    EXPECT_EQ(activities[2]->activityType(), "custom");
}

TEST_P(KINWebBrowserTest, OnPadTheSheetComesInAPopoverThatASecondTapReplaces) {
    // On the pad idiom the share sheet appears in a popover.
    ui::Device::currentDevice().setUserInterfaceIdiom(ui::UserInterfaceIdiom::pad);
    load("/page");
    ASSERT_TRUE(tapToolbarItem("Action"));
    RunLoop::main().runUntilIdle();
    auto first = browser->actionPopoverController();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isPopoverVisible());
    ASSERT_TRUE(tapToolbarItem("Action"));
    RunLoop::main().runUntilIdle();
    EXPECT_NE(browser->actionPopoverController(), first);
    // A second tap hides the first popover and makes a new one.
    EXPECT_FALSE(first->isPopoverVisible());
}

TEST_P(KINWebBrowserTest, ProgressBarRisesAndFadesOut) {
    foundation::ManualClock clock;
    auto bar = browser->progressView();
    ASSERT_NE(bar, nullptr);
    // The progress bar is placed in the navigation bar.
    EXPECT_EQ(bar->superview(), navigation->navigationBar());
    load("/page");
    EXPECT_EQ(bar->progress(), 1.0);
    // About 0.6 s after a load ends, the bar is reset to zero and fully faded out.
    clock.advance(0.61);
    EXPECT_EQ(bar->progress(), 0.0);
    EXPECT_EQ(bar->alpha(), 0.0);
    if (!GetParam()) {
        // The classic road drives simulated progress with a timer, which must be stopped once the
        // load ends.
        EXPECT_FALSE(browser->fakeProgressTimerRunning());
    }
}

TEST_P(KINWebBrowserTest, DoneDismissesTheWholeNavigationController) {
    struct Delegate : KINWebBrowserDelegate {
        int willDismiss = 0;
        void webBrowserViewControllerWillDismiss(KINWebBrowserViewController&) override {
            ++willDismiss;
        }
    };
    auto delegate = std::make_shared<Delegate>();
    browser->setDelegate(delegate);
    EXPECT_EQ(presenter->presentedViewController(), navigation);
    // The right bar button item is the Done button.
    browser->navigationItem().rightBarButtonItem()->tap();
    // runFor(0.6) lets the dismissal animation finish.
    RunLoop::main().runFor(0.6);
    EXPECT_EQ(delegate->willDismiss, 1);
    // The delegate is told once, and the presenter no longer presents the navigation controller.
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_P(KINWebBrowserTest, APageOfTheNetworkOpensNoLocalFileByAnyRoad) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kin-local-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "prefs.html") << "<title>Preferences</title>";
    const std::string file = "file://" + (folder / "prefs.html").string();
    // The route answers with a 302 redirect to the local file's address.
    server.server().Get("/redirect", [&file](const httplib::Request&, httplib::Response& r) {
        r.status = 302;
        r.set_header("Location", file);
    });
    // Four routes to the same file are offered: a direct link, a link with a malformed "%zz"
    // escape, a server redirect, and a new-window link.
    server.serve("/files", 200,
                 "<title>Files</title><a id='direct' href='" + file +
                     "'>a</a>"
                     "<a id='lenient' href='" +
                     file +
                     "?x=%zz'>b</a>"
                     "<a id='redirect' href='/redirect'>c</a>"
                     "<a id='window' target='_blank' href='" +
                     file + "?x=%zz'>d</a>");
    load("/files");
    ASSERT_EQ(webView().title(), "Files");
    // After each tap the view must still show /files, with no alert raised.
    for (const char* link : {"direct", "lenient", "redirect", "window"}) {
        webView().tapElement(link);
        RunLoop::main().runUntilIdle();
        RunLoop::main().runUntil([&] { return !webView().isLoading(); }, 10);
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(webView().title(), "Files") << link;
        EXPECT_EQ(webView().URL()->absoluteString(), server.url("/files")) << link;
        EXPECT_EQ(topAlert(), nullptr) << link;
    }
    // No address is handed to the application either.
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
    std::filesystem::remove_all(folder);
}

// Runs every parameterised test twice, named "Newer" (parameter true) and "Classic" (parameter
// false).
INSTANTIATE_TEST_SUITE_P(Roads, KINWebBrowserTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Newer" : "Classic";
                         });

TEST(KINWebBrowserClassicProgress, SimulatedProgressFollowsItsCurve) {
    foundation::ManualClock clock;
    web::registerWebClasses();
    // Only the classic road simulates progress, so WKWebView is removed for this test.
    foundation::ClassRegistry::shared().unregisterClass("WKWebView");
    testing_support::LocalServer server;
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        response.set_content("<title>Slow</title>", "text/html");
    });
    server.start();
    auto navigation = KINWebBrowserViewController::navigationControllerWithWebBrowser();
    auto browser = KINWebBrowser::rootWebBrowser(*navigation);
    // No window presents this browser, so its views are loaded and viewWillAppear is called by
    // hand.
    navigation->view();
    browser->view();
    browser->viewWillAppear(false);
    browser->loadURL(*URL::fromString(server.url("/slow")));
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(browser->fakeProgressTimerRunning());
    EXPECT_EQ(browser->progressView()->progress(), 0.0);
    // Advancing slightly past one interval makes exactly one tick fire.
    clock.advance(KINWebBrowserViewController::kFakeProgressInterval * 1.01);
    EXPECT_NEAR(browser->progressView()->progress(), 0.005 / 0.2, 1e-9);
    clock.advance(KINWebBrowserViewController::kFakeProgressInterval * 1.01);
    // The second step, 0.005 / 0.225, is smaller than the first, 0.005 / 0.2, where 0.225 = 0.2 +
    // the 0.025 already reached.
    EXPECT_NEAR(browser->progressView()->progress(), 0.025 + 0.005 / 0.225, 1e-9);
    // Registering again undoes the removal of WKWebView for later tests.
    web::registerWebClasses();
}

}  // namespace
