/*
 * Runs the MRAID script from testing_support::MRAIDScripts in a GADWebView and watches both sides
 * of its bridge. Calls from the page become in-ad navigation messages, which a recording delegate
 * turns into "name key=value" lines and refuses. Component events come in through calls to
 * VIRA_ReceiveMessage in the page. loadAd builds a fresh view, delivers the ready, screen-info and
 * device-feature events, then clears what they produced, so each check starts from the default
 * state. Listeners fire on a later run-loop turn, so the tests call flush before reading
 * window.changes or window.errors.
 */
#include <gtest/gtest.h>

#include <regex>

#include "ads/webview/GADNotification.h"
#include "ads/webview/GADWebView.h"
#include "ads/webview/GADWebViewDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/MRAIDScripts.h"

using foundation::RunLoop;
using testing_support::MRAIDScripts;

namespace {

// Keeps the page's in-ad messages as "name key=value ..." lines.
class RecordingDelegate : public GADWebViewDelegate {
  public:
    std::vector<std::string> messages;
    // URLs that are not messages may load. A message is recorded and refused, so the page is never
    // replaced. Its pairs follow parameters() order, which the expected strings show as sorted by
    // key.
    bool webViewShouldStartLoad(GADWebView&, const net::URLRequest& request,
                                web::NavigationType) override {
        const auto message = GADNotification::withNotificationURL(*request.url());
        if (!message) {
            return true;
        }
        std::string line = message->name();
        for (const auto& [key, value] : message->parameters()) {
            line += " " + key + "=" + value.stringValue();
        }
        messages.push_back(line);
        return false;
    }
};

class MRAIDScriptTest : public testing::Test {
  protected:
    void TearDown() override { RunLoop::main().runUntilIdle(); }

    // A page with the script of `kind`, ready, on a 320 x 568 portrait
    // screen that can store pictures; errors are kept in window.errors.
    void loadAd(const std::string& kind = "mraid_app_banner") {
        // Each call makes a new view on the same delegate, so a table row cannot see the page
        // state left by the row before it.
        view = std::make_shared<GADWebView>(graphics::Rect{0, 0, 320, 50});
        view->setDelegate(delegate);
        view->loadHTMLString("<html><head><script>" + MRAIDScripts::script(kind) +
                                 "</script></head><body>ad</body></html>",
                             foundation::URL::fromString("http://ads.test/ad"));
        RunLoop::main().runUntilIdle();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !view->isLoading(); }, 10));
        // The listeners are added before the setup events, so those events reach them too; the
        // flush and reset below throw their output away.
        run("window.errors = []; window.changes = [];"
            "mraid.addEventListener('error', (message, action) => errors.push(action));"
            "['stateChange', 'viewableChange', 'sizeChange', 'exposureChange'].forEach((e) =>"
            "  mraid.addEventListener(e, (...a) => changes.push(e + ':' + a.join(','))));"
            "VIRA_ReceiveMessage('onReadyEventReceived');"
            "VIRA_ReceiveMessage('onScreenInfoChanged',"
            "  {width: 320, height: 568, isOrientationLandscape: '0'});"
            "VIRA_ReceiveMessage('onDeviceFeaturesReceived', {sms: false, tel: true,"
            "  calendar: false, storePicture: true, inlineVideo: true});");
        // Flushing before the reset delivers setup messages and changes now, rather than during
        // the test that follows.
        flush();
        run("changes = [];");
        delegate->messages.clear();
    }
    std::string run(const std::string& script) {
        return view->stringByEvaluatingJavaScriptFromString(script);
    }
    // Lets the page's queued navigations reach the delegate.
    void flush() { RunLoop::main().runUntilIdle(); }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<GADWebView> view;
};

