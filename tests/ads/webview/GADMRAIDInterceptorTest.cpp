/*
 * Tests for GADMRAIDInterceptor: which script requests it takes over, which implementation URLs it
 * recognises, how it answers a request it has taken, and how ad pages loaded in a GADWebView end
 * up with the MRAID bridge. FakeSlot and SlotDelegate stand in for the ad slot the view asks its
 * delegate for, and RecordingClient captures what a protocol instance reports. The fixture serves
 * the MRAID scripts from a local server before each test and drains the main run loop afterwards.
 * The interceptor's counter, permission and paths are static, so tests set or reset the ones they
 * rely on as they go.
 */
#include <gtest/gtest.h>

#include "ads/webview/GADAdURLStash.h"
#include "ads/webview/GADMRAIDAdSlot.h"
#include "ads/webview/GADMRAIDInterceptor.h"
#include "ads/webview/GADWebView.h"
#include "ads/webview/GADWebViewDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Thread.h"
#include "tests/support/LocalServer.h"
#include "tests/support/MRAIDScripts.h"

using foundation::RunLoop;
using testing_support::MRAIDScripts;

namespace {

// Answers isInterstitialSlot with whatever the test sets and counts willLoadMRAIDAd calls in
// marks. markedOnMainThread starts true and is ANDed on each call, so one call off the main thread
// leaves it false for the rest of the test.
struct FakeSlot : GADMRAIDAdSlot {
    bool interstitial = false;
    int marks = 0;
    bool markedOnMainThread = true;
    bool isInterstitialSlot() const override { return interstitial; }
    void willLoadMRAIDAd() override {
        ++marks;
        markedOnMainThread = markedOnMainThread && foundation::Thread::isMainThread();
    }
};

class SlotDelegate : public GADWebViewDelegate {
  public:
    // May be null, which leaves the view without a slot, as in the expanded-page case.
    std::shared_ptr<GADMRAIDAdSlot> slot;
    std::shared_ptr<GADMRAIDAdSlot> MRAIDAdSlot() const override { return slot; }
};

// Records what a protocol answers.
struct RecordingClient : net::URLProtocolClient {
    // Optional, so a test can tell "no response at all" apart from a response with no body; body
    // appends every chunk in arrival order.
    std::optional<net::URLResponse> response;
    std::string body;
    bool finished = false;
    std::optional<net::URLError> error;
    void didReceiveResponse(net::URLProtocol&, const net::URLResponse& r) override { response = r; }
    void didLoadData(net::URLProtocol&, const foundation::Data& data) override {
        body.append(data.begin(), data.end());
    }
    void didFinishLoading(net::URLProtocol&) override { finished = true; }
    void didFailWithError(net::URLProtocol&, const net::URLError& e) override { error = e; }
};

// An empty referer adds no header at all, which gives the "no referer" case. field lets a case
// spell the header name differently, e.g. "REFERER", to check that the lookup ignores case.
net::URLRequest scriptRequest(const std::string& url, const std::string& referer,
                              const std::string& field = "Referer") {
    net::URLRequest request = net::URLRequest::withString(url);
    if (!referer.empty()) {
        request.setValue(referer, field);
    }
    return request;
}

class GADMRAIDInterceptorTest : public testing::Test {
  protected:
    // The scripts are registered before the server starts, so the first mraid.js request can
    // already be answered.
    void SetUp() override {
        MRAIDScripts::serve(server);
        server.start();
        view = std::make_shared<GADWebView>(graphics::Rect{0, 0, 320, 50});
        view->setDelegate(delegate);
    }
    // Drains queued main-loop work so callbacks started by one test do not run during the next.
    void TearDown() override { RunLoop::main().runUntilIdle(); }

    // Loads an ad page that asks for "mraid.js" and answers whether the page
    // found `mraid`.
    std::string loadMRAIDPage() {
        view->loadHTMLString(
            "<html><head><script src=\"mraid.js\"></script></head><body>ad</body></html>",
            foundation::URL::fromString(server.url("/creative/ad")));
        // The first drain lets the queued load begin; runUntil then waits with a timeout of 10 for
        // isLoading to turn false. "typeof mraid" yields "undefined" when no script was delivered.
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return !view->isLoading(); }, 10));
        return view->stringByEvaluatingJavaScriptFromString("typeof mraid");
    }

    testing_support::LocalServer server;
    std::shared_ptr<SlotDelegate> delegate = std::make_shared<SlotDelegate>();
    std::shared_ptr<GADWebView> view;
};

