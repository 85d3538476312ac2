/*
 * Drives a GADSlot through MRAID ad rendering against a loopback server and checks, by evaluating
 * JavaScript in the slot's web view, what the MRAID script reports and which gmsg messages reach
 * the component. The fixture resets the shared application, installs a fake SDK core controller,
 * serves the MRAID scripts and puts the slot's web view in a visible key window before each test.
 * Most tests call renderMRAIDAd first and then listen to record messages and errors. They use act
 * rather than page when the component must answer before state is read. TearDown removes the
 * message observer, if one was added, and drains the main run loop.
 */
#include <gtest/gtest.h>

#include "ads/api/GADAd.h"
#include "ads/api/GADAdType.h"
#include "ads/api/GADSlot.h"
#include "ads/foundation/GADApplication.h"
#include "ads/webview/GADAdURLStash.h"
#include "ads/webview/GADMRAIDGMSGHandler.h"
#include "ads/webview/GADMRAIDInterceptor.h"
#include "ads/webview/GADSDKCoreController.h"
#include "ads/webview/GADWebView.h"
#include "ads/webview/GADWebViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PNGCodec.h"
#include "platform/services/EventEditViewController.h"
#include "platform/ui/AlertCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/SavedPhotosAlbum.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/ads/api/FakeSDKCoreController.h"
#include "tests/support/LocalServer.h"
#include "tests/support/MRAIDScripts.h"

using foundation::RunLoop;
using testing_support::MRAIDScripts;

namespace {

// Members are built before SetUp runs, so the slot, window, stashed view and server already exist
// when SetUp wires them together.
class GADSlotMRAIDTest : public testing::Test {
  protected:
    void SetUp() override {
        // Starts from a reset shared application so state from an earlier test does not carry over
        // into this one.
        GADApplication::sharedApplication().reset();
        GADSDKCoreController::setSharedInstance(controller);
        // Routes are registered before start(); the creative loaded in renderMRAIDAd asks for
        // mraid.js relative to this server's URL.
        MRAIDScripts::serve(server);
        server.serve("/ad", 200, "<html><body>first</body></html>");
        server.start();
        // Some ad page is stashed, so the counter alone decides.
        GADAdURLStash::add(foundation::URL::fromString("http://stashed.test/"), stashed);
        // The web view sits in a visible key window at the slot's frame, which is why tests later
        // read a position of x 0, y 100, 320 by 50 from the page.
        window->makeKeyAndVisible();
        window->addSubview(slot->webView());
        slot->setAdType(GADAdType::bannerAdTypeForSize(kGADAdSizeBanner), false);
    }
    void TearDown() override {
        // messageToken is set only by listen(), so tests that never listen have no observer to
        // remove.
        if (messageToken) {
            foundation::NotificationCenter::defaultCenter().removeObserver(*messageToken);
        }
        // Drains pending main-loop work so callbacks from this test run before the next fixture is
        // built.
        RunLoop::main().runUntilIdle();
    }