TEST_F(MRAIDScriptTest, CallsBecomeInAdMessagesOrErrors) {
    struct Case {
        const char* script;
        std::vector<std::string> messages;
        const char* errors;
        const char* state;
    };
    // Worked example from the rows below: the defaults are allowOffscreen=1 and a top-right close
    // area. A 400-wide ad at x 0 would put its close area at x 400, past the 320 screen, so it is
    // refused. With a top-left close area the close area stays at 0, so it is accepted. An offsetX
    // of -100 with a top-left close area moves it to -100, so it is refused again.
    const std::vector<Case> cases = {
        // Expanding and resizing wait for the component.
        {"mraid.expand()", {"open a=expand custom_close=0"}, "", "default"},
        {"mraid.setOrientationProperties({forceOrientation: 'landscape'}); mraid.expand()",
         {"open a=expand custom_close=0 o=l"},
         "",
         "default"},
        {"mraid.setOrientationProperties({allowOrientationChange: false}); mraid.expand()",
         {"open a=expand custom_close=0 o=p"},
         "",
         "default"},
        {"mraid.setExpandProperties({useCustomClose: true}); mraid.expand('https://ads.test/2')",
         {"open a=webapp custom_close=1 u=https://ads.test/2"},
         "",
         "default"},
        {"mraid.expand(); VIRA_ReceiveMessage('expanding'); mraid.close()",
         {"open a=expand custom_close=0", "close"},
         "",
         "default"},
        {"mraid.expand(); VIRA_ReceiveMessage('onMRAIDError', {action: 'expand'})",
         {"open a=expand custom_close=0"},
         "expand",
         "default"},
        {"mraid.close()", {"close"}, "", "hidden"},
        {"mraid.unload()", {"close"}, "", "hidden"},
        {"mraid.unload(); mraid.unload()", {"close"}, "unload", "hidden"},
        {"mraid.useCustomClose(true)", {"customClose custom_close=1"}, "", "default"},
        {"mraid.setResizeProperties({width: 300, height: 250, offsetX: 10, offsetY: 20});"
         "mraid.resize()",
         {"mraid a=resize allowOffscreen=1 customClosePosition=top-right height=250 offsetX=10 "
          "offsetY=20 width=300"},
         "",
         "default"},
        // Listeners hear an event on a later turn, also those added after
        // the call that caused it.
        {"mraid.resize(); mraid.addEventListener('error', (m, action) => errors.push('late'))",
         {},
         "resize,late",
         "default"},
        // Beyond the screen: refused unless the ad may leave it, and never
        // with its close area off screen, by the properties and by resize.
        {"mraid.setResizeProperties({width: 400, height: 250, allowOffscreen: false});"
         "mraid.resize()",
         {},
         "setResizeProperties,resize",
         "default"},
        {"mraid.setResizeProperties({width: 400, height: 250}); mraid.resize()",
         {},
         "setResizeProperties,resize",
         "default"},
        {"mraid.setResizeProperties({width: 400, height: 250, customClosePosition: 'top-left'});"
         "mraid.resize()",
         {"mraid a=resize allowOffscreen=1 customClosePosition=top-left height=250 offsetX=0 "
          "offsetY=0 width=400"},
         "",
         "default"},
        {"mraid.setResizeProperties({width: 300, height: 100, offsetX: -100,"
         " customClosePosition: 'top-left'}); mraid.resize()",
         {},
         "setResizeProperties,resize",
         "default"},
        // Bad properties.
        {"mraid.resize()", {}, "resize", "default"},
        {"mraid.setResizeProperties({width: -5, height: 250}); mraid.resize()",
         {},
         "setResizeProperties,resize",
         "default"},
        {"mraid.setResizeProperties({width: '300', height: 250})",
         {},
         "setResizeProperties",
         "default"},
        {"mraid.setResizeProperties({width: NaN, height: 250})",
         {},
         "setResizeProperties",
         "default"},
        {"mraid.setResizeProperties({width: 300, height: 250, offsetX: 'left'})",
         {},
         "setResizeProperties",
         "default"},
        {"mraid.setResizeProperties({width: 300, height: 250, customClosePosition: 'middle'})",
         {},
         "setResizeProperties",
         "default"},
        {"mraid.setResizeProperties(null)", {}, "setResizeProperties", "default"},
        {"mraid.setExpandProperties({width: 1e9})", {}, "setExpandProperties", "default"},
        {"mraid.setExpandProperties({height: -1})", {}, "setExpandProperties", "default"},
        {"mraid.setExpandProperties('big')", {}, "setExpandProperties", "default"},
        {"mraid.setOrientationProperties({forceOrientation: 'sideways'})",
         {},
         "setOrientationProperties",
         "default"},
        {"mraid.expand(42)", {}, "expand", "default"},
        {"mraid.expand(); VIRA_ReceiveMessage('expanding'); mraid.expand()",
         {"open a=expand custom_close=0"},
         "expand",
         "expanded"},
        {"mraid.addEventListener('nonsense', () => 0)", {}, "addEventListener", "default"},
        {"mraid.open('https://shop.test/x')",
         {"open a=browser u=https://shop.test/x"},
         "",
         "default"},
        {"mraid.open('tel:123')", {"open a=app u=tel:123"}, "", "default"},
        {"mraid.open()", {}, "open", "default"},
        {"mraid.storePicture('https://img.test/p.png')",
         {"mraid a=storePicture iurl=https://img.test/p.png"},
         "",
         "default"},
        {"mraid.createCalendarEvent({start: 'not a date'})", {}, "createCalendarEvent", "default"},
        {"VIRA_ReceiveMessage('onCalendarEventCanceled')", {}, "createCalendarEvent", "default"},
        {"VIRA_ReceiveMessage('onMRAIDError', {action: 'resize', message: 'No.'})",
         {},
         "resize",
         "default"},
    };
    // Every row reloads the ad, so errors, messages and state come only from that row's script.
    for (const auto& c : cases) {
        loadAd();
        run(c.script);
        flush();
        EXPECT_EQ(delegate->messages, c.messages) << c.script;
        EXPECT_EQ(run("errors.join(',')"), c.errors) << c.script;
        EXPECT_EQ(run("mraid.getState()"), c.state) << c.script;
    }
}

