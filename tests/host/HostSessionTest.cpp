// The host's commands on a fresh application: the photo road end to end on
// the generated sample, the messages for bad pictures, the screen commands,
// and the `barcodes` program's exit status.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/AppDelegate.h"
#include "app/AppScreens.h"
#include "host/HostSession.h"
#include "host/SamplePhoto.h"
#include "model/Barcode.h"
#include "model/BarcodeStore.h"
#include "platform/foundation/ApplicationHome.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PNGCodec.h"
#include "platform/store/Database.h"
#include "platform/ui/AlertCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImagePickerController.h"
#include "tests/host/HostProcess.h"
#include "tests/host/HostTest.h"
#include "tests/support/AdServer.h"

namespace {

namespace fs = std::filesystem;

// Fixture on top of HostTest, which supplies folder_, session_, launch() and relaunch(). It adds
// two helpers that put pictures in folder_ and answer their full paths, so the expected messages
// can embed those paths.
class HostSessionTest : public HostTest {
  protected:
    // Writes the bytes in binary mode, so NULs and high bytes land unchanged. The stream is a
    // temporary that is closed at the end of the statement, so the file is complete before its
    // path is returned.
    std::string write(const std::string& name, const std::string& bytes) {
        auto path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A valid 400 by 300 PNG of one opaque light grey. It decodes fine but holds no code, so it
    // drives the "no barcode" path and serves as an empty camera frame.
    std::string blankPNG() {
        auto bitmap = graphics::Bitmap::make(400, 300, graphics::Rgba8{230, 230, 230, 255});
        auto png = graphics::PNGCodec::encode(*bitmap);
        return write("blank.png", std::string(png->begin(), png->end()));
    }
};

// A scan is reached two ways: through execute(), which parses a command line, and through photo(),
// which takes the path directly. The reply names the code type, the exact text and the screen the
// scan is routed to.
TEST_F(HostSessionTest, TheSamplePhotoIsScannedAndStored) {
    launch();
    const auto path = (folder_ / "sample.png").string();
    ASSERT_TRUE(SamplePhoto::write(path));
    auto reply = session_->execute("photo " + path);
    ASSERT_TRUE(reply.ok) << reply.text;
    EXPECT_EQ(reply.text, std::string("stored QR-Code \"") + SamplePhoto::kDefaultText +
                              "\" for the detail screen");
    // lastRoute() records which screen the stored scan chose. Plain text leads to the detail
    // screen.
    EXPECT_EQ(session_->delegate()->lastRoute(), ScanRoute::detail);
    // Back on the scanner, with the reader gone.
    EXPECT_FALSE(session_->delegate()->nav2()->presentedViewController());

    auto sms = (folder_ / "sms.png").string();
    // An SMSTO payload takes the other route, so the same command must name the scan-result screen
    // instead.
    ASSERT_TRUE(SamplePhoto::write(sms, "SMSTO:+15550100:hello"));
    reply = session_->photo(sms);
    ASSERT_TRUE(reply.ok) << reply.text;
    EXPECT_NE(reply.text.find("for the scan-result screen"), std::string::npos) << reply.text;
}

// Each bad input fails a different check on the way from path to decoded code. Every reply is a
// fixed prefix followed by the path.
TEST_F(HostSessionTest, BadPicturesGiveAClearMessageAndLeaveTheScannerUsable) {
    launch();
    // A directory, so the path exists but is not a regular file.
    fs::create_directory(folder_ / "a-folder_");
    struct Case {
        std::string path;
        std::string message;
    };
    // The cases run in the order of the checks: path missing, path not a file, bytes not a known
    // format, a header cut short, declared size too large, declared size zero, and finally a good
    // picture with nothing to read.
    const Case cases[] = {
        {(folder_ / "missing.png").string(), "no such file: "},
        {(folder_ / "a-folder_").string(), "not a file: "},
        {write("notes.png", "these are not pixels"), "not an image (PNG, JPEG, GIF or BMP): "},
        {write("truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
         "not an image (PNG, JPEG, GIF or BMP): "},
        // A picture whose header declares 20000 by 20000 pixels.
        {write("huge.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x4e\x20\0\0\x4e\x20"
                                       "\x08\x00\x00\x00\x00\0\0\0\0",
                                       33)),
         "too large (20000x20000 pixels; at most 16384 a side and 40000000 in all): "},
        {write("empty.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\0\0\0\0\0"
                                        "\x08\x00\x00\x00\x00\0\0\0\0",
                                        33)),
         "an empty picture (0x0 pixels): "},
        {blankPNG(), "no barcode or QR code found in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto reply = session_->photo(c.path);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.text, c.message + c.path);
        // After every failure no reader stays presented and no alert is left on screen. This is
        // what keeps the scanner usable for the good photo at the end.
        EXPECT_FALSE(session_->delegate()->nav2()->presentedViewController());
        EXPECT_TRUE(ui::AlertCenter::shared().visibleAlerts().empty());
    }
    // None of the failed attempts counts as a stored scan.
    EXPECT_EQ(session_->lastScanSummary(), "nothing stored");
    // And a good photo still goes through afterwards.
    const auto path = (folder_ / "sample.png").string();
    ASSERT_TRUE(SamplePhoto::write(path));
    EXPECT_TRUE(session_->photo(path).ok);
}

// Every line goes through execute() on the scanner screen. Argument shape is checked before screen
// state: "row x" and "delete 0" give usage text, while well-formed "row 0 0" and "delete 0 0"
// report the missing table. An unknown command is named by its first word only.
TEST_F(HostSessionTest, ScreenCommands) {
    launch();
    struct Case {
        std::string line;
        bool ok;
        std::string text;
    };
    // The path is built before the case table so the expected "wrote" reply can contain it.
    const auto png = (folder_ / "screen.png").string();
    const Case cases[] = {
        {"screen", true, ""},
        {"", true, ""},
        {"back", false, "there is no screen to go back from"},
        {"row 0 0", false, "there is no table on screen"},
        {"row x", false, "usage: row SECTION ROW (numbers from 0)"},
        {"delete 0", false, "usage: delete SECTION ROW (numbers from 0)"},
        {"delete 0 0", false, "there is no table on screen"},
        {"tap Nothing Like This", false, "nothing on screen shows \"Nothing Like This\""},
        {"type hello", false, "there is no text field on screen"},
        {"photo", false, "usage: photo FILE"},
        {"frames", false, "usage: frames FILE..."},
        {"fly away", false, "unknown command \"fly\" (try help)"},
        {"png " + png, true, "wrote " + png},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto reply = session_->execute(c.line);
        EXPECT_EQ(reply.ok, c.ok);
        EXPECT_EQ(reply.text, c.text);
    }
    // The file written by png must load back as a real image, not merely exist.
    auto picture = graphics::Image::imageWithContentsOfFile(png);
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->size().width, 0);
    EXPECT_FALSE(session_->screen().empty());
    // quit still answers ok, and hasQuit() then reports it.
    EXPECT_TRUE(session_->execute("quit").ok);
    EXPECT_TRUE(session_->hasQuit());
}

// frames takes several files as successive camera frames. The blank first frame yields nothing and
// reading goes on to the second, whose code is reported like a photo's.
TEST_F(HostSessionTest, CameraFramesAreReadLikeAPhoto) {
    launch();
    const auto blank = blankPNG();
    const auto code = (folder_ / "frame.png").string();
    ASSERT_TRUE(SamplePhoto::write(code, "tel:+15550123"));
    auto reply = session_->execute("frames " + blank + " " + code);
    ASSERT_TRUE(reply.ok) << reply.text;
    EXPECT_NE(reply.text.find("\"tel:+15550123\" for the scan-result screen"), std::string::npos)
        << reply.text;
}

// The program itself, as a person runs it: what it prints on both streams,
// or on its standard output alone.
int run(const std::string& arguments, std::string* output, bool withErrors = true) {
    // BARCODES_BINARY is the program's path, fixed at build time. With withErrors, stderr is
    // merged into the pipe. Without it, stderr is discarded so output holds standard output alone.
    // The arguments reach the shell unquoted, so callers quote text themselves, as in the sample
    // test.
    const std::string command =
        std::string(BARCODES_BINARY) + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[512];
    // fgets reads at most 511 characters at a time. Longer lines come in pieces and are appended
    // in order, so output still matches what the program printed.
    while (std::fgets(buffer, sizeof buffer, pipe))
        *output += buffer;
    const int status = pclose(pipe);
    // pclose answers a wait status. A process ended by a signal maps to -1, which can never match
    // the exit codes 0, 1 or 2 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Exit codes are checked: 1 for a file that does not exist, 2 for a usage error (scan with no
// file), 0 for success. Error lines carry the program name "barcodes: " as a prefix.
TEST_F(HostSessionTest, TheProgramExitsNonZeroOnBadInput) {
    const auto missing = (folder_ / "missing.jpg").string();
    std::string output;
    EXPECT_EQ(run("scan " + missing, &output), 1);
    EXPECT_EQ(output, "barcodes: no such file: " + missing + "\n");
    output.clear();
    EXPECT_EQ(run("scan", &output), 2) << "usage";
    output.clear();
    const auto sample = (folder_ / "written.png").string();
    // The shell's single quotes keep the inner double quotes, so the encoded text is say "hi" with
    // its quotes.
    EXPECT_EQ(run("sample " + sample + " 'say \"hi\"'", &output), 0) << output;
    EXPECT_TRUE(graphics::Image::imageWithContentsOfFile(sample));
    output.clear();
    EXPECT_EQ(run("scan " + sample, &output, false), 0) << output;
    // Only the first line of standard output is compared. It is the scan line, with the quotes
    // escaped as in a JSON string.
    EXPECT_EQ(output.substr(0, output.find('\n')), R"(QR-Code "say \"hi\"")") << output;
}

// BARCODES_AD_SERVER points the program at the local ad server. It is set just for the child run
// and unset right after, so later runs and launches in the same process do not inherit it.
TEST_F(HostSessionTest, PointedAtAnAdServerTheDetailScreenShowsItsAd) {
    testing_support::AdServer server;
    server.setAdResponse(server.ad(testing_support::AdServer::AdKind::html, "Scan more codes"));
    const auto sample = (folder_ / "ad.png").string();
    ASSERT_TRUE(SamplePhoto::write(sample, "https://example.com/"));
    ::setenv("BARCODES_AD_SERVER", (server.origin() + "/").c_str(), 1);
    std::string output;
    const int status = run("scan " + sample, &output, false);
    ::unsetenv("BARCODES_AD_SERVER");
    ASSERT_EQ(status, 0) << output;
    // Exactly one request reaches the ad path. The printed ad line names the ad's text and the
    // full URL of that request, origin plus target.
    const auto requests = server.requestsTo(testing_support::AdServer::kAdPath);
    ASSERT_EQ(requests.size(), 1u) << output;
    EXPECT_NE(output.find("Ad \"Scan more codes\" " + server.origin() + requests[0].target),
              std::string::npos)
        << output;
}

// The ad's script keeps scheduling new work for ever. The one-shot scan must still exit 0 with the
// ad line printed, and the interactive program must keep answering commands.
TEST_F(HostSessionTest, AnAdWhoseWorkReArmsItselfFreezesNeitherTheScanNorTheCommands) {
    testing_support::AdServer server;
    auto ad = server.ad(testing_support::AdServer::AdKind::html, "Scan more codes");
    // Timers, messages and a frame that reloads from its own load, each
    // restarting itself for ever.
    const std::string timers =
        "<script>function spin() { setTimeout(spin, 0); } spin();"
        "for (var i = 0; i < 20000; i++) setInterval(function () {}, 1);"
        "addEventListener('message', function () { postMessage('again', '*'); });"
        "postMessage('first', '*');"
        "var f = document.createElement('iframe'); document.body.appendChild(f);"
        "f.onload = function () { f.src = 'about:blank?' + Math.random(); };"
        "f.src = 'about:blank?0';</script></body>";
    // The seven characters of "</body>" are replaced by the script followed by its own closing
    // tag, so the script runs at the end of the ad's body.
    ad.body.replace(ad.body.find("</body>"), 7, timers);
    server.setAdResponse(ad);
    const auto sample = (folder_ / "ad.png").string();
    ASSERT_TRUE(SamplePhoto::write(sample, "https://example.com/"));
    ::setenv("BARCODES_AD_SERVER", (server.origin() + "/").c_str(), 1);
    std::string output;
    const int status = run("scan " + sample, &output, false);
    ::unsetenv("BARCODES_AD_SERVER");
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Ad \"Scan more codes\""), std::string::npos) << output;