    // The slot goes from asking for an ad URL to rendering an ad.
    void startRendering(const std::shared_ptr<GADSlot>& target) {
        // Entering the requesting state first is what turns MRAID interception on, as the first
        // test shows, before the ad is loaded and rendering starts.
        target->setState(GADSlotStateRequestingAdURL);
        target->loadAd(std::make_shared<GADAd>(), std::nullopt);
        target->willStartAdRendering();
    }
    // Renders an MRAID page from the loopback server in the slot's web view.
    void renderMRAIDAd() {
        startRendering(slot);
        // The creative's base URL is on the loopback server, so its relative mraid.js script tag
        // is fetched from there.
        slot->webView()->loadHTMLString(
            "<html><head><script src=\"mraid.js\"></script></head><body>ad</body></html>",
            foundation::URL::fromString(server.url("/creative")));
        // Queued work is drained before polling; the wait of up to 10 seconds ends only when the
        // slot is ready and the web view has stopped loading, and a final drain lets the page's
        // MRAID setup settle.
        RunLoop::main().runUntilIdle();
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] { return slot->state() == GADSlotStateReady && !slot->webView()->isLoading(); },
            10));
        RunLoop::main().runUntilIdle();
    }
    std::string page(const std::string& script) {
        // Runs the script synchronously in the slot's web view and returns its result as a string,
        // so callers wrap objects in JSON.stringify or String().
        return slot->webView()->stringByEvaluatingJavaScriptFromString(script);
    }
    // Records the page's messages to the component and its MRAID errors.
    void listen() {
        messages.clear();
        // Observes web actions posted for this web view only and keeps the URL found under the 'u'
        // key; the token is kept so TearDown can remove the observer.
        messageToken = foundation::NotificationCenter::defaultCenter().addObserver(
            kGADDidReceiveWebActionNotification, slot->webView().get(), nullptr,
            [this](const foundation::Notification& note) {
                messages.push_back(note.userInfo["u"].stringValue());
            });
        // Collects the action name, the second argument of each MRAID error event, into
        // window.errors, which errors() joins with commas.
        page("window.errors = []; mraid.addEventListener('error', (m, a) => errors.push(a));");
    }
    // Runs the script in the page and lets the component answer.
    std::string act(const std::string& script) {
        // Evaluation returns first and the component handles the resulting message on the main
        // loop, so draining afterwards is what brings errors and messages up to date.
        const std::string result = page(script);
        RunLoop::main().runUntilIdle();
        return result;
    }
    std::string errors() { return page("errors.join()"); }
    std::shared_ptr<GADMRAIDGMSGHandler> MRAIDHandler() {
        // Finds the MRAID handler among the delegate's gmsg handlers by dynamic type; null comes
        // back when none is registered.
        for (const auto& handler : slot->webView()->delegate()->gmsgHandlers()) {
            if (auto found = std::dynamic_pointer_cast<GADMRAIDGMSGHandler>(handler)) {
                return found;
            }
        }
        return nullptr;
    }

    testing_support::LocalServer server;
    std::shared_ptr<FakeSDKCoreController> controller = std::make_shared<FakeSDKCoreController>();
    std::shared_ptr<GADWebView> stashed = std::make_shared<GADWebView>(graphics::Rect{});
    ui::Window::Ptr window = ui::Window::make();
    std::shared_ptr<GADSlot> slot = GADSlot::make(graphics::Rect{0, 100, 320, 50});
    std::vector<std::string> messages;
    std::optional<foundation::NotificationCenter::ObserverToken> messageToken;
};

// The interceptor switch is global, so each case builds its own slot and must leave the switch off
// for the next one.
TEST_F(GADSlotMRAIDTest, SlotsCountOnceWhileTheyExpectAnAd) {
    using Steps = std::vector<std::int64_t>;
    struct Case {
        const char* rule;
        Steps steps;
        bool expecting;
    };
    // Each case applies raw state values in order to a fresh slot; the rule names what the
    // sequence stands for, and expecting is the switch's value after the last step.
    const std::vector<Case> cases = {
        {"requesting", {2}, true},
        {"rendering", {2, 3, 4, 5}, true},
        {"ready", {2, 3, 4, 5, 6}, false},
        {"a refresh from ready", {2, 6, 2}, true},
        {"a refresh that ends", {2, 6, 2, 3, 4, 5, 6}, false},
        {"failed", {2, 7}, false},
        {"the page could not be loaded", {2, 1}, false},
        {"cancelled midway", {2, 3, 4, 0}, false},
        {"invalidated midway", {2, 4, 8}, false},
        {"failed, then asked again", {2, 7, 2}, true},
    };
    for (const auto& c : cases) {
        auto other = GADSlot::make();
        for (std::int64_t state : c.steps) {
            other->setState(state);
        }
        // Destroying the slot must release it, so the switch is off again before the next case
        // starts.
        EXPECT_EQ(GADMRAIDInterceptor::canInitWithRequestIsEnabled(), c.expecting) << c.rule;
        other.reset();
        EXPECT_FALSE(GADMRAIDInterceptor::canInitWithRequestIsEnabled()) << c.rule << " gone";
    }
    // Two slots: one refreshing twice does not turn interception off for the
    // other while it requests.
    auto first = GADSlot::make();
    auto second = GADSlot::make();
    // first refreshes repeatedly but returns to ready each time, so second alone keeps the switch
    // on; cancelling second's pending actions leaves no slot waiting.
    first->setState(GADSlotStateRequestingAdURL);
    first->setState(GADSlotStateReady);
    second->setState(GADSlotStateRequestingAdURL);
    for (int refresh = 0; refresh < 2; ++refresh) {
        first->setState(GADSlotStateRequestingAdURL);
        first->setState(GADSlotStateReady);
    }
    EXPECT_TRUE(GADMRAIDInterceptor::canInitWithRequestIsEnabled());
    second->cancelPendingActions();
    EXPECT_FALSE(GADMRAIDInterceptor::canInitWithRequestIsEnabled());
}

