/*
 * Tests how GADMConfig turns a mediation response into settings, ad types, response fields, errors
 * and per-network adapter classes, plus the list of adapter names. LogLines collects every log
 * message, the fixture registers the test adapters and installs the collector in SetUp and removes
 * it in TearDown, and make parses JSON for unit "unit-1" into the fixture's error member. The
 * tests compare exact log lines, so the collector must be in place before any make call. A second
 * group checks GADMAdNetworkAdapter::availableAdapterNames, including that names are gathered once
 * by the launch work.
 */
#include <gtest/gtest.h>

#include "ads/api/GADRequest.h"
#include "ads/foundation/GADApplication.h"
#include "ads/foundation/GADMacros.h"
#include "ads/mediation/GADMAdNetworkAdapterClass.h"
#include "ads/mediation/GADMConfig.h"
#include "platform/foundation/JSON.h"
#include "tests/ads/mediation/TestAdapters.h"

namespace {

// Records each logged text so the tests can compare whole messages.
class LogLines : public GADLogChecker {
  public:
    void message(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// Dereferences the parse result, so the input must be a valid JSON object.
foundation::Dictionary parse(const std::string& json) {
    return *GADMacros::readJsonIntoDictionary(json);
}

class GADMConfigTest : public testing::Test {
  protected:
    // Adapters are registered before any config is made so their names resolve during the search.
    void SetUp() override {
        mediation_test::registerTestAdapters();
        GADMacros::setLogChecker(log);
    }
    // Removes the collector so later tests do not write into this fixture's LogLines.
    void TearDown() override { GADMacros::setLogChecker(nullptr); }

    // error is a fixture member, so a value set by one make call is still visible after later
    // calls; a rejected response gives null.
    std::shared_ptr<GADMConfig> make(const std::string& json) {
        return GADMConfig::make("unit-1", parse(json), error);
    }

    std::shared_ptr<LogLines> log = std::make_shared<LogLines>();
    std::optional<GADRequestError> error;
};

TEST_F(GADMConfigTest, SettingsAndTheirDefaults) {
    // refresh and timeout are compared as doubles, the timeout in seconds.
    struct Case {
        const char* settings;
        double refresh;
        double timeout;
        std::int64_t animation;
    };
    // Refresh stays off unless below 30000, a number given as text is read, milliseconds become
    // seconds (2500 gives 2.5), a timeout of zero or below keeps 10, and animation values 9 and -1
    // fall back to 8.
    const Case cases[] = {
        {R"({})", 0, 10.0, 8},
        {R"({"refresh": 29999})", 29999, 10.0, 8},
        {R"({"refresh": 30000})", 0, 10.0, 8},  // 30000 and above turn refresh off
        {R"({"refresh": 45000})", 0, 10.0, 8},
        {R"({"refresh": "60"})", 60, 10.0, 8},  // a number given as text
        {R"({"refresh": [60]})", 0, 10.0, 8},   // wrong type keeps the default
        {R"({"ad_network_timeout_millis": 2500})", 0, 2.5, 8},
        {R"({"ad_network_timeout_millis": 0})", 0, 10.0, 8},  // would time out at once
        {R"({"ad_network_timeout_millis": -5})", 0, 10.0, 8},
        {R"({"ad_transition_anim": 0})", 0, 10.0, 0},
        {R"({"ad_transition_anim": 9})", 0, 10.0, 8},
        {R"({"ad_transition_anim": -1})", 0, 10.0, 8},
    };
    for (const Case& c : cases) {
        // With settings "{}" the response is {"ad_networks": [], "settings": {}}.
        auto config = make(std::string(R"({"ad_networks": [], "settings": )") + c.settings + "}");
        ASSERT_TRUE(config) << c.settings;
        EXPECT_EQ(config->refreshInterval(), c.refresh) << c.settings;
        EXPECT_EQ(config->adNetworkTimeout(), c.timeout) << c.settings;
        EXPECT_EQ(config->bannerAnimationType(), c.animation) << c.settings;
    }
}

// Unknown strings give an invalid size of -1 by -1 rather than null, and a non-string or missing
// ad_type gives an invalid type.
TEST_F(GADMConfigTest, AdTypesAreMatchedExactly) {
    const std::pair<const char*, GADAdSize> banners[] = {
        {"banner", {{320, 50}, 0}},
        {"largebanner", {{320, 100}, 0}},
        {"mrec", {{300, 250}, 0}},
        {"fullbanner", {{468, 60}, 0}},
        {"leaderboard", {{728, 90}, 0}},
        {"skyscraper", {{120, 600}, 0}},
        {"Banner", {{-1, -1}, 0}},  // case matters: invalid
        {"", {{-1, -1}, 0}},
    };
    for (const auto& [text, size] : banners) {
        auto type = GADMConfig::adTypeFromString(std::string(text));
        // Every string here, valid or not, yields a non-interstitial type.
        EXPECT_FALSE(type->isInterstitial()) << text;
        EXPECT_TRUE(GADAdSizeIsEqualToAdSize(type->adSize(), size)) << text;
    }
    EXPECT_TRUE(GADMConfig::adTypeFromString(std::string("interstitial"))->isInterstitial());
    EXPECT_FALSE(make(R"({"ad_networks": [], "ad_type": 3})")->adType()->isValid());
    EXPECT_FALSE(make(R"({"ad_networks": []})")->adType()->isValid());
}

// Entries that are not objects are dropped, leaving two; an empty id is accepted, a numeric id
// becomes text, a non-list nofill_urls is absent, and an empty click list is kept as an empty
// array.
TEST_F(GADMConfigTest, ResponseFields) {
    auto config = make(R"({"ad_type": "banner", "qdata": "q&1", "settings": {
        "imp_urls": ["http://i"], "click_urls": [], "nofill_urls": "not a list"},
        "ad_networks": [
          "skipped", 5,
          {"id": 12345, "data": {"pubid": "pub-1"}, "extras": {"e": "1"}, "ad": {"a": 1},
           "allocation_id": 77, "imp_urls": ["http://n"], "adapters": ["TestFillingAdapter"]},
          {"id": "", "adapters": ["TestSilentAdapter"], "allocation_id": {"x": 1}}]})");
    // The error text is read only when make returned null.
    ASSERT_TRUE(config) << error->localizedDescription();
    EXPECT_FALSE(error);
    EXPECT_EQ(config->appKey(), "unit-1");
    EXPECT_EQ(config->qdata(), "q&1");
    EXPECT_EQ(config->impressionURLs(), foundation::Array{"http://i"});
    EXPECT_EQ(config->clickURLs(), foundation::Array{});
    EXPECT_FALSE(config->noFillURLs());
    ASSERT_EQ(config->adNetworkConfigs().size(), 2u);
    const auto& first = *config->adNetworkConfigs()[0];
    EXPECT_EQ(first.networkID(), "12345");
    EXPECT_EQ(first.publisherID(), "pub-1");
    EXPECT_EQ(first.extras(), (foundation::Dictionary{{"e", "1"}}));
    EXPECT_EQ(first.ad(), (foundation::Dictionary{{"a", 1}}));
    // Values inserted into pings as text: numbers become their text, other
    // values are dropped.
    EXPECT_EQ(first.allocationID(), "77");
    EXPECT_EQ(first.impressionURLs(), foundation::Array{"http://n"});
    ASSERT_TRUE(first.adapterClass());
    EXPECT_EQ(first.adapterClass()->name(), "TestFillingAdapter");
    // The description joins network ID, adapter name and publisher data in this order.
    EXPECT_EQ(first.description(), "networkID:12345 adapter:TestFillingAdapter data:pub-1");
    EXPECT_EQ(config->adNetworkConfigs()[1]->networkID(), "");
    // An object allocation_id is dropped, like the object qdata below, while the number 42 becomes
    // "42".
    EXPECT_FALSE(config->adNetworkConfigs()[1]->allocationID());
    EXPECT_FALSE(make(R"({"ad_networks": [], "qdata": {"x": 1}})")->qdata());
    EXPECT_EQ(make(R"({"ad_networks": [], "qdata": 42})")->qdata(), "42");
}

// Each case returns null with kGADErrorMediationDataError; a missing or non-array ad_networks
// gives the generic message, and a bad entry gives one naming the entry's fault.
TEST_F(GADMConfigTest, ResponseErrorsEndParsing) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "Request Error: The mediation response was invalid."},
        {R"({"ad_networks": {}})", "Request Error: The mediation response was invalid."},
        {R"({"ad_networks": [{"adapters": ["TestFillingAdapter"]}]})",
         "The ZiZez Mediation response was invalid: An ad network config has no network ID."},
        {R"({"ad_networks": [{"id": ["x"]}]})",
         "The ZiZez Mediation response was invalid: An ad network config has an invalid network "
         "ID."},
    };
    for (const auto& [json, message] : cases) {
        EXPECT_FALSE(make(json)) << json;
        ASSERT_TRUE(error) << json;
        EXPECT_EQ(error->code(), kGADErrorMediationDataError) << json;
        EXPECT_EQ(error->localizedDescription(), message) << json;
    }
}

