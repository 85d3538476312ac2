// Sheets, alerts and composers as a finger meets them through the host: a
// share sheet lists its activities and Cancel and takes a tap on them, the
// screen under an alert or a sheet refuses the commands meant for it, and
// the mail composer shows its message and takes Send and Cancel.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/AppDelegate.h"
#include "host/SamplePhoto.h"
#include "model/AESCrypt.h"
#include "platform/foundation/ApplicationHome.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"
#include "tests/host/HostTest.h"
#include "tests/platform/graphics/Ink.h"
#include "tests/support/LocalServer.h"

namespace {

// Fixture for driving modal screens by command lines and checking the text dump of the screen.
class ModalScreensTest : public HostTest {
  protected:
    // Runs the lines in order. A failing line stops the remaining lines of this call and reports
    // the reply together with the current screen dump.
    void run(const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            auto reply = session_->execute(line);
            ASSERT_TRUE(reply.ok) << line << ": " << reply.text << "\n" << session_->screen();
        }
    }
    // A plain substring search in session_->screen().
    bool shows(const std::string& text) const {
        return session_->screen().find(text) != std::string::npos;
    }
    // Always writes to the same file, so each call replaces the previous picture.
    std::string sample(const std::string& text) {
        const auto path = (folder_ / "code.png").string();
        EXPECT_TRUE(SamplePhoto::write(path, text));
        return path;
    }
};

// The share sheet is reached from the history entry of a stored scan. Cancel and Copy both close
// it. The pasteboard is emptied first, so the text found afterwards can only come from this Copy.
TEST_F(ModalScreensTest, AShareSheetListsItsActivitiesAndCancelAndTakesATapOnThem) {
    launch();
    run({"photo " + sample("Shared text"), "back", "tap History", "tap Action", "tap Share"});
    ASSERT_TRUE(shows("[ActivityView]")) << session_->screen();
    for (const char* choice : {"[Mail]", "[Copy]", "[Cancel]"})
        EXPECT_TRUE(shows(choice)) << choice << "\n" << session_->screen();

    run({"tap Cancel"});
    EXPECT_FALSE(shows("[ActivityView]")) << session_->screen();

    ui::Pasteboard::generalPasteboard().setStrings({});
    run({"tap Action", "tap Share", "tap Copy"});
    EXPECT_FALSE(shows("[ActivityView]")) << session_->screen();
    ASSERT_FALSE(ui::Pasteboard::generalPasteboard().strings().empty());
    EXPECT_NE(ui::Pasteboard::generalPasteboard().strings()[0].find("Shared text"),
              std::string::npos);
}

// The covers open one after another, each from the state the previous one left. Choosing a menu
// item closes the sheet, and Okay closes the alert before the history's share sheet is opened.
TEST_F(ModalScreensTest, TheScreenUnderAnAlertOrASheetRefusesCommandsMeantForIt) {
    launch();
    const auto photo = sample("under the alert");
    struct Cover {
        const char* what;
        std::vector<std::string> opening;
        std::string message;
    };
    const Cover covers[] = {
        {"the scanner's menu",
         {"tap Menu"},
         "an action sheet is on screen; tap one of its buttons: [QR Code Creator] [Help & About] "
         "[Our Apps] [Cancel]"},
        {"the hint for an empty text",
         {"tap QR Code Creator", "tap Generate QR Code"},
         "an alert is on screen; tap one of its buttons: [Okay]"},
        {"the history's share sheet",
         {"tap Okay", "back", "photo " + photo, "back", "tap History", "tap Action", "tap Share"},
         "a share sheet is on screen; tap one of its activities or Cancel: [Message] [Mail]"},
    };
    for (const auto& cover : covers) {
        SCOPED_TRACE(cover.what);
        run(cover.opening);
        const std::string before = session_->screen();
        const std::vector<std::string> commands{"tap Album",  "tap History",   "tap 160 300",
                                                "back",       "type hello",    "row 0 0",
                                                "delete 0 0", "photo " + photo};
        // Under every cover, each command, including taps on names that are not among the cover's
        // buttons, fails. The screen dump must stay exactly as it was before.
        for (const auto& line : commands) {
            SCOPED_TRACE(line);
            auto reply = session_->execute(line);
            EXPECT_FALSE(reply.ok);
            // Only the start is compared, since the reply may say more after the cover's message.
            EXPECT_EQ(reply.text.substr(0, cover.message.size()), cover.message);
            EXPECT_EQ(session_->screen(), before);
        }
    }
    // Cancel closes the last cover, the share sheet, leaving the history table, so "row 0 0"
    // succeeds.
    run({"tap Cancel"});
    EXPECT_TRUE(session_->execute("row 0 0").ok) << "the screen takes taps again";
}