TEST_F(GADSlotMRAIDTest, AnMRAIDPageLoadsItsScriptAndHearsTheComponent) {
    // Registered before rendering; the supports check below expects tel to be true while sms and
    // calendar stay false.
    ui::Application::shared().registerURLHandler("tel", [](const std::string&) { return true; });
    renderMRAIDAd();
    ASSERT_TRUE(slot->ad());
    EXPECT_TRUE(slot->isMRAIDEnabled());
    EXPECT_TRUE(slot->isListeningToDeviceOrientationChangeEvent());
    // An inline banner starts in the default state.
    EXPECT_EQ(page("mraid.getPlacementType() + ' ' + mraid.getState()"), "inline default");
    EXPECT_EQ(page("['sms', 'tel', 'calendar', 'storePicture', 'inlineVideo']"
                   ".map((f) => mraid.supports(f)).join()"),
              "false,true,false,true,true");
    // Before any rotation the screen is reported in portrait, 320 by 568.
    EXPECT_EQ(page("JSON.stringify(mraid.getScreenSize())"), "{\"width\":320,\"height\":568}");

    // Visibility reaches the creative asynchronously, so the loop is drained before isViewable is
    // read.
    slot->notifyMRAIDCreativeWithVisibility(true);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(page("String(mraid.isViewable())"), "true");

    // A rotation that moves the creative reaches the page once.
    page(
        "window.sizes = 0; mraid.addEventListener('sizeChange', () => sizes++);"
        "window.screens = []; const previous = VIRA_ReceiveMessage;"
        "VIRA_ReceiveMessage = (n, i) => { if (n === 'onScreenInfoChanged') screens.push(n);"
        " previous(n, i); };");
    // The frame moves once before both rotations, so only the first rotation sees a new creative
    // frame; the second finds it unchanged, and the page hears a single onScreenInfoChanged.
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::landscapeLeft);
    slot->webView()->setFrame(graphics::Rect{124, 100, 320, 50});
    ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::landscapeLeft);
    ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::landscapeRight);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(page("screens.length"), "1");
    // With the status bar in landscape the screen size swaps to 568 by 320.
    EXPECT_EQ(page("JSON.stringify(mraid.getScreenSize())"), "{\"width\":568,\"height\":320}");

    // A new request unloads the MRAID ad.
    slot->resetRequestState();
    // Orientation listening ends with the unload, so later rotations no longer reach this slot.
    EXPECT_FALSE(slot->isListeningToDeviceOrientationChangeEvent());
}

TEST_F(GADSlotMRAIDTest, OnlyMRAIDAdsHearVisibilityAndScreenChanges) {
    // A plain page that defines its own receive function but loads no mraid.js, so the slot is not
    // MRAID-enabled.
    slot->webView()->loadHTMLString(
        "<script>window.heard = []; window.VIRA_ReceiveMessage = (n) => heard.push(n);</script>",
        foundation::URL::fromString(server.url("/plain")));
    RunLoop::main().runUntilIdle();
    // Only the load is awaited; no ad was started on the slot, so it never becomes ready.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !slot->webView()->isLoading(); }, 10));
    slot->notifyMRAIDCreativeWithVisibility(true);
    slot->notifyOrientationToMRAIDCreative();
    slot->notifyDeviceFeatures();
    RunLoop::main().runUntilIdle();
    // heard collects every message name, so a single entry proves that the visibility and
    // orientation calls sent nothing.
    EXPECT_EQ(page("heard.join()"), "onDeviceFeaturesReceived");
}