TEST_F(GADMRAIDInterceptorTest, TakesOnlyMRAIDScriptsOfStashedPagesWhileASlotExpectsAnAd) {
    // Stashing the page URL against the view is what makes a referer that points at it count as an
    // ad page.
    GADAdURLStash::add(foundation::URL::fromString("http://ads.test/page"), view);
    // counter is how many enableCanInitWithRequest calls follow the reset, allowed selects allow()
    // or disallow(), and taken is the expected canInitWithRequest answer.
    struct Case {
        const char* rule;
        net::URLRequest request;
        bool allowed;
        int counter;
        bool taken;
    };
    // Each case after the first changes one thing. A fragment or an uppercase scheme in the
    // referer still matches the stash, and so does an uppercase header name. A counter of 0 or
    // disallow() refuses even a matching request, and so do a foreign referer, no referer,
    // "mraid.json", or the implementation URL set just below.
    const std::vector<Case> cases = {
        {"a stashed page's mraid.js",
         scriptRequest("http://cdn.test/mraid.js", "http://ads.test/page"), true, 1, true},
        {"in any folder, referer in any case",
         scriptRequest("http://cdn.test/a/b/mraid.js?v=2", "http://ads.test/page", "REFERER"), true,
         1, true},
        {"the page's address in another form",
         scriptRequest("http://cdn.test/mraid.js", "http://ads.test/page#top"), true, 1, true},
        {"the page's scheme in another case",
         scriptRequest("http://cdn.test/mraid.js", "HTTP://ads.test/page"), true, 1, true},
        {"no slot expects an ad", scriptRequest("http://cdn.test/mraid.js", "http://ads.test/page"),
         true, 0, false},
        {"interception switched off",
         scriptRequest("http://cdn.test/mraid.js", "http://ads.test/page"), false, 1, false},
        {"a page that is not an ad",
         scriptRequest("http://cdn.test/mraid.js", "http://other.test/"), true, 1, false},
        {"no referer", scriptRequest("http://cdn.test/mraid.js", ""), true, 1, false},
        {"another script", scriptRequest("http://cdn.test/mraid.json", "http://ads.test/page"),
         true, 1, false},
        {"the script URL itself", scriptRequest("http://s.test/mraid.js", "http://ads.test/page"),
         true, 1, false},
    };
    // Makes the last case's request URL equal a known implementation path.
    GADMRAIDInterceptor::setInterstitialImplementationPath("http://s.test/mraid.js");
    for (const auto& c : cases) {
        // Resetting per case keeps enable calls from piling up across cases.
        GADMRAIDInterceptor::resetCanInitWithRequestCounter();
        for (int i = 0; i < c.counter; ++i) {
            GADMRAIDInterceptor::enableCanInitWithRequest();
        }
        // The conditional is used only for its side effect.
        c.allowed ? GADMRAIDInterceptor::allow() : GADMRAIDInterceptor::disallow();
        EXPECT_EQ(GADMRAIDInterceptor::canInitWithRequest(c.request), c.taken) << c.rule;
    }
    // A negative counter still means some slot is counted wrongly: any non-zero
    // count lets scripts through, as the class defines it.
    GADMRAIDInterceptor::resetCanInitWithRequestCounter();
    // Reset gives 0 and one disable gives -1, which the check below still reports as enabled.
    GADMRAIDInterceptor::disableCanInitWithRequest();
    EXPECT_TRUE(GADMRAIDInterceptor::canInitWithRequestIsEnabled());
}