TEST_F(MRAIDScriptTest, CalendarEventsCarryDatesInTheComponentsForm) {
    loadAd();
    // The start is a local Date and the end is a UTC string. The end's hour depends on the local
    // zone, so only its form is matched, while the start keeps its local 10:30.
    run("mraid.createCalendarEvent({description: 'Sale', location: 'Shop',"
        " start: new Date(2026, 11, 24, 10, 30, 0), end: '2026-12-24T12:00:00Z'})");
    flush();
    ASSERT_EQ(delegate->messages.size(), 1u);
    // Seconds are always "00" and each time carries a signed offset. The summary repeats the
    // description.
    const std::regex form(
        "mraid a=createCalendarEvent description=Sale "
        "end=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:00[+-]\\d\\d:\\d\\d location=Shop "
        "start=2026-12-24T10:30:00[+-]\\d\\d:\\d\\d summary=Sale");
    EXPECT_TRUE(std::regex_match(delegate->messages[0], form)) << delegate->messages[0];
}

TEST_F(MRAIDScriptTest, ComponentEventsChangeWhatThePageSees) {
    loadAd();
    // These answers follow the device features sent in loadAd (tel true, sms and calendar false).
    EXPECT_EQ(run("[mraid.supports('tel'), mraid.supports('sms'), mraid.supports('calendar')]"
                  ".join()"),
              "true,false,false");
    EXPECT_EQ(run("mraid.getVersion()"), "3.0");
    // The expand size defaults to the 320 x 568 screen that loadAd reported.
    EXPECT_EQ(run("JSON.stringify(mraid.getExpandProperties())"),
              "{\"width\":320,\"height\":568,\"useCustomClose\":false,\"isModal\":true}");
    run("VIRA_ReceiveMessage('onAdVisibilityChanged', {visible: '1'});"
        "VIRA_ReceiveMessage('onAdVisibilityChanged', {visible: '1'});"
        "VIRA_ReceiveMessage('onAdVisibilityChanged', {visible: 'true'});");
    // Nothing has arrived yet, because listeners run only on a later turn.
    EXPECT_EQ(run("changes.join(' ')"), "");
    flush();
    // The first '1' makes the ad viewable and the repeat is not reported. 'true' is then read as
    // not viewable.
    EXPECT_EQ(run("changes.join(' ')"), "viewableChange:true viewableChange:false");

    // Exposure: each new share with the visible rectangle, none at 0.
    run("changes = []; window.rectangles = [];"
        "mraid.addEventListener('exposureChange', (p, r) => rectangles.push(JSON.stringify(r)));"
        "VIRA_ReceiveMessage('onExposureChanged',"
        "  {exposedPercentage: 25, x: 0, y: 187.5, width: 320, height: 62.5});"
        "VIRA_ReceiveMessage('onExposureChanged',"
        "  {exposedPercentage: 25, x: 0, y: 187.5, width: 320, height: 62.5});"
        "VIRA_ReceiveMessage('onExposureChanged',"
        "  {exposedPercentage: 0, x: 0, y: 0, width: 0, height: 0});");
    flush();
    // The repeated 25 is reported once. In the joined arguments, the rectangle shows as "[object
    // Object]" and null or undefined arguments show as empty.
    EXPECT_EQ(run("changes.join(' ')"), "exposureChange:25,[object Object], exposureChange:0,,");
    EXPECT_EQ(run("rectangles.join(' ')"),
              "{\"x\":0,\"y\":187.5,\"width\":320,\"height\":62.5} null");

    // State listeners read the size that comes with the new state.
    run("changes = []; mraid.addEventListener('stateChange', (s) => changes.push(s + ' at ' +"
        "  mraid.getCurrentPosition().width + 'x' + mraid.getCurrentPosition().height));"
        "mraid.expand(); VIRA_ReceiveMessage('expanding');"
        "VIRA_ReceiveMessage('onScreenInfoChanged',"
        "  {width: 320, height: 568, isOrientationLandscape: '1'});");
    flush();
    // The landscape flag swaps the reported 320 x 568 into a 568-wide screen.
    EXPECT_EQ(run("JSON.stringify(mraid.getScreenSize())"), "{\"width\":568,\"height\":320}");
    // The state listener runs after the screen change, so it reads the expanded size of 568 x 320.
    EXPECT_EQ(run("changes.join(' ')"),
              "stateChange:expanded expanded at 568x320 sizeChange:320,568 sizeChange:568,320");
    run("changes = []; VIRA_ReceiveMessage('collapsed');"
        "VIRA_ReceiveMessage('onScreenInfoChanged', {width: 'wide', height: null});");
    flush();
    EXPECT_EQ(run("changes.join(' ')"), "stateChange:default default at 320x50 sizeChange:320,50");
    EXPECT_EQ(run("JSON.stringify(mraid.getCurrentPosition())"),
              "{\"x\":0,\"y\":0,\"width\":320,\"height\":50}");
}