TEST_F(GADSlotMRAIDTest, RotationsPostOnlyWhenTheCreativeMoves) {
    int posts = 0;
    // The observer is scoped to this slot and counts its creative orientation posts.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        kGADSlotCreativeOrientationChangedNotification, slot.get(), nullptr,
        [&](const foundation::Notification&) { ++posts; });
    // Beginning twice posts once: the first call records the initial frame and the second adds no
    // post.
    slot->beginListeningToDeviceOrientationChangeEvent();
    slot->beginListeningToDeviceOrientationChangeEvent();
    EXPECT_EQ(posts, 1);  // the first frame seen
    EXPECT_EQ(slot->creativeViewBounds(), (graphics::Rect{0, 100, 320, 50}));
    // A rotation without a frame change posts nothing.
    ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::portraitUpsideDown);
    EXPECT_EQ(posts, 1);
    // Moving the frame to y 0 and then rotating posts the new frame.
    slot->webView()->setFrame(graphics::Rect{0, 0, 320, 50});
    ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::landscapeLeft);
    EXPECT_EQ(posts, 2);
    // One end is enough even after two begins: a moved frame plus a rotation posts nothing and the
    // device stops generating orientation notifications.
    slot->endListeningToDeviceOrientationChangeEvent();
    slot->webView()->setFrame(graphics::Rect{10, 0, 320, 50});
    ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::portrait);
    EXPECT_EQ(posts, 2);
    EXPECT_FALSE(ui::Device::currentDevice().isGeneratingDeviceOrientationNotifications());
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(GADSlotMRAIDTest, AnExpansionWithoutAViewControllerIsRefusedAndCloseTellsTheComponent) {
    renderMRAIDAd();
    listen();
    page("window.states = []; mraid.addEventListener('stateChange', (s) => states.push(s));");
    // mraid.expand returns true at once; the refusal arrives later as an error event, which act
    // waits for.
    EXPECT_EQ(act("String(mraid.expand())"), "true");
    EXPECT_EQ(errors(), "expand");
    // The refused expansion leaves the state default and the position at the banner frame.
    EXPECT_EQ(page("mraid.getState()"), "default");
    EXPECT_EQ(page("JSON.stringify(mraid.getCurrentPosition())"),
              "{\"x\":0,\"y\":100,\"width\":320,\"height\":50}");
    // Closing from the default state hides the ad, and that is the only state change recorded.
    EXPECT_EQ(act("String(mraid.close())"), "true");
    EXPECT_EQ(page("states.join()"), "hidden");
    // Expansion goes out as an open action with custom_close=0, followed by close on its own path,
    // in call order.
    EXPECT_EQ(messages,
              (std::vector<std::string>{"gmsg://mobileads.dezuvo.com/open?a=expand&custom_close=0",
                                        "gmsg://mobileads.dezuvo.com/close"}));
}

TEST_F(GADSlotMRAIDTest, OrientationPropertiesFollowTheRotation) {
    renderMRAIDAd();
    listen();
    // Each expansion is refused here (no view controller), so the ad stays
    // in its default state.
    act("mraid.setOrientationProperties({allowOrientationChange: false}); mraid.expand();");
    // Status bar, frame and device are all turned to landscape before the next expansions.
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::landscapeLeft);
    slot->webView()->setFrame(graphics::Rect{124, 100, 320, 50});
    ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::landscapeLeft);
    RunLoop::main().runUntilIdle();
    // Expanding again in landscape sends o=l; forcing portrait then sends o=p even though the
    // device is in landscape.
    act("mraid.expand();"
        "mraid.setOrientationProperties({forceOrientation: 'portrait'}); mraid.expand();");
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "gmsg://mobileads.dezuvo.com/open?a=expand&o=p&custom_close=0",
                            "gmsg://mobileads.dezuvo.com/open?a=expand&o=l&custom_close=0",
                            "gmsg://mobileads.dezuvo.com/open?a=expand&o=p&custom_close=0"}));
    // Properties out of range are refused.
    act("errors.length = 0; mraid.setOrientationProperties({forceOrientation: 'sideways'});"
        "mraid.setOrientationProperties({allowOrientationChange: 'no'});"
        "mraid.setExpandProperties({width: -1}); mraid.setExpandProperties({height: 'tall'});"
        "mraid.setExpandProperties({width: 100000});");
    // Each of the five bad values (an unknown forceOrientation, a non-boolean
    // allowOrientationChange, a negative width, a string height and a width of 100000) yields one
    // error named after its setter, in call order.
    EXPECT_EQ(errors(),
              "setOrientationProperties,setOrientationProperties,setExpandProperties,"
              "setExpandProperties,setExpandProperties");
}