// Each case lists the adapter names given, the class expected to be found and the first log line
// expected.
TEST_F(GADMConfigTest, AdapterSearch) {
    struct Case {
        const char* adapters;
        const char* found;   // "" for no adapter class
        const char* logged;  // "" for no log line
    };
    const Case cases[] = {
        // An unknown name is skipped.
        {R"(["NoSuchAdapter", "TestSilentAdapter"])", "TestSilentAdapter", ""},
        {R"(["TestFillingSubclassAdapter"])", "TestFillingSubclassAdapter", ""},
        // The search stops at the first usable class: the old one is never examined.
        {R"(["TestSilentAdapter", "TestOldAPIAdapter"])", "TestSilentAdapter", ""},
        {R"(["TestOldAPIAdapter"])", "",
         "Ad network adapter TestOldAPIAdapter implements an old API. Please update the "
         "adapter. No valid adapters found for this ad network."},
        {R"(["TestOldAPIAdapter", "TestOtherOldAPIAdapter", "TestSilentAdapter"])",
         "TestSilentAdapter",
         "Ad network adapters (TestOldAPIAdapter, TestOtherOldAPIAdapter) implement an "
         "old API. Please update the adapters."},
        {R"(["NoSuchAdapter"])", "",
         "Cannot find an ad network adapter with the name(s): (\n    NoSuchAdapter\n). "
         "Remember to link all required ad network adapters and SDKs, and set -ObjC in the "
         "'Other Linker Flags' setting of your build target."},
        {R"(null)", "",
         "Cannot find an ad network adapter with the name(s): (null). Remember to link "
         "all required ad network adapters and SDKs, and set -ObjC in the 'Other Linker Flags' "
         "setting of your build target."},
    };
    for (const Case& c : cases) {
        log->lines.clear();
        // The second entry, {"id": "next"}, has no adapters, so one line is always logged and the
        // expected count is 1 or 2.
        auto config = make(std::string(R"({"ad_networks": [{"id": "n", "adapters": )") +
                           c.adapters + R"(}, {"id": "next"}]})");
        // Adapter errors are logged and parsing goes on with the entry kept.
        ASSERT_TRUE(config) << c.adapters;
        ASSERT_EQ(config->adNetworkConfigs().size(), 2u) << c.adapters;
        const auto& adapterClass = config->adNetworkConfigs()[0]->adapterClass();
        EXPECT_EQ(adapterClass ? adapterClass->name() : "", c.found) << c.adapters;
        // The second entry, without adapters, always logs.
        ASSERT_EQ(log->lines.size(), *c.logged ? 2u : 1u) << c.adapters;
        if (*c.logged) {
            EXPECT_EQ(log->lines.front(), c.logged) << c.adapters;
        }
    }
}

}  // namespace

