/*
 * Tests the pings mediation sends: keyword filling in URL templates by
 * GADMUtilities::mediationURLFrom, the no-fill ping with exit codes and durations, impression and
 * click pings of a banner and its refreshes, and answers dropped once a new waterfall starts. A
 * PingServer records each request target, pingsHeard spins the main loop until enough have
 * arrived, and mediateBanner wraps settings and networks into a banner config. Tests that depend
 * on network timeouts drive time with a ManualClock confined to a block, so the timeouts fire
 * before the pings are read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/foundation/GADApplication.h"
#include "ads/foundation/GADMacros.h"
#include "ads/mediation/GADMAdManager.h"
#include "ads/mediation/GADMUtilities.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "tests/ads/mediation/PingServer.h"
#include "tests/ads/mediation/RecordingMediationDelegate.h"
#include "tests/ads/mediation/TestAdapters.h"

namespace {

using mediation_test::lastAdapter;

// Any parse error is discarded; the config is used as returned.
std::shared_ptr<GADMConfig> configFrom(const std::string& json) {
    std::optional<GADRequestError> error;
    return GADMConfig::make("unit-1", *GADMacros::readJsonIntoDictionary(json), error);
}

// The value of a query parameter in a request target.
std::string parameter(const std::string& target, const std::string& name) {
    // Searching with the "?" or "&" before the name keeps "aec" from matching inside a longer name
    // such as "xaec".
    std::size_t at = target.find("?" + name + "=");
    if (at == std::string::npos) {
        at = target.find("&" + name + "=");
    }
    if (at == std::string::npos) {
        return "<absent>";
    }
    const std::size_t start = at + name.size() + 2;
    // For the last parameter find returns npos, and substr stops at the end of the string.
    return target.substr(start, target.find('&', start) - start);
}

class GADMPingsTest : public testing::Test {
  protected:
    void SetUp() override {
        mediation_test::registerTestAdapters();
        manager->setDelegate(delegate);
    }

    // Runs the loop until the server has heard `count` pings.
    std::vector<std::string> pingsHeard(std::size_t count) {
        // Returns what arrived even if fewer than count came before the limit, so callers check
        // the size.
        foundation::RunLoop::main().runUntil([&] { return pings.requests().size() >= count; }, 20);
        return pings.requests();
    }

    // A banner waterfall with the settings member and the networks given.
    void mediateBanner(const std::string& settings, const std::string& networks) {
        // With settings "\"settings\": {}" and one network {"id": "c"}, the response is
        // {"ad_type": "banner", "settings": {}, "ad_networks": [{"id": "c"}]}.
        manager->mediateForAdType(GADAdType::bannerAdTypeForSize(kGADAdSizeBanner),
                                  configFrom(R"({"ad_type": "banner", )" + settings +
                                             R"(, "ad_networks": [)" + networks + "]}"));
    }

    mediation_test::PingServer pings;
    std::shared_ptr<mediation_test::RecordingMediationDelegate> delegate =
        std::make_shared<mediation_test::RecordingMediationDelegate>();
    std::shared_ptr<GADMAdManager> manager = std::make_shared<GADMAdManager>();
};

TEST_F(GADMPingsTest, KeywordsAreFilledLiterally) {
    struct Case {
        const char* templateText;
        std::optional<std::string> qdata;
        const char* expected;  // nullptr for no URL
    };
    // qdata is inserted without escaping, so its "&" splits the query; the refresh keyword becomes
    // 1, the device keyword becomes empty, and an absent value leaves its keyword in place.
    const Case cases[] = {
        {"http://p/x?q=@gw_qdata@&l=@gw_adlocid@&d=@gw_devid@&r=@gw_adnetrefresh@", "a&b=c",
         "http://p/x?q=a&b=c&l=unit&d=&r=1"},  // "&" splits the query as it stands
        {"http://p/x?a=@gw_allocid@&n=@gw_adnetid@", "q",
         "http://p/x?a=@gw_allocid@&n=net"},  // a missing value keeps its keyword
        {"http://p/x?m=@@@gw_qdata@@@", "q", "http://p/x?m=@@q@@"},       // doubled at signs stay
        {"http://p/x?m=@@gw_qdata@@", "q", "http://p/x?m=@@gw_qdata@@"},  // a literal, no macro
        {"", "q", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<foundation::URL> url =
            GADMUtilities::mediationURLFrom(c.templateText, "unit", true, std::nullopt, "net",
                                            c.qdata, "5", "6", std::nullopt, std::nullopt);
        // An empty template gives no URL at all.
        EXPECT_EQ(url.has_value(), c.expected != nullptr) << c.templateText;
        if (url && c.expected) {
            EXPECT_EQ(url->absoluteString(), c.expected) << c.templateText;
        }
    }
}

// Networks a and b have no adapters and c never answers; advancing by the default timeout of 10
// ends c's turn, giving exit codes 4, 4 and 3 in order.
TEST_F(GADMPingsTest, NoFillCarriesEveryExitCodeAndDuration) {
    {
        foundation::ManualClock clock;
        manager->mediateForAdType(
            GADAdType::bannerAdTypeForSize(kGADAdSizeBanner),
            configFrom(R"({"ad_type": "banner", "ad_networks": [{"id": "a"}, {"id": "b"},
                          {"id": "c", "adapters": ["TestSilentAdapter"]}]})"));
        clock.advance(10);
    }
    const std::vector<std::string> heard = pingsHeard(1);
    ASSERT_EQ(heard.size(), 1u);
    const std::string& ping = heard[0];
    // rfind at position 0 tests a prefix; the session id that follows varies.
    EXPECT_EQ(ping.rfind("/nofill?ad_loc=unit-1&qdata=&js=vira-sdk-i-v6.12.2&session_id=", 0), 0u)
        << ping;
    EXPECT_EQ(parameter(ping, "aec"), "4,4,3");
    const std::string durations = parameter(ping, "adt");
    // Two commas mean one duration per network.
    EXPECT_EQ(std::count(durations.begin(), durations.end(), ','), 2) << durations;
    // The timings went with the ping.
    EXPECT_FALSE(delegate->statistics.adapterExitCodesParameter());
}

TEST_F(GADMPingsTest, ImpressionsAndClicksOfABanner) {
    // The click list holds the number 7 between two templates; only the two strings are pinged, or
    // five pings would arrive.
    const std::string settings =
        R"("settings": {"imp_urls": [")" + pings.url("/config-imp?aec=@gw_aec@&n=@gw_adnetid@") +
        R"("], "click_urls": [")" + pings.url("/clk1?aec=@gw_aec@&nr=@gw_adnetrefresh@") +
        R"(", 7, ")" + pings.url("/clk2?seq=@gw_seqnum@") + R"("]})";
    const std::string ownImpression = pings.url(
        "/net-imp?n=@gw_adnetid@&al=@gw_allocid@&q=@gw_qdata@&aec=@gw_aec@"
        "&nr=@gw_adnetrefresh@&seq=@gw_seqnum@");
    // Network a has no adapter (code 4) and b fills (code 0), so b's first impression carries
    // "4,0" and refresh 0.
    manager->mediateForAdType(GADAdType::bannerAdTypeForSize(kGADAdSizeBanner),
                              configFrom(R"({"ad_type": "banner", "qdata": "Q", )" + settings + R"(,
            "ad_networks": [{"id": "a"}, {"id": "b", "allocation_id": 9,
                "adapters": ["TestFillingAdapter"], "imp_urls": [")" +
                                         ownImpression + R"("]}]})"));
    mediation_test::TestAdapter* adapter = lastAdapter();
    std::shared_ptr<GADMAdNetworkConnector> connector = adapter->connector();
    connector->adapterClickDidOccurInBanner(*adapter, adapter->view);
    // After the click, the adapter delivers again, which counts as a refresh and sends a second
    // impression with exit codes "0" and refresh 1.
    connector->adapterWillLeaveApplication(*adapter);  // the same ad: no second click ping
    adapter->deliverBanner();                          // a refresh: a new impression
    const std::vector<std::string> heard = pingsHeard(4);
    ASSERT_EQ(heard.size(), 4u);
    auto find = [&](const std::string& prefix) {
        const auto found = std::find_if(heard.begin(), heard.end(), [&](const std::string& t) {
            return t.rfind(prefix, 0) == 0;
        });
        return found == heard.end() ? std::string("<none>") : *found;
    };
    // Clicks carry no exit codes: the keyword stays.
    EXPECT_EQ(find("/clk1"), "/clk1?aec=@gw_aec@&nr=0");
    // Matched up to "seq=" because the sequence text comes from the application's statistics.
    const std::string first = find("/net-imp?n=b&al=9&q=Q&aec=4,0&nr=0&seq=");
    const std::string refresh = find("/net-imp?n=b&al=9&q=Q&aec=0&nr=1&seq=");
    EXPECT_NE(first, "<none>");
    ASSERT_NE(refresh, "<none>");
    // Every ping gets the application's sequence text.
    EXPECT_EQ(
        parameter(find("/clk2"), "seq"),
        GADApplication::sharedApplication().statistics()->objectForKey("preqs").stringValue());

    // A network without impression templates uses the configuration's.
    mediateBanner(settings, R"({"id": "c", "adapters": ["TestFillingAdapter"]})");
    // The second waterfall adds only c's impression, which is the fifth ping.
    EXPECT_EQ(pingsHeard(5).back(), "/config-imp?aec=0&n=c");
}

// a fills and is shown; the new waterfall's b and c stay silent and d fills, each clock step of 2
// ending one 2000 ms turn, so d's impression carries "3,3,0".
TEST_F(GADMPingsTest, ARefreshDroppedDuringANewWaterfallPingsNothing) {
    const std::string settings =
        R"("settings": {"ad_network_timeout_millis": 2000, "imp_urls": [")" +
        pings.url("/imp?aec=@gw_aec@&n=@gw_adnetid@") + R"("]})";
    auto waterfall = [&](const std::string& networks) { mediateBanner(settings, networks); };
    {
        foundation::ManualClock clock;
        waterfall(R"({"id": "a", "adapters": ["TestFillingAdapter"]})");
        mediation_test::TestAdapter* shown = lastAdapter();
        waterfall(R"({"id": "b", "adapters": ["TestSilentAdapter"]},
                     {"id": "c", "adapters": ["TestSilentAdapter"]},
                     {"id": "d", "adapters": ["TestFillingAdapter"]})");
        clock.advance(2);
        // The shown network refreshes while the second network's turn runs:
        // the manager drops the answer.
        shown->deliverBanner();
        clock.advance(2);
    }
    std::vector<std::string> heard = pingsHeard(2);
    // Time for a ping sent for the dropped answer to arrive as well.
    foundation::RunLoop::main().runUntil([&] { return pings.requests().size() > 2; }, 1);
    heard = pings.requests();
    // Sorted because the order of arrival is not fixed.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"/imp?aec=0&n=a", "/imp?aec=3,3,0&n=d"}));
}

// a is shown, then a new waterfall runs b (silent) and c (fills); a's failure during b's turn is
// dropped, so a's click still reports refresh 0.
TEST_F(GADMPingsTest, AFailureDroppedDuringANewWaterfallLeavesTheShownAdsClick) {
    const std::string settings =
        R"("settings": {"ad_network_timeout_millis": 2000, "click_urls": [")" +
        pings.url("/clk?nr=@gw_adnetrefresh@") + R"("]})";
    auto waterfall = [&](const std::string& networks) { mediateBanner(settings, networks); };
    {
        foundation::ManualClock clock;
        waterfall(R"({"id": "a", "adapters": ["TestFillingAdapter"]})");
        mediation_test::TestAdapter* shown = lastAdapter();
        waterfall(R"({"id": "b", "adapters": ["TestSilentAdapter"]},
                     {"id": "c", "adapters": ["TestFillingAdapter"]})");
        // The shown network fails while the second network's turn runs: the
        // manager drops the answer, and the shown ad is still its first one.
        shown->fail();
        EXPECT_FALSE(shown->connector()->didNetworkRefresh());
        shown->connector()->adapterClickDidOccurInBanner(*shown, shown->view);
        clock.advance(2);
    }
    // The impressions of "a" and "c" and the click.
    std::vector<std::string> clicks;
    // Three pings arrive: the impressions of a and c and the click; only clicks are kept.
    for (const std::string& ping : pingsHeard(3)) {
        if (ping.rfind("/clk", 0) == 0) {
            clicks.push_back(ping);
        }
    }
    EXPECT_EQ(clicks, std::vector<std::string>{"/clk?nr=0"});
}

// An empty click list still marks the connector clicked but sends nothing, so only the two
// impressions arrive.
TEST_F(GADMPingsTest, AnEmptyClickListSendsNoClickPing) {
    manager->mediateForAdType(
        GADAdType::bannerAdTypeForSize(kGADAdSizeBanner),
        configFrom(R"({"ad_type": "banner", "settings": {"click_urls": [], "imp_urls": [")" +
                   pings.url("/imp") +
                   R"("]}, "ad_networks": [{"id": "c", "adapters": ["TestFillingAdapter"]}]})"));
    mediation_test::TestAdapter* adapter = lastAdapter();
    adapter->connector()->adapterClickDidOccurInBanner(*adapter, adapter->view);
    EXPECT_TRUE(adapter->connector()->clicked());
    adapter->deliverBanner();
    EXPECT_EQ(pingsHeard(2), (std::vector<std::string>{"/imp", "/imp"}));
}

}  // namespace