TEST_F(GADSlotMRAIDTest, AResizeReachesTheComponentWhichRefusesItAndOneBeyondIsRefusedAtOnce) {
    renderMRAIDAd();
    listen();
    // Resize is forwarded with each property as a query parameter and the boolean as 0.
    EXPECT_EQ(act("mraid.setResizeProperties({width: 300, height: 250, offsetX: 10, offsetY: 0,"
                  " customClosePosition: 'bottom-left', allowOffscreen: false});"
                  "String(mraid.resize())"),
              "true");
    EXPECT_EQ(messages,
              std::vector<std::string>{"gmsg://mobileads.dezuvo.com/mraid?a=resize&width=300&"
                                       "height=250&offsetX=10&offsetY=0&customClosePosition="
                                       "bottom-left&allowOffscreen=0"});
    // The view keeps its size, so the ad hears the refusal and stays.
    EXPECT_EQ(errors(), "resize");
    EXPECT_EQ(page("mraid.getState()"), "default");
    EXPECT_EQ(page("JSON.stringify(mraid.getCurrentPosition())"),
              "{\"x\":0,\"y\":100,\"width\":320,\"height\":50}");
    // Both records are cleared so the next section sees only its own errors and messages.
    act("errors.length = 0");
    messages.clear();

    // Beyond the screen: the ad itself without leave to go off screen, or
    // its close area even with it.
    act("mraid.setResizeProperties({width: 400, height: 100, allowOffscreen: false});"
        "mraid.setResizeProperties({width: 300, height: 100, offsetX: -200,"
        " customClosePosition: 'top-left'});"
        "mraid.setResizeProperties({width: -300, height: 100});"
        "mraid.setResizeProperties({width: '300', height: 100});");
    // All four calls are refused in the page: too wide without leave to go off screen, a close
    // area off the left edge, a negative width and a string width; none of them sends a message.
    EXPECT_EQ(errors(),
              "setResizeProperties,setResizeProperties,setResizeProperties,"
              "setResizeProperties");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(page("mraid.getState()"), "default");

    // A page that sends the message itself with values out of range hears
    // the component refuse them.
    const char* hostile[] = {"width=abc",    "width=-5",      "width=0",
                             "width=100000", "offsetY=1e999", "offsetX=12px"};
    // Each hostile value replaces exactly one valid parameter, so that value alone causes the
    // refusal.
    for (const char* value : hostile) {
        std::map<std::string, std::string> parameters = {{"width", "300"},
                                                         {"height", "250"},
                                                         {"offsetX", "0"},
                                                         {"offsetY", "0"},
                                                         {"customClosePosition", "top-right"},
                                                         {"allowOffscreen", "0"}};
        const std::string text(value);
        // Splits at the first '='; for example "offsetY=1e999" overrides offsetY with 1e999 while
        // the other five keys keep their valid values.
        parameters[text.substr(0, text.find('='))] = text.substr(text.find('=') + 1);
        std::string url = "gmsg://mobileads.dezuvo.com/mraid?a=resize";
        // std::map orders the keys, so the query lists them alphabetically after a=resize.
        for (const auto& [key, given] : parameters) {
            url += "&" + key + "=" + given;
        }
        // Setting location.href sends the message directly, not through setResizeProperties, so
        // the error the page hears is named resize, coming from the component's check.
        act("errors.length = 0; location.href = '" + url + "';");
        EXPECT_EQ(errors(), "resize") << value;
    }
}