namespace {

// Registered test adapters and built-in ones are listed, but TestOtherOldAPIAdapter is not,
// although the adapter search resolves it.
TEST(GADMAdNetworkAdapterTest, AvailableAdapterNamesFollowTheProtocol) {
    mediation_test::registerTestAdapters();
    const std::optional<std::set<std::string>> names =
        GADMAdNetworkAdapter::availableAdapterNames();
    ASSERT_TRUE(names);
    for (const char* present :
         {"GADMAdapterCustomEvents", "GADMAdapterDezuvoZiZezAds", "TestFillingAdapter",
          "TestFillingSubclassAdapter", "TestOldAPIAdapter"}) {
        EXPECT_TRUE(names->count(present)) << present;
    }
    EXPECT_FALSE(names->count("TestOtherOldAPIAdapter"));
}

// After runEarlyActivities the names are fixed, so TestLateAdapter, registered later, is missing,
// and each request's "adapters" parameter holds the saved names in std::set order, which is
// sorted.
TEST(GADMAdNetworkAdapterTest, TheLaunchWorkKeepsTheAdapterNamesForEveryRequest) {
    // As the first slot starts it, before its request.
    GADApplication::sharedApplication().runEarlyActivities();
    // A class registered later is not looked for again.
    GADMAdNetworkAdapterClass::registerAdapterClass<
        mediation_test::BehavingAdapter<mediation_test::Behaviour::Fill>>("TestLateAdapter");
    const std::optional<std::set<std::string>> names =
        GADMAdNetworkAdapter::availableAdapterNames();
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->count("GADMAdapterHTML"));
    EXPECT_FALSE(names->count("TestLateAdapter"));
    EXPECT_EQ(GADRequest::request()->parameters()["adapters"],
              foundation::Value(foundation::Array(names->begin(), names->end())));
}

}  // namespace