    // The interactive program, in a process of its own as the ad never ends
    // its work, answers each command typed beside it.
    HostProcess host({}, {{"BARCODES_ABOUT_PAGE", "http://127.0.0.1:1/about"},
                          {"BARCODES_AD_SERVER", server.origin() + "/"}});
    host.send("photo " + sample);
    ASSERT_TRUE(host.waitFor("Ad \"Scan more codes\"")) << host.output();
    // Each command is followed by a wait for a "Screen " line, so a command that never got an
    // answer fails on its own rather than hanging the run.
    for (const char* command : {"screen", "back", "screen"}) {
        host.send(command);
        EXPECT_TRUE(host.waitFor("Screen ")) << command << "\n" << host.output();
    }
    host.send("quit");
    // finish() answers the child's exit status. quit must end it with 0 even though the ad's work
    // never stops.
    EXPECT_EQ(host.finish(), 0) << host.output();
}

// The ad server doubles as the SDK core server here. Tapping the ad's visible text must send a
// request to the click path and open the landing URL through the application.
TEST_F(HostSessionTest, ATapReachesTheLinkOfTheAdOnScreen) {
    testing_support::AdServer server;
    server.useAsSDKCoreServer();
    server.setAdResponse(server.ad(testing_support::AdServer::AdKind::html, "Scan more codes"));
    const auto sample = (folder_ / "ad.png").string();
    ASSERT_TRUE(SamplePhoto::write(sample, "https://example.com/"));
    launch();
    ASSERT_TRUE(session_->photo(sample).ok);
    ASSERT_NE(session_->screen().find("Ad \"Scan more codes\""), std::string::npos)
        << session_->screen();
    // The count is taken before the tap, so exactly one new URL is attributed to it.
    const std::size_t opened = ui::Application::shared().openedURLs().size();
    const auto reply = session_->execute("tap Scan more codes");
    EXPECT_TRUE(reply.ok) << reply.text;
    ASSERT_TRUE(server.waitForRequests(testing_support::AdServer::kClickPath));
    ASSERT_EQ(ui::Application::shared().openedURLs().size(), opened + 1);
    EXPECT_EQ(ui::Application::shared().openedURLs().back(), server.url("/landing"));
    // A tap at 5000, 5000 lies outside the screen, so it fails.
    EXPECT_FALSE(session_->execute("tap 5000 5000").ok);
}