TEST_F(GADSlotMRAIDTest, ResizePropertiesMayTakeTheAdButNeverItsCloseAreaOffScreen) {
    renderMRAIDAd();
    listen();
    struct Case {
        const char* properties;
        bool accepted;
    };
    // On a 320x568 screen.
    const std::vector<Case> cases = {
        {"width: 520, height: 100, allowOffscreen: false", false},
        {"width: 520, height: 100, allowOffscreen: true, customClosePosition: 'top-left'", true},
        {"width: 520, height: 100, allowOffscreen: true", false},
        {"width: 320, height: 568, allowOffscreen: false", true},
        // Moved back onto the screen when it may not leave it.
        {"width: 300, height: 100, offsetY: 600, allowOffscreen: false", true},
        {"width: 300, height: 100, offsetY: 600, allowOffscreen: true", false},
        {"width: 300, height: 100, offsetX: -200, customClosePosition: 'top-left'", false},
    };
    // Worked cases: width 520 from x 0 runs 200 past the 320-wide screen; a top-left close area
    // stays on screen and is accepted, but the default close position falls off and is refused. At
    // offsetY 600 without leave the ad is moved back and accepted; with leave it stays off screen
    // along with its close area and is refused.
    for (const auto& c : cases) {
        act("errors.length = 0;");
        // setResizeProperties returns its verdict synchronously, and a refusal also raises an
        // error event.
        EXPECT_EQ(act("String(mraid.setResizeProperties({" + std::string(c.properties) + "}))"),
                  c.accepted ? "true" : "false")
            << c.properties;
        EXPECT_EQ(errors(), c.accepted ? "" : "setResizeProperties") << c.properties;
    }
}

TEST_F(GADSlotMRAIDTest, TheAdKnowsWhereItSitsAndItsCloseAreaIsCheckedFromThere) {
    renderMRAIDAd();
    listen();
    // Before any move, the default and current positions both equal the slot's frame.
    EXPECT_EQ(page("JSON.stringify([mraid.getDefaultPosition(), mraid.getCurrentPosition()])"),
              "[{\"x\":0,\"y\":100,\"width\":320,\"height\":50},"
              "{\"x\":0,\"y\":100,\"width\":320,\"height\":50}]");
    struct Case {
        graphics::Rect place;
        const char* properties;
        bool accepted;
    };
    // On a 320x568 screen; each verdict is the opposite of the one the same
    // properties get at the screen's corner.
    const std::vector<Case> cases = {
        {{0, 100, 320, 50},
         "width: 300, height: 300, offsetY: 200, customClosePosition: 'bottom-right'",
         false},
        {{0, 100, 320, 50}, "width: 300, height: 100, offsetY: -80", true},
        {{80, 300, 240, 50}, "width: 300, height: 100", false},
        {{80, 300, 240, 50},
         "width: 300, height: 100, offsetX: -80, customClosePosition: 'top-left'",
         true},
    };
    for (const auto& c : cases) {
        // Moving the web view moves the positions the page reports, so the close-area check runs
        // from this place.
        slot->webView()->setFrame(c.place);
        act("errors.length = 0;");
        // Builds the expected JSON; the height is written as 50 because every case keeps it.
        const std::string place = "{\"x\":" + std::to_string(int(c.place.origin.x)) +
                                  ",\"y\":" + std::to_string(int(c.place.origin.y)) +
                                  ",\"width\":" + std::to_string(int(c.place.size.width)) +
                                  ",\"height\":50}";
        EXPECT_EQ(page("JSON.stringify(mraid.getDefaultPosition())"), place) << c.properties;
        EXPECT_EQ(page("JSON.stringify(mraid.getCurrentPosition())"), place) << c.properties;
        // Worked: at y 100, offsetY 200 with height 300 ends at y 600, past 568, so a bottom-right
        // close area is off screen. At x 80, width 300 ends at x 380, past 320, but offsetX -80
        // brings it back to 0 through 300.
        EXPECT_EQ(act("String(mraid.setResizeProperties({" + std::string(c.properties) + "}))"),
                  c.accepted ? "true" : "false")
            << c.properties;
        EXPECT_EQ(errors(), c.accepted ? "" : "setResizeProperties") << c.properties;
    }
}

