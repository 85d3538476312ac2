/*
 * Exercises the lookup model that fetches app records for lists of app or developer ids, archives
 * each answer and announces the results, along with the file cache behind it and the cell that
 * shows one record. The fixture points the model's lookup service at a local server whose /lookup
 * answer depends on the id. It sets simulated network flags of 0 before making the fixture's
 * model, which therefore starts unreachable, and it keeps the results of each loaded notification
 * in arrival order. Tests that need lookups call goOnline first, while offline tests read only
 * what NSArrayCache already holds.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/foundation/ApplicationHome.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PathUtilities.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "remote/MoreFromDeveloper/NSArrayCache.h"
#include "remote/MoreFromDeveloper/THCacher.h"
#include "remote/MoreFromDeveloper/THMoreFromDeveloperCell.h"
#include "remote/MoreFromDeveloper/THMoreFromDeveloperModel.h"
#include "tests/support/LocalServer.h"

namespace {

using foundation::RunLoop;
using foundation::Value;

// Builds a minimal result record that carries only the trackName which names() reads back.
Value record(const std::string& name) {
    return Value::dictionary({{"trackName", name}});
}

// Returns the track names in array order, so a test checks both the content and the order of an
// announcement or an archive.
std::vector<std::string> names(const Value& results) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < results.count(); ++i) {
        out.push_back(results.at(i).get("trackName").stringValue());
    }
    return out;
}

class MoreFromDeveloperTest : public testing::Test {
  protected:
    void SetUp() override {
        // The id picks the answer: "broken" gets unparsable JSON, "dev" gets a developer record
        // followed by four apps, and any other id gets one record named "App <id>" whose
        // artworkUrl100 is a number rather than a string.
        server.server().Get(
            "/lookup", [this](const httplib::Request& request, httplib::Response& response) {
                // The handler can run on the server's thread while the test reads the count, which
                // is why lookups is atomic.
                ++lookups;
                const std::string id = request.get_param_value("id");
                if (id == "broken") {
                    response.set_content("{not json", "application/json");
                } else if (id == "dev") {
                    response.set_content(
                        R"({"resultCount": 5, "results": [{"trackName": "The Developer"},
                    {"trackName": "A"}, {"trackName": "B"}, {"trackName": "C"}, {"trackName": "D"}]})",
                        "application/json");
                } else {
                    response.set_content(R"({"resultCount": 1, "results": [{"trackName": "App )" +
                                             id + R"(", "artworkUrl100": 5}]})",
                                         "application/json");
                }
            });
        server.start();
        // This is set before make(), so the model builds its lookup URLs on the local server, as
        // the lookupURL check in the online test shows.
        THMoreFromDeveloperModel::setLookupService(server.url(""));
        net::Reachability::setSimulatedNetworkFlags(0);
        model = THMoreFromDeveloperModel::make();
        token = foundation::NotificationCenter::defaultCenter().addObserver(
            kMoreFromDeveloperLoadedNotification, model.get(), nullptr,
            [this](const foundation::Notification& note) {
                announced.push_back(note.userInfo.get("results"));
            });
    }
    void TearDown() override {
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
        net::Reachability::setSimulatedNetworkFlags(std::nullopt);
    }
    void goOnline() {
        net::Reachability::setSimulatedNetworkFlags(2);
        // A flag change reaches the model asynchronously, so the run loop spins until the model
        // reports reachable, and the test fails if that does not happen within the limit of 10.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return model->isReachable(); }, 10));
    }

    testing_support::LocalServer server;
    std::atomic<int> lookups{0};
    THMoreFromDeveloperModel::Ptr model;
    foundation::NotificationCenter::ObserverToken token;
    std::vector<Value> announced;
};

TEST_F(MoreFromDeveloperTest, OfflineTheArchivesAreAnnouncedOnceAndNothingIsSent) {
    NSArrayCache::storeArrayToCacheWithKey(Value::array({record("one")}), "1");
    NSArrayCache::storeArrayToCacheWithKey(Value::array({record("two"), record("three")}), "2");
    EXPECT_FALSE(model->isReachable());
    // "never" has no archive and is skipped, so the single announcement joins the archives of "1"
    // and "2" in list order: one, two, three.
    model->loadAppIds({"1", "2", "never"});
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(names(announced[0]), (std::vector<std::string>{"one", "two", "three"}));
    // Offline, loadAppId returns false and sends nothing, yet a second announcement still follows.
    EXPECT_FALSE(model->loadAppId("unknown"));
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[1].count(), 3u);  // the batch of the last list
    EXPECT_EQ(lookups.load(), 0);
}

TEST_F(MoreFromDeveloperTest, OnlineLookupsAreArchivedAndAnnouncedAfterTheLastAnswer) {
    goOnline();
    model->loadAppIds({"7", "8"});
    // Each id opens its own request at once, and the announcement waits until both have answered.
    EXPECT_EQ(model->openRequestIds().size(), 2u);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !announced.empty(); }, 20));
    EXPECT_EQ(lookups.load(), 2);
    // The results follow the order in which the ids were asked, and each answer is also archived
    // under its own id.
    EXPECT_EQ(names(announced[0]), (std::vector<std::string>{"App 7", "App 8"}));
    EXPECT_EQ(names(NSArrayCache::initArrayFromCacheWithKey("7")),
              (std::vector<std::string>{"App 7"}));
    const std::string url =
        THMoreFromDeveloperModel::lookupURL("42", THLookupRequestType::developer);
    EXPECT_EQ(url.rfind(server.url("/lookup?country="), 0), 0u) << url;
    EXPECT_NE(url.find("&id=42&entity=software"), std::string::npos) << url;
}

TEST_F(MoreFromDeveloperTest, OnANetworkAlreadyUpTheModelGoesOnlineWithoutAChange) {
    // Only local is built with the loopback host; the saved host is put back at once for any model
    // made later.
    const std::string host = THMoreFromDeveloperModel::reachabilityHost();
    THMoreFromDeveloperModel::setReachabilityHost("127.0.0.1");
    auto local = THMoreFromDeveloperModel::make();
    THMoreFromDeveloperModel::setReachabilityHost(host);
    // SetUp left the simulated flags at 0, yet this model is expected to become reachable without
    // any change to them.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return local->isReachable(); }, 10));
    EXPECT_TRUE(local->loadAppId("9"));
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return local->openRequestIds().empty(); }, 20));
    EXPECT_EQ(lookups.load(), 1);
}

TEST_F(MoreFromDeveloperTest, ADeveloperAnswerKeepsItsAppsWithoutTheDeveloper) {
    goOnline();
    // The archive under "dev" drops the leading developer record and keeps the four apps in order.
    EXPECT_TRUE(model->loadDeveloperId("dev"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !announced.empty(); }, 20));
    EXPECT_EQ(names(NSArrayCache::initArrayFromCacheWithKey("dev")),
              (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(MoreFromDeveloperTest, AFailedLookupStillLetsItsBatchAndLaterOnesBeAnnounced) {
    goOnline();
    // The "broken" request is dropped from the open requests when its answer fails to parse, so
    // the batch is announced with App 9 alone and later batches still follow.
    model->loadAppIds({"broken", "9"});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return announced.size() == 1; }, 20));
    EXPECT_TRUE(model->openRequestIds().empty());
    EXPECT_EQ(names(announced[0]), (std::vector<std::string>{"App 9"}));
    model->loadAppIds({"10"});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return announced.size() == 2; }, 20));
    // The remove call reports whether an archive existed: nothing was stored for the failed id,
    // while "10" was archived.
    EXPECT_FALSE(THCacher::removeItemsFromCacheWithKey("broken"));
    EXPECT_TRUE(THCacher::removeItemsFromCacheWithKey("10"));
}

TEST_F(MoreFromDeveloperTest, KeysFromTheNetworkNameFilesOnlyInsideTheCaches) {
    const std::string caches = foundation::ApplicationHome::caches();
    const std::string documents = foundation::ApplicationHome::documents();
    auto& files = foundation::FileManager::defaultManager();
    const std::string history = foundation::appendingPathComponent(documents, "bc.dat");
    // A file in Documents sits where the traversal keys would point, and it must be unchanged at
    // the end.
    ASSERT_TRUE(files.createFile(history, foundation::dataFromString("history")));
    const std::vector<std::string> keys = {
        "../../Documents/bc.dat", "../Documents/bc.dat", "..", ".", "", "a/b", "%2F", "/etc/passwd",
        std::string("x\0y", 3)};
    // Every key must map to a file directly inside the caches folder and never to the folder
    // itself. For each key, a restore before storing fails, and then store, restore and remove all
    // succeed on that path.
    for (const auto& key : keys) {
        const std::string path = THCacher::pathForKey(key);
        EXPECT_EQ(foundation::deletingLastPathComponent(path), caches) << key;
        EXPECT_NE(path, caches) << key;
        EXPECT_FALSE(THCacher::restoreItemsFromCacheWithKey(key)) << key;
        EXPECT_TRUE(THCacher::storeItemsToCache(Value::array({record("x")}), key)) << key;
        EXPECT_TRUE(THCacher::restoreItemsFromCacheWithKey(key)) << key;
        EXPECT_TRUE(THCacher::removeItemsFromCacheWithKey(key)) << key;
    }
    // Distinct keys keep distinct files, and plain ids keep their names.
    EXPECT_NE(THCacher::pathForKey("a/b"), THCacher::pathForKey("a%2Fb"));
    EXPECT_EQ(THCacher::pathForKey("123.json"),
              foundation::appendingPathComponent(caches, "123.json"));
    EXPECT_EQ(files.contentsAtPath(history), foundation::dataFromString("history"));
}

TEST_F(MoreFromDeveloperTest, CellsShowARecordOrTheirOwnLookup) {
    // In an 80 by 110 cell the icon takes the top 80 by 80 and the label the last 20 points, which
    // leaves a gap of 10.
    auto cell = THMoreFromDeveloperCell::make(graphics::Rect(0, 0, 80, 110));
    EXPECT_EQ(cell->appNameIcon()->frame(), graphics::Rect(0, 0, 80, 80));
    EXPECT_EQ(cell->appNameLabel()->frame(), graphics::Rect(0, 90, 80, 20));
    // A trackName that is not a string leaves the label empty.
    cell->setupWithLookUpDictionary(Value::dictionary({{"trackName", 3}}));
    EXPECT_EQ(cell->appNameLabel()->text(), "");

    // An app id starts the cell's own lookup: "Loading..." shows at once and is then replaced by
    // the answer's trackName.
    cell->setupWithAppId("5");
    EXPECT_EQ(cell->appNameLabel()->text(), "Loading...");
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return cell->appNameLabel()->text() == "App 5"; }, 20));
    // A failed lookup shows "Unable to load", and the icon still holds an image.
    cell->setupWithAppId("broken");
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return cell->appNameLabel()->text() == "Unable to load"; }, 20));
    EXPECT_NE(cell->appNameIcon()->image(), nullptr);
}

}  // namespace