// The scan line is the code type followed by the exact text as a JSON string. The same file is
// rewritten for each case.
TEST_F(HostSessionTest, TheScanLineGivesTypeAndExactTextAsAJSONString) {
    launch();
    struct Case {
        const char* rule;
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"quotes and line breaks are escaped", "say \"hi\"\nbye", R"(QR-Code "say \"hi\"\nbye")"},
        {"a NUL byte and what follows it are kept", std::string("id\0tail", 7),
         R"(QR-Code "id\u0000tail")"},
        {"non-ASCII text stays as it is", "Grüße & more", R"(QR-Code "Grüße & more")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto path = (folder_ / "code.png").string();
        ASSERT_TRUE(SamplePhoto::write(path, c.text));
        auto reply = session_->photo(path);
        ASSERT_TRUE(reply.ok) << reply.text;
        EXPECT_EQ(session_->lastScanLine(), c.line);
        EXPECT_EQ(reply.text, "stored " + c.line + " for the detail screen");
    }
}

// settle() must run delayed work that falls due soon, including work scheduled from inside such
// work. It must still return while a repeating timer keeps firing, and the 5-second task must not
// have run by the time it does.
TEST_F(HostSessionTest, SettlingRunsTheApplicationsDelaysButNotItsAnimations) {
    launch();
    auto& loop = foundation::RunLoop::main();
    std::vector<std::string> ran;
    int ticks = 0;
    auto animation = foundation::Timer::make(0.01, true, [&](foundation::Timer&) { ++ticks; });
    loop.addTimer(animation);
    // The 0.6 s task is only scheduled when the 0.3 s one runs, so settle has to keep going after
    // running it; it falls due 0.9 s after the start.
    loop.performAfter(0.3, [&] {
        ran.push_back("after 0.3 s");
        loop.performAfter(0.6, [&] { ran.push_back("0.6 s later"); });
    });
    loop.performAfter(5, [&] { ran.push_back("after 5 s"); });
    session_->settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"after 0.3 s", "0.6 s later"}));
    EXPECT_GT(ticks, 0) << "the animation goes on while time moves";
    // The timer's block captures the local ticks by reference, and the main run loop outlives the
    // test, so the timer must be stopped before ticks goes away.
    animation->invalidate();
}