TEST_F(GADSlotMRAIDTest, APictureIsStoredOnceTheUserSaysSo) {
    // A 4 by 3 bitmap encoded as PNG; its size is checked again after saving.
    const auto png = graphics::PNGCodec::encode(*graphics::Bitmap::make(4, 3, {0, 0, 255, 255}));
    server.serve("/picture.png", 200, std::string(png->begin(), png->end()), "image/png");
    renderMRAIDAd();
    listen();
    const std::size_t alertsBefore = ui::AlertCenter::shared().history().size();
    const std::size_t stored = ui::SavedPhotosAlbum::images().size();
    const std::string store = "mraid.storePicture('" + server.url("/picture.png") + "');";
    // Two identical requests in one turn raise one permission alert and keep one pending download,
    // so a repeat of a picture already awaiting the user is dropped.
    act(store + store);
    EXPECT_EQ(ui::AlertCenter::shared().history().size(), alertsBefore + 1);
    auto alert = ui::AlertCenter::shared().topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Permission");
    ASSERT_EQ(MRAIDHandler()->pendingPictureDownloads().size(), 1u);
    // Tapping Save starts the download, and the pending entry goes away once it finishes.
    alert->tapButtonTitled("Save");
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return MRAIDHandler()->pendingPictureDownloads().empty(); }, 10));
    ASSERT_EQ(ui::SavedPhotosAlbum::images().size(), stored + 1);
    EXPECT_EQ(ui::SavedPhotosAlbum::images().back()->size(), (graphics::Size{4, 3}));

    // Once stored, the same picture may be offered again; a missing one is
    // forgotten without a word to the user.
    act(store + "mraid.storePicture('" + server.url("/missing.png") + "');");
    // Two more alerts appear: the stored picture may be offered again, and the missing one also
    // asks first.
    EXPECT_EQ(ui::AlertCenter::shared().history().size(), alertsBefore + 3);
    // The top alert is the latest one, for the missing picture; once it fails, the other request
    // is left as the one pending entry.
    ui::AlertCenter::shared().topAlert()->tapButtonTitled("Save");
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return MRAIDHandler()->pendingPictureDownloads().size() == 1; }, 10));
    // The failed download adds nothing to the album.
    EXPECT_EQ(ui::SavedPhotosAlbum::images().size(), stored + 1);
    // A message without a picture URL does nothing.
    act("location.href = 'gmsg://mobileads.dezuvo.com/mraid?a=storePicture';");
    // A message without a URL raises no alert.
    EXPECT_EQ(ui::AlertCenter::shared().history().size(), alertsBefore + 3);
}

TEST_F(GADSlotMRAIDTest, ACalendarEventIsEditedWithAccessAndRefusedWithout) {
    auto root = std::make_shared<ui::ViewController>();
    // The root view controller is set on both the window and the web view, which gives the slot
    // somewhere to present the calendar editor.
    window->setRootViewController(root);
    renderMRAIDAd();
    slot->webView()->setViewController(root);
    listen();
    const std::string create =
        "mraid.createCalendarEvent({description: 'Winter sale', summary: 'Sale',"
        " location: 'Shop', start: '2026-12-24T10:30:00+01:00', end: '2026-12-24T12:00:00+01:00'})";
    act(create);
    auto editor = std::dynamic_pointer_cast<services::EventEditViewController>(
        root->presentedViewController());
    ASSERT_TRUE(editor);
    // Description becomes the event title and summary becomes its notes.
    EXPECT_EQ(editor->event().title, "Winter sale");
    EXPECT_EQ(editor->event().notes, "Sale");
    EXPECT_EQ(editor->event().location, "Shop");
    ASSERT_TRUE(editor->event().startDate && editor->event().endDate);
    EXPECT_EQ(editor->event().startDate->timeIntervalSince1970(), 1798104600.0);
    // The end is 5400 seconds, 90 minutes, after the start, matching the two times given in the
    // script.
    EXPECT_EQ(editor->event().endDate->timeIntervalSince1970(), 1798104600.0 + 5400);
    // Saving stores one event, and the editor is dismissed asynchronously.
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(editor->eventStore()->savedEvents().size(), 1u);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !root->presentedViewController(); }, 5));
    EXPECT_EQ(errors(), "");

    // With access denied no editor appears and the page hears an error; access is granted again
    // before the test ends.
    services::EventStore::setAccessGranted(false);
    act(create);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(errors(), "createCalendarEvent");
    services::EventStore::setAccessGranted(true);
}

}  // namespace
