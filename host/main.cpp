// The `barcodes` program: runs the application on this machine.
//
//   barcodes                   the application, driven by commands on stdin
//   barcodes scan PHOTO        scans a photo end to end and prints the result
//   barcodes sample FILE [TEXT]  writes a photo of a QR code to scan
//
// The application's home is BARCODES_HOME (default: the XDG data folder).
// BARCODES_ABOUT_PAGE and BARCODES_APPS_PAGE replace the addresses of the
// about page fetched at launch and of the maker's page that "Our Apps" reads,
// and BARCODES_AD_SERVER the ad server whose SDK-core page builds the ad
// requests (to run the application against local servers).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ads/foundation/GADURLAdditions.h"
#include "app/AppDelegate.h"
#include "app/DeveloperPage.h"
#include "host/HostSession.h"
#include "host/InputLines.h"
#include "host/SamplePhoto.h"
#include "host/TerminalText.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"

namespace {

// Everything the program prints passes here: texts of codes, pages and
// typed lines are shown, never obeyed by the terminal.
void print(std::FILE* out, std::string_view text) {
    const std::string shown = TerminalText::escape(text);
    std::fwrite(shown.data(), 1, shown.size(), out);
    std::fflush(out);
}

// The application's log lines (a page's console, its addresses) go the same way.
void printLogLines() {
    foundation::Log::setSink([](std::string_view component, std::string_view message) {
        print(stderr, "[" + std::string(component) + "] " + std::string(message) + "\n");
    });
}

void printUsage(std::FILE* out) {
    print(out,
          "usage: barcodes                    run the application; commands on stdin\n"
          "       barcodes scan PHOTO         scan a photo and show the resulting screen\n"
          "       barcodes sample FILE [TEXT] write a photo of a QR code (PNG)\n\n" +
              HostSession::usage());
}

// Whether BARCODES_AD_SERVER names the ad server the banners use.
bool adServerNamed() {
    const char* ads = std::getenv("BARCODES_AD_SERVER");
    return ads && *ads;
}

void useAddressesFromEnvironment() {
    if (const char* about = std::getenv("BARCODES_ABOUT_PAGE"))
        AppDelegate::setAboutPageURL(about);
    if (const char* apps = std::getenv("BARCODES_APPS_PAGE"))
        DeveloperPage::setURL(apps);
    if (adServerNamed()) {
        std::string server = std::getenv("BARCODES_AD_SERVER");
        while (server.ends_with('/'))
            server.pop_back();
        GADSetSDKCorePageURL(server + kGADSDKCorePagePath);
    }
}

int fail(const std::string& text) {
    print(stderr, "barcodes: " + text + "\n");
    return 1;
}

// Prints the code's type and its text as a JSON string on the first line,
// then the screen the scan led to. Anything not stored is a failure.
int scan(const std::string& path) {
    graphics::Image::Ptr picture;
    if (auto bad = HostSession::checkPicture(path, &picture))
        return fail(bad->text);
    HostSession session;
    if (!session.isLaunched())
        return fail("the application did not launch");
    // Without an ad server of its own the banners ask the vendor's, which is
    // not reachable from here: waiting for its answer would only hold the scan
    // up by the network's time-outs, and a banner that did not load shows
    // nothing on the screen printed.
    session.setWaitsForAds(adServerNamed());
    if (auto opened = session.withStoreFailures({}); !opened.ok) {
        session.quit();
        return fail(opened.text);
    }
    auto reply = session.withStoreFailures(session.photo(path, picture));
    if (!reply.ok) {
        session.quit();
        return fail(reply.text);
    }
    const std::string shown = session.lastScanLine() + "\n\n" + session.screen();
    auto bye = session.withStoreFailures(session.quit());
    if (!bye.ok)
        return fail(bye.text);
    print(stdout, shown);
    return 0;
}

int interactive() {
    HostSession session;
    if (!session.isLaunched())
        return fail("the application did not launch");
    const bool prompt = isatty(STDIN_FILENO);
    bool failed = false;
    auto report = [&](const HostSession::Reply& reply) {
        if (reply.ok)
            return;
        failed = true;
        print(stderr, "error: " + reply.text + "\n");
    };
    session.settle();
    report(session.withStoreFailures({}));
    print(stdout, session.screen());
    InputLines input(STDIN_FILENO);
    while (!session.hasQuit()) {
        if (prompt)
            print(stdout, "> ");
        // The application goes on while the user reads the screen and types.
        session.runUntil([&] { return input.ready(); });
        const auto line = input.take();
        if (!line) {
            report(session.withStoreFailures(session.quit()));
            break;
        }
        auto reply = session.execute(*line);
        if (!reply.ok) {
            report(reply);
        } else if (!reply.text.empty()) {
            print(stdout, reply.text + (reply.text.back() == '\n' ? "" : "\n"));
        }
        if (!session.hasQuit() && reply.ok)
            print(stdout, "\n" + session.screen());
    }
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    printLogLines();
    useAddressesFromEnvironment();
    const std::string command = argc > 1 ? argv[1] : "";
    if (command.empty() || (command == "scan" && argc == 3)) {
        const int status = command.empty() ? interactive() : scan(argv[2]);
        // The application has quit and saved what it keeps, but requests it
        // started (the about page, ads) may still be loading or using the
        // network libraries on worker threads: the exit handlers would tear
        // those libraries down under them. The process ends without running
        // them.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    if (command == "sample" && (argc == 3 || argc == 4)) {
        if (!SamplePhoto::write(argv[2], argc == 4 ? argv[3] : SamplePhoto::kDefaultText))
            return fail(std::string("cannot write a sample photo to ") + argv[2]);
        return 0;
    }
    if (command == "help" || command == "--help" || command == "-h") {
        printUsage(stdout);
        return 0;
    }
    printUsage(stderr);
    return 2;
}