// A first run of the program on the test's home; answers the store's path.
std::string launchOnce() {
    // The sample is placed next to the store so it lies inside the test's home. Running the
    // program once creates a real store at storePath().
    const auto sample = fs::path(BarcodeStore::storePath()).parent_path() / "first.png";
    std::string output;
    EXPECT_TRUE(SamplePhoto::write(sample.string()));
    EXPECT_EQ(run("scan " + sample.string(), &output), 0) << output;
    return BarcodeStore::storePath();
}

// For each damaged store, the program exits 1 naming the store's path, and the file keeps every
// byte. A relaunched session then reports both the failed open and that the store is not open when
// a photo is tried.
TEST_F(HostSessionTest, AHistoryStoreThatCannotBeOpenedIsNamedAndLeftUntouched) {
    const auto sample = (folder_ / "sample.png").string();
    ASSERT_TRUE(SamplePhoto::write(sample));
    const auto store = BarcodeStore::storePath();
    struct Case {
        const char* rule;
        std::string bytes;
    };
    const Case cases[] = {
        {"a file of junk", "this is not a history store at all, only some words"},
        {"a store cut short",
         [&] {
             // The lambda runs while the case table is built, before the loop. It creates a real
             // store through a first run and keeps its first half.
             launchOnce();
             std::ifstream in(store, std::ios::binary);
             std::string bytes((std::istreambuf_iterator<char>(in)), {});
             return bytes.substr(0, bytes.size() / 2);
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // Truncating first makes the file hold exactly the case's bytes before each run.
        std::ofstream(store, std::ios::binary | std::ios::trunc) << c.bytes;
        std::string output;
        EXPECT_EQ(run("scan " + sample, &output), 1);
        EXPECT_NE(output.find("barcodes: the history store cannot be opened: " + store),
                  std::string::npos)
            << output;
        std::ifstream in(store, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), c.bytes);

        // The relaunched session opens the damaged file itself, rather than reusing a store opened
        // earlier.
        relaunch();
        auto reply = session_->execute("photo " + sample);
        EXPECT_FALSE(reply.ok);
        EXPECT_NE(reply.text.find("the history store cannot be opened: " + store),
                  std::string::npos)
            << reply.text;
        EXPECT_NE(reply.text.find("the history store is not open"), std::string::npos)
            << reply.text;
    }
}

TEST_F(HostSessionTest, AFailedSaveReachesTheUser) {
    const auto sample = (folder_ / "sample.png").string();
    ASSERT_TRUE(SamplePhoto::write(sample));
    const auto store = launchOnce();
    // Another writer holds the store: it opens and reads, every save fails.
    auto writer = store::Database::open(store, nullptr);
    // An open transaction on a second connection is what holds the store in the way described
    // above.
    ASSERT_TRUE(writer && writer->begin());
    std::string output;
    EXPECT_EQ(run("scan " + sample, &output), 1);
    EXPECT_NE(output.find("barcodes: the history was not saved to " + store), std::string::npos)
        << output;
    // When saving fails, no scan line is printed, so nothing appears as stored.
    EXPECT_EQ(output.find("QR-Code"), std::string::npos) << "nothing shown as stored";

    relaunch();
    auto reply = session_->execute("photo " + sample);
    EXPECT_FALSE(reply.ok);
    EXPECT_NE(reply.text.find("the history was not saved to " + store), std::string::npos)
        << reply.text;
    reply = session_->execute("quit");
    EXPECT_FALSE(reply.ok) << "the save at the end fails too";
    // Rolling back releases the store for whatever runs next.
    writer->rollback();
}

}  // namespace