TEST_F(MRAIDScriptTest, TheAdSitsWhereTheComponentSaysAndResizesFromThere) {
    loadAd();
    const std::string positions =
        "JSON.stringify([mraid.getDefaultPosition(), mraid.getCurrentPosition()])";
    // While the ad is in its default state, a position sets both the default and the current
    // place.
    run("VIRA_ReceiveMessage('onPositionChanged', {x: 0, y: 400, width: 320, height: 50});");
    EXPECT_EQ(run(positions),
              "[{\"x\":0,\"y\":400,\"width\":320,\"height\":50},"
              "{\"x\":0,\"y\":400,\"width\":320,\"height\":50}]");
    // From there a close area at the bottom of a 200 high ad is off screen.
    EXPECT_EQ(run("String(mraid.setResizeProperties({width: 300, height: 200,"
                  " customClosePosition: 'bottom-right'}))"),
              "false");
    EXPECT_EQ(run("String(mraid.setResizeProperties({width: 300, height: 200}))"), "true");
    run("VIRA_ReceiveMessage('onPositionChanged', {x: 10, y: 400, width: 300, height: 60});");
    flush();
    // The new place has a different size, so exactly one size change is reported.
    EXPECT_EQ(run("changes.join(' ')"), "sizeChange:300,60");

    // An expanded ad stays over the screen while its place moves, and
    // comes back to the new place.
    run("changes = []; mraid.expand(); VIRA_ReceiveMessage('expanding');"
        "VIRA_ReceiveMessage('onPositionChanged', {x: 0, y: 200, width: 320, height: 50});");
    // Once expanded, the current place stays the full screen while the default place follows the
    // component to y 200.
    EXPECT_EQ(run(positions),
              "[{\"x\":0,\"y\":200,\"width\":320,\"height\":50},"
              "{\"x\":0,\"y\":0,\"width\":320,\"height\":568}]");
    run("VIRA_ReceiveMessage('collapsed');");
    flush();
    EXPECT_EQ(run("JSON.stringify(mraid.getCurrentPosition())"),
              "{\"x\":0,\"y\":200,\"width\":320,\"height\":50}");
    EXPECT_EQ(run("changes.join(' ')"),
              "stateChange:expanded sizeChange:320,568 stateChange:default sizeChange:320,50");

    // Places that are not numbers, or of a negative size, are ignored.
    run("VIRA_ReceiveMessage('onPositionChanged', {x: '5', y: 0, width: 320, height: 50});"
        "VIRA_ReceiveMessage('onPositionChanged', {x: 0, y: 0, width: -320, height: 50});"
        "VIRA_ReceiveMessage('onPositionChanged', {x: 0, y: NaN, width: 320, height: 50});"
        "VIRA_ReceiveMessage('onPositionChanged');");
    EXPECT_EQ(run("JSON.stringify(mraid.getDefaultPosition())"),
              "{\"x\":0,\"y\":200,\"width\":320,\"height\":50}");
}

TEST_F(MRAIDScriptTest, InterstitialsNeitherExpandNorResize) {
    loadAd("mraid_app_interstitial");
    run("mraid.expand(); mraid.setResizeProperties({width: 100, height: 100}); mraid.resize();"
        "mraid.close()");
    flush();
    EXPECT_EQ(run("mraid.getPlacementType()"), "interstitial");
    // Expand and resize report errors; close is still sent to the component.
    EXPECT_EQ(run("errors.join(',')"), "expand,resize");
    EXPECT_EQ(delegate->messages, std::vector<std::string>{"close"});
}

TEST_F(MRAIDScriptTest, AnInterstitialIsDefaultWhileShownAndHiddenAfter) {
    loadAd("mraid_app_interstitial");
    // For an interstitial, 'expanding' leaves the state default and 'collapsed' hides it, so the
    // only state change reported is to hidden.
    run("VIRA_ReceiveMessage('expanding')");
    EXPECT_EQ(run("mraid.getState()"), "default");
    run("VIRA_ReceiveMessage('collapsed')");
    EXPECT_EQ(run("mraid.getState()"), "hidden");
    flush();
    EXPECT_EQ(run("changes.join(' ')"), "stateChange:hidden");
}

}  // namespace