TEST_F(GADMRAIDInterceptorTest, ScriptURLSetChangesOnlyWhileAllThreeAreKnown) {
    // Dereferenced unchecked, since a default banner path is expected to exist.
    const std::string banner = *GADMRAIDInterceptor::bannerImplementationPath();
    EXPECT_TRUE(
        GADMRAIDInterceptor::urlIsAnImplementationPath(*foundation::URL::fromString(banner)));
    // With the banner path unknown, the recognised set keeps its old contents: the old banner
    // still matches and the new interstitial path does not.
    GADMRAIDInterceptor::setBannerImplementationPath(std::nullopt);
    GADMRAIDInterceptor::setInterstitialImplementationPath("http://s.test/new/mraid.js");
    EXPECT_TRUE(
        GADMRAIDInterceptor::urlIsAnImplementationPath(*foundation::URL::fromString(banner)));
    EXPECT_FALSE(GADMRAIDInterceptor::urlIsAnImplementationPath(
        *foundation::URL::fromString("http://s.test/new/mraid.js")));
    // Once all three paths are known again, the set is rebuilt from the current values, so the new
    // path matches and the old banner no longer does.
    GADMRAIDInterceptor::setBannerImplementationPath("http://s.test/b.js");
    EXPECT_TRUE(GADMRAIDInterceptor::urlIsAnImplementationPath(
        *foundation::URL::fromString("http://s.test/new/mraid.js")));
    EXPECT_FALSE(
        GADMRAIDInterceptor::urlIsAnImplementationPath(*foundation::URL::fromString(banner)));
    // Restores the defaults so later tests see the original banner path.
    GADMRAIDInterceptor::resetToDefaultPaths();
    EXPECT_EQ(GADMRAIDInterceptor::bannerImplementationPath(),
              std::optional<std::string>("http://sdk.dezuvo.com/mraid/v1/mraid_app_banner.js"));
}

TEST_F(GADMRAIDInterceptorTest, AnswersWithTheFetchedScriptOrFails) {
    server.serve("/ok.js", 200, "var fetched = 1;", "text/plain");
    server.serve("/empty.js", 200, "", "text/plain");
    server.serve("/missing.js", 404, "not here", "text/html");
    server.serve("/broken.js", 500, "var broken = 1;", "text/plain");
    // A null location means there is no script for this kind of page; errorCode is filled in only
    // for the failing cases.
    struct Case {
        const char* rule;
        std::optional<std::string> location;
        std::optional<std::string> body;
        std::optional<long> errorCode;
    };
    // Both 404 and 500 become badServerResponse even though they carry a body, while an empty 200
    // is still a success with zero length.
    const std::vector<Case> cases = {
        {"a script", server.url("/ok.js"), "var fetched = 1;", std::nullopt},
        {"an empty script stays empty", server.url("/empty.js"), "", std::nullopt},
        {"a missing script fails", server.url("/missing.js"), std::nullopt,
         net::URLErrorCode::badServerResponse},
        {"a server error fails", server.url("/broken.js"), std::nullopt,
         net::URLErrorCode::badServerResponse},
        {"no script for the kind of page", std::nullopt, std::nullopt,
         GADMRAIDInterceptor::kNoScriptErrorCode},
    };
    for (const auto& c : cases) {
        auto client = std::make_shared<RecordingClient>();
        // Built directly rather than through canInitWithRequest, so the location set next is the
        // only thing that decides the answer.
        GADMRAIDInterceptor protocol(scriptRequest("http://cdn.test/mraid.js", ""), client);
        protocol.setMraidLocationToLoad(c.location);
        protocol.startLoading();
        // Success is reported as application/javascript even though the server sent text/plain.
        // The expected length equals the body size: 16 for "var fetched = 1;" and 0 for the empty
        // script.
        if (c.body) {
            ASSERT_TRUE(client->response) << c.rule;
            EXPECT_EQ(client->response->mimeType(), "application/javascript") << c.rule;
            EXPECT_EQ(client->response->expectedContentLength(),
                      static_cast<long long>(c.body->size()))
                << c.rule;
            EXPECT_EQ(client->body, *c.body) << c.rule;
            EXPECT_TRUE(client->finished) << c.rule;
            EXPECT_FALSE(client->error) << c.rule;
        } else {
            EXPECT_FALSE(client->response) << c.rule;
            EXPECT_FALSE(client->finished) << c.rule;
            ASSERT_TRUE(client->error) << c.rule;
            EXPECT_EQ(client->error->code, *c.errorCode) << c.rule;
        }
    }
    // Never calling setMraidLocationToLoad fails the same way as an explicit null, in the
    // no-script error domain.
    auto client = std::make_shared<RecordingClient>();
    GADMRAIDInterceptor protocol(scriptRequest("http://cdn.test/mraid.js", ""), client);
    protocol.startLoading();
    ASSERT_TRUE(client->error);
    EXPECT_EQ(client->error->domain, GADMRAIDInterceptor::kNoScriptErrorDomain);
}

