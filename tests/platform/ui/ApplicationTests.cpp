/*
 * Drives the shared Application and Device through launch, background and foreground, URL opening,
 * orientation notifications, the status bar, background tasks and the pasteboard. The lifecycle
 * test logs both the delegate's callbacks and the posted notifications into one vector, so their
 * relative order is checked: each delegate call comes just before its matching notification.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Pasteboard.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace {

// Keeps a reference to a log owned by the test, so the vector must outlive the delegate; each
// callback appends one word.
class Delegate : public ui::ApplicationDelegate {
  public:
    std::vector<std::string>& log;
    explicit Delegate(std::vector<std::string>& l) : log(l) {}
    bool didFinishLaunchingWithOptions(ui::Application&, const foundation::Value&) override {
        log.push_back("launched");
        return true;
    }
    void applicationDidBecomeActive(ui::Application&) override { log.push_back("active"); }
    void applicationWillResignActive(ui::Application&) override { log.push_back("resign"); }
    void applicationDidEnterBackground(ui::Application&) override { log.push_back("background"); }
    void applicationWillEnterForeground(ui::Application&) override { log.push_back("foreground"); }
    void applicationWillTerminate(ui::Application&) override { log.push_back("terminate"); }
};

}  // namespace

using ApplicationTest = UiTest;

TEST_F(ApplicationTest, StateChangesTellTheDelegateAndPostInOrder) {
    std::vector<std::string> log;
    auto& app = ui::Application::shared();
    app.setDelegate(std::make_shared<Delegate>(log));
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::vector<foundation::NotificationCenter::ObserverToken> tokens;
    for (const char* name :
         {ui::ApplicationDidFinishLaunchingNotification, ui::ApplicationDidBecomeActiveNotification,
          ui::ApplicationWillResignActiveNotification,
          ui::ApplicationDidEnterBackgroundNotification,
          ui::ApplicationWillEnterForegroundNotification}) {
        tokens.push_back(
            center.addObserver(name, nullptr, nullptr, [&log](const foundation::Notification& n) {
                // Drops a fixed 13-character prefix so each entry reads like the expected "posted
                // ..." lines.
                log.push_back("posted " + n.name.substr(13));
            }));
    }
    // Launching makes the app active, so the log gets the launch pair and then the become-active
    // pair.
    app.launch();
    EXPECT_EQ(app.applicationState(), ui::ApplicationState::active);
    // Going to the background passes through resign-active first.
    app.enterBackground();
    EXPECT_EQ(app.applicationState(), ui::ApplicationState::background);
    // Coming back reports will-enter-foreground and then become-active again.
    app.enterForeground();
    EXPECT_EQ(log, (std::vector<std::string>{"launched", "posted DidFinishLaunchingNotification",
                                             "active", "posted DidBecomeActiveNotification",
                                             "resign", "posted WillResignActiveNotification",
                                             "background", "posted DidEnterBackgroundNotification",
                                             "foreground", "posted WillEnterForegroundNotification",
                                             "active", "posted DidBecomeActiveNotification"}));
    // Observers are removed so the shared center no longer calls into this test's log.
    for (const auto& token : tokens) {
        center.removeObserver(token);
    }
}

TEST_F(ApplicationTest, UrlsOpenThroughRegisteredHandlers) {
    auto& app = ui::Application::shared();
    std::vector<std::string> opened;
    // Schemes match regardless of case: the handler registered as "HTTP" serves both "http" and
    // "Http" URLs.
    app.registerURLHandler("HTTP", [&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // A handler that returns false makes openURL report failure even though the scheme is known.
    app.registerURLHandler("tel", [](const std::string&) { return false; });
    EXPECT_TRUE(app.canOpenURL("http://example.com/a"));
    EXPECT_TRUE(app.canOpenURL("Http://example.com/a"));
    EXPECT_FALSE(app.canOpenURL("mailto:a@b.c"));
    // A string without a scheme cannot be opened.
    EXPECT_FALSE(app.canOpenURL("no scheme"));
    foundation::LogCapture log;
    EXPECT_TRUE(app.openURL("http://example.com/a"));
    EXPECT_FALSE(app.openURL("tel:123"));
    EXPECT_FALSE(app.openURL("mailto:a@b.c"));
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.com/a"}));
    // All three attempts are recorded, including the ones no handler took.
    EXPECT_EQ(app.openedURLs().size(), 3u);
    // Each is seen, whether an app took it or not.
    for (const char* line :
         {"[Application] opened http://example.com/a\n", "[Application] no app opens tel:123\n",
          "[Application] no app opens mailto:a@b.c\n"})
        EXPECT_TRUE(log.contains(line)) << line << log.text();
}

TEST_F(ApplicationTest, DeviceOrientationIsPostedOnlyWhileAsked) {
    auto& device = ui::Device::currentDevice();
    int posts = 0;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::DeviceOrientationDidChangeNotification, nullptr, nullptr,
        [&](const foundation::Notification&) { ++posts; });
    // Before generating begins, a change posts nothing.
    device.setOrientation(ui::DeviceOrientation::landscapeLeft);
    device.beginGeneratingDeviceOrientationNotifications();
    // Begin and end calls nest: after two begins and one end, changes still post.
    device.beginGeneratingDeviceOrientationNotifications();
    device.endGeneratingDeviceOrientationNotifications();
    device.setOrientation(ui::DeviceOrientation::faceUp);
    // Setting the orientation the device already has posts nothing, so only the first faceUp
    // counts.
    device.setOrientation(ui::DeviceOrientation::faceUp);
    device.endGeneratingDeviceOrientationNotifications();
    // After the second end, changes post nothing again, which leaves one post in all.
    device.setOrientation(ui::DeviceOrientation::portrait);
    EXPECT_EQ(posts, 1);
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(ApplicationTest, StatusBarAndPasteboard) {
    auto& app = ui::Application::shared();
    // With the status bar shown, the application frame starts 20 points down and is 20 shorter
    // than the 568-point screen; hiding the bar gives the full screen.
    EXPECT_EQ(ui::Screen::mainScreen().applicationFrame(), graphics::Rect(0, 20, 320, 548));
    app.setStatusBarHidden(true, ui::StatusBarAnimation::fade);
    EXPECT_EQ(ui::Screen::mainScreen().applicationFrame(), graphics::Rect(0, 0, 320, 568));
    auto task = app.beginBackgroundTask();
    // A begun task gets an identifier other than the invalid one, and ending it leaves no active
    // tasks.
    EXPECT_NE(task, ui::BackgroundTaskInvalid);
    app.endBackgroundTask(task);
    EXPECT_EQ(app.activeBackgroundTaskCount(), 0u);

    auto& pasteboard = ui::Pasteboard::generalPasteboard();
    auto count = pasteboard.changeCount();
    pasteboard.setString("Copied");
    EXPECT_EQ(pasteboard.string(), "Copied");
    pasteboard.setURL("http://x.y/");
    EXPECT_EQ(pasteboard.url(), "http://x.y/");
    // Each write, whether a string or a URL, raises the change count by one.
    EXPECT_EQ(pasteboard.changeCount(), count + 2);
}