TEST_F(ModalScreensTest, TheMailComposerShowsItsMessageAndTakesSendAndCancel) {
    testing_support::LocalServer server;
    const std::string info =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>MHAboutViewInfo</key><dict>"
        "<key>AppName</key><string>Quorvex Scanner</string>"
        "<key>ContactEmail</key><string>maker@example.com</string>"
        "<key>ReviewURL</key><string>http://review.example/</string></dict></dict></plist>";
    // The about page carries the info plist encrypted with AESCrypt inside a paragraph of the
    // class about-info-class. The application downloads it and writes AboutInfo.plist into its
    // library folder.
    server.serve("/about", 200,
                 "<html><body><p class='about-info-class'>" + AESCrypt::encrypt(info, "z3bra9ok") +
                     "</p></body></html>");
    server.start();
    AppDelegate::setAboutPageURL(server.url("/about"));
    launch();
    const auto file =
        std::filesystem::path(foundation::ApplicationHome::library()) / "AboutInfo.plist";
    // The download finishes asynchronously, so the test keeps settling until the file appears,
    // giving up after 20 seconds instead of hanging.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < end)
        session_->settle();
    ASSERT_TRUE(std::filesystem::exists(file));

    run({"tap Menu", "tap Help & About", "tap Contact Us"});
    // The composer's recipient and body greeting come from the downloaded plist.
    ASSERT_TRUE(shows("MailComposeViewController \"v1.0 feedback\"")) << session_->screen();
    for (const std::string line :
         {"NavigationBar [Cancel] \"v1.0 feedback\" [Send]", "Label \"To: maker@example.com\"",
          "Label \"Subject: v1.0 feedback\"", "TextView \"Hi, Quorvex Scanner,"})
        EXPECT_TRUE(shows(line)) << line << "\n" << session_->screen();

    // Drawn: ink in the rows of the recipients and the subject, and in the body.
    const auto path = (folder_ / "composer.png").string();
    run({"png " + path});
    auto picture = graphics::Image::imageWithContentsOfFile(path);
    ASSERT_TRUE(picture);
    const auto& bitmap = *picture->bitmap();
    const double scale = ui::Screen::mainScreen().scale();
    const graphics::Rgba8 white{255, 255, 255, 255};
    // The rows are given in points and scaled to pixels. Each must hold more than 100 pixels of
    // ink against white, so the text is really drawn and not only listed.
    for (const auto& [what, top, height] : {std::tuple{"the recipients", 64.0, 44.0},
                                            {"the subject", 108.0, 44.0},
                                            {"the body", 160.0, 60.0}}) {
        SCOPED_TRACE(what);
        EXPECT_GT(
            inkIn(bitmap, graphics::Rect(0, top * scale, bitmap.width(), height * scale), white, 24)
                .count,
            100);
    }

    // Both Send and Cancel dismiss the composer and return to the about screen.
    run({"tap Send"});
    EXPECT_TRUE(shows("Screen MHAboutViewController")) << session_->screen();
    run({"tap Contact Us", "tap Cancel"});
    EXPECT_TRUE(shows("Screen MHAboutViewController")) << session_->screen();
}

}  // namespace