TEST_F(GADMRAIDInterceptorTest, AdPagesGetTheScriptOfTheirSlot) {
    auto slot = std::make_shared<FakeSlot>();
    struct Case {
        const char* rule;
        bool hasSlot;
        bool interstitial;
        const char* page;
        int marks;
    };
    const std::vector<Case> cases = {
        {"a banner slot's page", true, false, "inline default", 1},
        {"an interstitial slot's page", true, true, "interstitial default", 1},
        {"a page outside a slot (expanded)", false, false, "inline expanded", 0},
    };
    // A single enable keeps the counter non-zero for every case.
    GADMRAIDInterceptor::enableCanInitWithRequest();
    for (const auto& c : cases) {
        slot->marks = 0;
        slot->interstitial = c.interstitial;
        // Without a slot the page reports "inline expanded" and nothing is marked.
        delegate->slot = c.hasSlot ? slot : nullptr;
        loadMRAIDPage();
        // Delivers the ready message so the bridge settles its state before placement and state
        // are read.
        view->stringByEvaluatingJavaScriptFromString("VIRA_ReceiveMessage('onReadyEventReceived')");
        EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString(
                      "mraid.getPlacementType() + ' ' + mraid.getState()"),
                  c.page)
            << c.rule;
        EXPECT_EQ(slot->marks, c.marks) << c.rule;
    }
    // Covers every mark made across all cases.
    EXPECT_TRUE(slot->markedOnMainThread);
}

TEST_F(GADMRAIDInterceptorTest, EveryAdPageFindsMRAIDBeforeItsFirstScript) {
    auto slot = std::make_shared<FakeSlot>();
    delegate->slot = slot;
    GADMRAIDInterceptor::enableCanInitWithRequest();
    // Records the types of MRAID_ENV and mraid and MRAID_ENV.version. "object,object,3.0"
    // therefore means both were already present before the ad's own first script ran.
    const std::string firstScript =
        "<script>window.found = [typeof MRAID_ENV, typeof mraid,"
        " window.MRAID_ENV && MRAID_ENV.version].join();</script>";
    struct Case {
        const char* rule;
        std::string markup;
        int marks;
    };
    // The ad becomes an MRAID ad only by asking for the script or calling
    // `mraid`, not by the script in front of it.
    const std::vector<Case> cases = {
        {"an ad that never uses it", firstScript + "<p>plain</p>", 0},
        {"after a doctype", "  <!DOCTYPE html>\n" + firstScript, 0},
        {"an ad that asks for the script",
         firstScript + "<script src=\"mraid.js\"></script><p>ad</p>", 1},
        {"an ad that calls it", firstScript + "<script>mraid.getState();</script>", 1},
    };
    for (const auto& c : cases) {
        slot->marks = 0;
        view->loadHTMLString(c.markup, foundation::URL::fromString(server.url("/creative/ad")));
        RunLoop::main().runUntilIdle();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !view->isLoading(); }, 10)) << c.rule;
        // A second drain lets marks queued by the page's calls reach the slot before they are
        // counted.
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("found"), "object,object,3.0")
            << c.rule;
        EXPECT_EQ(slot->marks, c.marks) << c.rule;
    }
    // The bridge tells the component once.
    slot->marks = 0;
    // The last case already marked the slot, so further bridge calls add nothing.
    view->stringByEvaluatingJavaScriptFromString("mraid.getVersion(); mraid.isViewable();");
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(slot->marks, 0);
    // The bridge tag is placed in front of everything, even a doctype.
    EXPECT_EQ(GADMRAIDInterceptor::markupWithMRAIDBridge("<!doctype html"),
              "<script src=\"mraid.js?vira_bridge\"></script><!doctype html");
}

// This test enables nothing, so the script request is not taken and the page gets no mraid even
// though a slot is set.
TEST_F(GADMRAIDInterceptorTest, NoScriptWhileNoSlotExpectsAnAd) {
    delegate->slot = std::make_shared<FakeSlot>();
    EXPECT_EQ(loadMRAIDPage(), "undefined");
}

}  // namespace
