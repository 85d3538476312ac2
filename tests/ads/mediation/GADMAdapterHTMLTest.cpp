/*
 * Tests the HTML mediation adapter by running a one-network waterfall through a GADMAdManager
 * whose outcomes a recording delegate collects. mediate builds a config around the given network
 * data and ad type and starts mediation, adapter() reaches the adapter through the manager's
 * requesting connector, and waitForOutcome spins the main run loop until the delegate has recorded
 * an event or the limit of 20 passes. The tests expect a drawn page to become the banner view with
 * exit code 0, bad data or an interstitial to fail at once with exit code 2, and a passback
 * navigation to count as no fill with exit code 1.
 */
#include <gtest/gtest.h>

#include "ads/foundation/GADMacros.h"
#include "ads/mediation/GADMAdManager.h"
#include "ads/mediation/GADMAdapterHTML.h"
#include "platform/foundation/RunLoop.h"
#include "tests/ads/mediation/PingServer.h"
#include "tests/ads/mediation/RecordingMediationDelegate.h"

namespace {

class GADMAdapterHTMLTest : public testing::Test {
  protected:
    // The delegate is attached before any mediation starts, so the first event of every test is
    // recorded.
    void SetUp() override { manager->setDelegate(delegate); }
    // Runs pending main-loop work before the fixture's members are destroyed.
    void TearDown() override { foundation::RunLoop::main().runUntilIdle(); }

    // One HTML network then nothing, for a banner; "data" as given.
    void mediate(const std::string& data, const std::string& adType = "banner") {
        // make requires this out-parameter, but nothing here reads it.
        std::optional<GADRequestError> error;
        // For adType "banner" and data "{}", the text is {"ad_type": "banner", "ad_networks":
        // [{"id": "h", "adapters": ["GADMAdapterHTML"], "data": {}}]}.
        auto config = GADMConfig::make(
            "unit-1",
            *GADMacros::readJsonIntoDictionary(
                R"({"ad_type": ")" + adType +
                R"(", "ad_networks": [{"id": "h", "adapters": ["GADMAdapterHTML"], "data": )" +
                data + "}]}"),
            error);
        manager->mediateForAdType(config->adType(), config);
    }
    std::shared_ptr<GADMAdapterHTML> adapter() const {
        // Null when no connector is requesting or its adapter is not a GADMAdapterHTML.
        auto connector = manager->requestingConnector();
        return connector ? std::dynamic_pointer_cast<GADMAdapterHTML>(connector->adapter())
                         : nullptr;
    }
    void waitForOutcome() {
        // Only the first event is awaited; a test that sees no event after the limit fails in its
        // own checks.
        foundation::RunLoop::main().runUntil([&] { return !delegate->events.empty(); }, 20);
    }

    mediation_test::PingServer pings;
    std::shared_ptr<mediation_test::RecordingMediationDelegate> delegate =
        std::make_shared<mediation_test::RecordingMediationDelegate>();
    std::shared_ptr<GADMAdManager> manager = std::make_shared<GADMAdManager>();
};

TEST_F(GADMAdapterHTMLTest, DrawnPageIsTheBanner) {
    mediate(
        R"({"adxtym_html": "<body style='margin:0'><div style='width:320px;height:50px;background:#f00'></div></body>"})");
    // Read right after mediate, before the loop runs, so the web view and its 320 by 50 frame
    // exist without waiting.
    std::shared_ptr<GADMAdapterHTML> html = adapter();
    ASSERT_TRUE(html);
    ASSERT_TRUE(html->webView());
    EXPECT_EQ(html->webView()->frame(), graphics::Rect(0, 0, 320, 50));
    EXPECT_FALSE(html->webView()->isOpaque());
    waitForOutcome();
    EXPECT_EQ(delegate->events, std::vector<std::string>{"ad"});
    EXPECT_EQ(delegate->lastView, html->webView());
    EXPECT_EQ(delegate->exitCodes, std::vector<std::int64_t>{0});
}

// No loop run happens between mediate and the checks, so each of these cases must fail without
// waiting.
TEST_F(GADMAdapterHTMLTest, BadCredentialsAndInterstitialsFailAtOnce) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"adxtym_html": "<p>x</p>", "adxtym_passback_url": ""})", "banner"},
        {R"({"adxtym_html": "<p>x</p>", "adxtym_passback_url": "http://[bad"})", "banner"},
        {R"({"adxtym_html": ""})", "banner"},
        {R"({})", "banner"},
        {R"({"adxtym_html": "<p>x</p>"})", "interstitial"},
    };
    for (const auto& [data, adType] : cases) {
        // The delegate and manager are shared by every pass of the loop, so earlier results are
        // cleared first.
        delegate->events.clear();
        delegate->exitCodes.clear();
        mediate(data, adType);
        EXPECT_EQ(delegate->exitCodes, std::vector<std::int64_t>{2}) << data;
        EXPECT_EQ(delegate->events, std::vector<std::string>{"fail 9"}) << data;
    }
}

// The first two cases show the passback scheme matched regardless of case; the third navigates to
// the configured passback URL without its trailing slash and with a query, and still counts.
TEST_F(GADMAdapterHTMLTest, PassbackMeansNoFill) {
    const char* cases[] = {
        R"({"adxtym_html": "<body><script>location.href = 'passback://none';</script></body>"})",
        R"({"adxtym_html": "<body><script>location.href = 'PassBack://none';</script></body>"})",
        R"({"adxtym_passback_url": "http://network.test/pb/",
            "adxtym_html": "<body><script>location.href = 'http://network.test/pb?x=1';</script></body>"})",
    };
    for (const char* data : cases) {
        delegate->events.clear();
        delegate->exitCodes.clear();
        mediate(data);
        waitForOutcome();
        EXPECT_EQ(delegate->exitCodes, std::vector<std::int64_t>{1}) << data;
        EXPECT_EQ(delegate->events, std::vector<std::string>{"fail 9"}) << data;
    }
}

// Needs no fixture: one trailing slash is ignored, two are not, and an empty path equals "/".
TEST(GADMAdapterHTML, PathsMatchWithOneTrailingSlash) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"/pb", "/pb", true},    {"/pb/", "/pb", true}, {"/pb", "/pb/", true},
        {"/pb//", "/pb", false}, {"/pb", "/pc", false}, {"", "/", true},
    };
    for (const auto& [path, other, equivalent] : cases) {
        EXPECT_EQ(GADMAdapterHTML::isPathEquivalentToPath(path, other), equivalent)
            << path << " " << other;
    }
}

}  // namespace
