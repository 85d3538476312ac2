/*
 * Drives the launched application from one text command at a time, acting on its screens the way a
 * user would and answering with a Reply of success and text. `execute` first lets the manual
 * application clock catch up with real time since `started_`, then `run` splits the line and
 * dispatches to one action. Most actions first refuse while an alert, action sheet or share sheet
 * covers the screen, then find their target by walking the visible views of the front controller
 * in depth-first order. After acting they call `settle`, which runs due work, moves `clock_`
 * forward to one-shot timers within a horizon, and can wait in real time for banner ads to load.
 * Scan results are judged by comparing the stored Barcode count before and after.
 */
#include "host/HostSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "ads/api/GADBannerView.h"
#include "app/AppDelegate.h"
#include "app/ApplicationMain.h"
#include "app/BarcodeListController.h"
#include "model/Barcode.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtilities.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageSource.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/FrameSource.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/store/Context.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenRenderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/web/ScriptStringLiteral.h"
#include "platform/web/WebView.h"
#include "scanning/zbar/ZBarReaderController.h"
#include "scanning/zbar/ZBarSymbol.h"

namespace {

// Frames a second of the camera frames fed by `frames`.
constexpr double kFrameRate = 10;
// How often `frames` lets the application's clock catch up while the camera
// runs in real time.
constexpr double kCameraPoll = 0.02;
// The longest real time a command waits for the ads on screen to load.
constexpr double kAdWait = 10;
// A finger reaches what the screen shows a moment after it showed: the
// clock moves this far before a tap on a point, as ads ignore touches that
// come with their load.
constexpr double kFingerDelay = 0.3;
// The longest the host waits for input without letting the application's
// clock catch up.
constexpr double kIdleTurn = 0.05;
// Work that keeps falling due (a page that restarts its own loads from
// their end) is run for this long of real time at one go, and a command
// settles the application for at most kBusySettle before it answers.
constexpr double kBusyTurn = 0.25;
// Measured on the steady clock rather than the application's clock, so a page whose one-shot
// timers keep re-arming cannot hold a reply back for more than two real seconds.
constexpr double kBusySettle = 2;

// Every error path returns through this helper, so a failing Reply always has `ok` false and the
// message as its text.
HostSession::Reply failure(std::string text) {
    return {false, std::move(text)};
}

// Views in depth-first order, the hidden ones left out.
void collectViews(const ui::View::Ptr& view, std::vector<ui::View::Ptr>& out) {
    if (!view || view->isHidden() || view->alpha() < 0.01)
        return;
    out.push_back(view);
    for (const auto& sub : view->subviews())
        collectViews(sub, out);
}

// Whether a row shows `text`: in its text label or in a label of its own.
bool rowShows(const ui::TableViewCell& cell, const std::string& text) {
    // Matches by exact string equality. Only the text label and the direct subviews of the content
    // view are checked, so a label nested one level deeper does not count.
    if (cell.textLabel() && cell.textLabel()->text() == text)
        return true;
    for (const auto& view : cell.contentView()->subviews()) {
        auto label = std::dynamic_pointer_cast<ui::Label>(view);
        if (label && label->text() == text)
            return true;
    }
    return false;
}

}  // namespace

// `clock_` is a manual clock seeded from the wall clock, and `started_` marks the real start that
// `catchUp` and `runUntil` measure against. When `launchApplication` returns null, `window()` and
// `front()` yield null, and no settling is done.
HostSession::HostSession()
    : clock_(std::make_unique<foundation::ManualClock>(foundation::Clock::wall())),
      started_(std::chrono::steady_clock::now()) {
    delegate_ = launchApplication();
    // The first screen's ads are waited for by whoever shows that screen.
    if (delegate_)
        settleOwnWork(kSettleHorizon);
}

HostSession::~HostSession() = default;

// Also the text of the `help` command. `run` accepts `exit` as a synonym for `quit`, which this
// text does not list.
std::string HostSession::usage() {
    return "commands:\n"
           "  photo FILE        scan a photo from the library\n"
           "  frames FILE...    show pictures to the camera\n"
           "  tap TEXT          tap the button, bar item, row, alert or sheet button, share "
           "activity\n"
           "                    or page link showing TEXT\n"
           "  tap X Y           tap the screen at that point\n"
           "  swipe X1 Y1 X2 Y2 drag what scrolls under X1 Y1 to X2 Y2 (a page, a table)\n"
           "  row S R           tap row R of section S of the table on screen\n"
           "  delete S R        delete row R of section S (edit mode's control, or a swipe)\n"
           "  type TEXT         type into the field being edited (or the first field)\n"
           "  back              go back one screen\n"
           "  screen            show the screen\n"
           "  png FILE          draw the screen into a PNG file\n"
           "  export FILE       e-mail the history and keep its CSV attachment in FILE\n"
           "  quit              leave the application\n";
}

std::shared_ptr<ui::Window> HostSession::window() const {
    return delegate_ ? delegate_->window() : nullptr;
}

// Null when there is no window, which in turn is null when the application did not launch.
ui::ViewController::Ptr HostSession::front() const {
    auto w = window();
    return w ? w->frontController() : nullptr;
}

// The text outline of the whole window; `tap` matches button names the way this outline shows
// them.
std::string HostSession::screen() const {
    auto w = window();
    return w ? ui::Outline::describe(*w) : std::string("(no window)\n");
}

// Compares real seconds since `started_` with how far the application clock has moved. For
// example, five real seconds against 3.2 elapsed advances the clock by 1.8. If the clock is
// already ahead, for instance after `tapPoint` pushed it by kFingerDelay, it is left alone rather
// than moved back.
void HostSession::catchUp() {
    const double real =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    if (real > clock_->elapsed())
        clock_->advance(real - clock_->elapsed(), kBusyTurn);
    // The clock may be ahead of real time after a command moved it: what
    // arrived since is due all the same.
    foundation::RunLoop::main().runUntilIdle(kBusyTurn);
}

// Alternates between catching the clock up and letting the loop run, until `ready` holds.
void HostSession::runUntil(const std::function<bool()>& ready) {
    auto& loop = foundation::RunLoop::main();
    while (!ready()) {
        catchUp();
        // Until the application's next timer falls due in real time, or a
        // short turn: the loop wakes at once for work other threads post.
        double wait = kIdleTurn;
        // `next - monotonic` is how far the timer lies ahead in application time; adding the
        // clock's lead over real time gives real seconds to wait. For example, elapsed 10.3, real
        // 10.0 and a timer 0.1 ahead give 0.4, clamped to 0.05. An overdue timer gives 0 rather
        // than a negative wait.
        if (const double next = loop.nextFireDate(); next > 0) {
            const double real =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
            const double due = clock_->elapsed() + (next - foundation::Clock::monotonic()) - real;
            wait = std::clamp(due, 0.0, kIdleTurn);
        }
        loop.runUntil(ready, wait);
    }
}

// First the application's own timers are run. Then, when ads are waited for, the loop repeats for
// at most kAdWait real seconds while any banner is loading: wait up to kCameraPoll for loading to
// end, catch the clock up, and settle again.
void HostSession::settle(double horizon) {
    settleOwnWork(horizon);
    if (!waitsForAds_)
        return;
    // Ads on screen load over the network in real time; the clock follows.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kAdWait);
    while (adsLoading() && std::chrono::steady_clock::now() < end) {
        foundation::RunLoop::main().runUntil([this] { return !adsLoading(); }, kCameraPoll);
        catchUp();
        settleOwnWork(horizon);
    }
}

// Repeats three steps: run what is due, look at the next one-shot timer, and move the clock
// straight to it. It stops when no one-shot timer is pending (a non-positive date), when the timer
// lies beyond `horizon`, or after kBusySettle real seconds. For example, a horizon of 1 at
// monotonic 100 runs a timer at 100.4 but stops before one at 101.5. Repeating timers are not
// consulted, so they do not keep this loop going.
void HostSession::settleOwnWork(double horizon) {
    auto& loop = foundation::RunLoop::main();
    catchUp();
    const double end = foundation::Clock::monotonic() + horizon;
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kBusySettle);
    for (;;) {
        loop.runUntilIdle(kBusyTurn);
        const double next = loop.nextOneShotFireDate();
        if (next <= 0 || next > end)
            return;
        if (std::chrono::steady_clock::now() >= giveUp) {
            foundation::Log::write("host",
                                   "The application's work kept falling due; answering "
                                   "while it goes on");
            return;
        }
        // Clamped at zero because the timer may already be overdue by the time the loop has run.
        clock_->advance(std::max(0.0, next - foundation::Clock::monotonic()), kBusyTurn);
    }
}

// Only banners that `collectViews` reaches count, so a hidden banner never holds up `settle`. A
// slot state anywhere from requesting the ad URL through rendering, both ends included, counts as
// loading.
bool HostSession::adsLoading() const {
    auto w = window();
    if (!w)
        return false;
    std::vector<ui::View::Ptr> views;
    collectViews(w, views);
    for (const auto& view : views) {
        auto banner = std::dynamic_pointer_cast<GADBannerView>(view);
        if (!banner)
            continue;
        const std::int64_t state = banner->slot()->state();
        if (state >= GADSlotStateRequestingAdURL && state <= GADSlotStateRendering)
            return true;
    }
    return false;
}

// Each store failure that the delegate hands back turns the reply into a failure. A successful
// reply's text is dropped at the first such failure; a failing reply keeps its own message, and
// the store failures follow it, one per line.
HostSession::Reply HostSession::withStoreFailures(Reply reply) {
    if (!delegate_)
        return reply;
    for (const auto& failure : delegate_->takeStoreFailures()) {
        if (reply.ok)
            reply = {false, ""};
        reply.text += (reply.text.empty() ? "" : "\n") + failure;
    }
    return reply;
}

// Catching up first means the time the user spent typing the command has passed for the
// application before the action runs.
HostSession::Reply HostSession::execute(const std::string& line) {
    catchUp();
    return withStoreFailures(run(line));
}

// The first word is the command and the trimmed remainder its argument. An empty line answers
// success with empty text.
HostSession::Reply HostSession::run(const std::string& rawLine) {
    const std::string line = foundation::trimWhitespaceAndNewlines(rawLine);
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::string rest;
    std::getline(words, rest);
    rest = foundation::trimWhitespaceAndNewlines(rest);
    if (command.empty())
        return {true, ""};
    if (command == "photo")
        return rest.empty() ? failure("usage: photo FILE") : photo(rest);
    if (command == "frames") {
        std::vector<std::string> paths;
        std::istringstream list(rest);
        for (std::string path; list >> path;)
            paths.push_back(path);
        return paths.empty() ? failure("usage: frames FILE...") : frames(paths);
    }
    if (command == "tap") {
        graphics::Point point;
        char extra = 0;
        // The trailing `%c` makes sscanf return 3 when anything follows the two numbers. Only
        // exactly two numbers tap a point: "tap 10 20 x" and "tap 12abc" (which returns 1) are
        // both taken as text.
        if (std::sscanf(rest.c_str(), "%lf %lf %c", &point.x, &point.y, &extra) == 2)
            return tapPoint(point);
        return rest.empty() ? failure("usage: tap TEXT or tap X Y") : tap(rest);
    }
    if (command == "swipe") {
        graphics::Point from;
        graphics::Point to;
        char extra = 0;
        // Exactly four numbers are required; trailing text makes sscanf return 5, which is
        // rejected.
        if (std::sscanf(rest.c_str(), "%lf %lf %lf %lf %c", &from.x, &from.y, &to.x, &to.y,
                        &extra) != 4)
            return failure("usage: swipe X1 Y1 X2 Y2");
        return swipe(from, to);
    }
    if (command == "row" || command == "delete") {
        // Only the first two numbers are read, so extra words after them are ignored. A negative
        // or non-numeric value is refused here.
        std::istringstream numbers(rest);
        int section = -1;
        int r = -1;
        if (!(numbers >> section >> r) || section < 0 || r < 0)
            return failure("usage: " + command + " SECTION ROW (numbers from 0)");
        return command == "row" ? row(section, r) : deleteRow(section, r);
    }
    if (command == "type")
        return type(rest);
    if (command == "back")
        return back();
    // Answers success with empty text, leaving any display of the screen to the caller.
    if (command == "screen")
        return {true, ""};
    if (command == "png")
        return rest.empty() ? failure("usage: png FILE") : png(rest);
    if (command == "export")
        return rest.empty() ? failure("usage: export FILE") : exportHistory(rest);
    if (command == "quit" || command == "exit")
        return quit();
    if (command == "help")
        return {true, usage()};
    return failure("unknown command \"" + command + "\" (try help)");
}

// The checks run in order: existence, not a directory, readable, decodable. When decoding fails,
// the size declared in the data picks the message: a zero side, a size beyond the bitmap limits,
// or else not an image. Returns nullopt on success and stores the decoded image only when
// `picture` is given.
std::optional<HostSession::Reply> HostSession::checkPicture(const std::string& path,
                                                            graphics::Image::Ptr* picture) {
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return failure("no such file: " + path);
    if (std::filesystem::is_directory(path, error))
        return failure("not a file: " + path);
    auto data = foundation::FileManager::defaultManager().contentsAtPath(path);
    if (!data)
        return failure("cannot read " + path);
    auto image = graphics::Image::imageWithData(*data);
    if (!image) {
        auto size = graphics::ImageSource::declaredPixelSize(*data);
        if (size && (size->first == 0 || size->second == 0))
            return failure("an empty picture (" + std::to_string(size->first) + "x" +
                           std::to_string(size->second) + " pixels): " + path);
        if (size && !graphics::Bitmap::sizeAllowed(size->first, size->second))
            return failure("too large (" + std::to_string(size->first) + "x" +
                           std::to_string(size->second) + " pixels; at most " +
                           std::to_string(graphics::Bitmap::kMaxSide) + " a side and " +
                           std::to_string(graphics::Bitmap::kMaxPixels) + " in all): " + path);
        return failure("not an image (PNG, JPEG, GIF or BMP): " + path);
    }
    if (picture)
        *picture = std::move(image);
    return std::nullopt;
}

// A picture already decoded by the caller skips the file checks. Success is judged only by the
// stored Barcode count rising.
HostSession::Reply HostSession::photo(const std::string& path, graphics::Image::Ptr picture) {
    if (!picture) {
        if (auto bad = checkPicture(path, &picture))
            return *bad;
    }
    if (auto covered = refusedUnderModal())
        return *covered;
    const std::size_t before = barcodeCount();
    delegate_->scanFromPhoto();
    // The photo library covers the screen, whose ads need not be waited for.
    settleOwnWork(kSettleHorizon);
    auto reader = std::dynamic_pointer_cast<ZBarReaderController>(front());
    if (!reader)
        return failure("the photo library is not available");
    reader->pickImage(picture);
    settle();
    if (barcodeCount() > before)
        return {true, lastScanSummary()};
    // Without a context `barcodeCount` is always 0, so the count could never have risen.
    if (!delegate_->context())
        return failure("the history store is not open; nothing can be stored");
    // Nothing found: the reader shows its alert and stays open; close both
    // as the user would, so the scanner is back on screen.
    if (auto alert = ui::AlertCenter::shared().topAlert())
        alert->tapButton(alert->cancelButtonIndex() >= 0 ? alert->cancelButtonIndex() : 0);
    if (front() == reader)
        reader->cancel();
    settle();
    return failure("no barcode or QR code found in " + path);
}

HostSession::Reply HostSession::frames(const std::vector<std::string>& paths) {
    // Every file is checked before the camera is touched, so one bad path leaves the camera
    // unchanged.
    for (const auto& path : paths) {
        if (auto bad = checkPicture(path))
            return *bad;
    }
    if (auto covered = refusedUnderModal())
        return *covered;
    auto device = media::CaptureDevice::defaultDevice();
    if (!device)
        return failure("there is no camera");
    auto source = media::FrameSource::fromImageFiles(paths, kFrameRate, true);
    if (!source)
        return failure("none of the pictures can be read");
    const std::size_t before = barcodeCount();
    device->setFrameSource(source);
    // Two passes over the pictures, and time for the camera to start. The
    // camera runs in real time; the application's clock follows it.
    const double limit = 2.0 * paths.size() / kFrameRate + 2.0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    // Stops at the first new stored barcode or at the deadline, whichever comes first.
    while (barcodeCount() == before && std::chrono::steady_clock::now() < end) {
        foundation::RunLoop::main().runUntil([&] { return barcodeCount() > before; }, kCameraPoll);
        catchUp();
    }
    // The frame source is detached before settling, so the camera does not keep scanning after the
    // command answers.
    device->setFrameSource(nullptr);
    settle();
    if (barcodeCount() > before)
        return {true, lastScanSummary()};
    return failure("no barcode or QR code read from the camera frames");
}

// Tries targets in a fixed order, and the first match wins. The order is: an alert-center alert,
// then an alert controller's action or a share activity, then buttons and toolbar items in view
// order, then navigation items of the top controller and its back button, then a screen's own
// navigation bars, then page links, and last table rows. Matching is by exact text.
HostSession::Reply HostSession::tap(const std::string& text) {
    // Alerts and sheets are on top of everything, and only they take a
    // finger while they are up.
    if (auto alert = ui::AlertCenter::shared().topAlert(); alert && alert->tapButtonTitled(text)) {
        settle();
        return {true, "tapped \"" + text + "\""};
    }
    auto controller = front();
    bool tapped = false;
    if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(controller))
        tapped = alert->tapActionTitled(text);
    else if (auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(controller))
        tapped = sheet->tapTitled(text);
    if (tapped) {
        settle();
        return {true, "tapped \"" + text + "\""};
    }
    if (auto covered = refusedUnderModal())
        return *covered;
    if (!controller)
        return failure("nothing on screen");
    // Putting the accessory bar's views first makes its buttons win over same-titled buttons
    // elsewhere on the screen.
    std::vector<ui::View::Ptr> views;
    // The bar over the keyboard of the field being edited comes first.
    auto responder = ui::Responder::firstResponder();
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(responder))
        collectViews(field->inputAccessoryView(), views);
    else if (auto textView = std::dynamic_pointer_cast<ui::TextView>(responder))
        collectViews(textView->inputAccessoryView(), views);
    collectViews(controller->view(), views);
    // Matches only an enabled item whose shown title equals the text exactly.
    auto tapItem = [&](const ui::BarButtonItem::Ptr& item) {
        if (item && item->displayTitle() == text && item->isEnabled()) {
            item->tap();
            return true;
        }
        return false;
    };
    for (const auto& view : views) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) {
            // What the outline shows: the title, else the accessibility label.
            const std::string name = button->currentTitle().empty() ? button->accessibilityLabel()
                                                                    : button->currentTitle();
            if (name == text && button->isEnabled()) {
                button->tap();
                settle();
                return {true, "tapped \"" + text + "\""};
            }
        }
        if (auto bar = std::dynamic_pointer_cast<ui::Toolbar>(view)) {
            for (const auto& item : bar->items()) {
                if (tapItem(item)) {
                    settle();
                    return {true, "tapped \"" + text + "\""};
                }
            }
        }
    }
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
        if (auto top = nav->topViewController()) {
            auto& item = top->navigationItem();
            // Left items are tried before right ones.
            for (const auto& list : {item.leftBarButtonItems(), item.rightBarButtonItems()}) {
                for (const auto& barItem : list) {
                    if (tapItem(barItem)) {
                        settle();
                        return {true, "tapped \"" + text + "\""};
                    }
                }
            }
            // The back button is only offered when there is a controller to go back to and the bar
            // is visible.
            if (nav->viewControllers().size() > 1 && !nav->isNavigationBarHidden() &&
                nav->navigationBar()->backButtonTitle() == text) {
                nav->tapBackButton();
                settle();
                return {true, "tapped \"" + text + "\""};
            }
        }
    }
    // The items of a bar a screen has of its own (a composer's Cancel and Send).
    for (const auto& view : views) {
        auto bar = std::dynamic_pointer_cast<ui::NavigationBar>(view);
        if (!bar || !bar->topItem())
            continue;
        for (const auto& list :
             {bar->topItem()->leftBarButtonItems(), bar->topItem()->rightBarButtonItems()}) {
            for (const auto& barItem : list) {
                if (tapItem(barItem)) {
                    settle();
                    return {true, "tapped \"" + text + "\""};
                }
            }
        }
    }
    // A link of a page on screen (an ad's, say), tapped at its centre as a
    // finger would.
    for (const auto& view : views) {
        auto page = std::dynamic_pointer_cast<web::WebView>(view);
        if (!page || page->isHidden())
            continue;
        // The script returns the centre, in page coordinates, of the first link that has a width
        // and whose whitespace-collapsed text equals the text. It returns an empty string when no
        // link matches. The text reaches the script as a quoted literal.
        const std::string centre = page->stringByEvaluatingJavaScriptFromString(
            "(function (text) { var links = document.querySelectorAll('a[href]');"
            "for (var i = 0; i < links.length; i++) {"
            "  var r = links[i].getBoundingClientRect();"
            "  if (r.width > 0 && links[i].innerText.replace(/\\s+/g, ' ').trim() === text)"
            "    return (r.left + r.width / 2) + ' ' + (r.top + r.height / 2); }"
            "return ''; })(" +
            web::scriptStringLiteral(text) + ")");
        graphics::Point point;
        // An empty answer makes sscanf return 0, and the next page is tried. A match is converted
        // to window coordinates and tapped through `tapPoint`, so the finger delay applies.
        if (std::sscanf(centre.c_str(), "%lf %lf", &point.x, &point.y) == 2)
            return tapPoint(page->convertPointToView(point, nullptr));
    }
    // Every row the outline shows, those off screen too: the table is
    // scrolled to the row first, as a finger would.
    for (const auto& view : views) {
        auto table = std::dynamic_pointer_cast<ui::TableView>(view);
        if (!table)
            continue;
        // `cellShowingRow` gives a cell even for a row off screen, while `cellForRowAtIndexPath`
        // gives none for it, and that difference decides whether to scroll.
        for (int s = 0; s < table->numberOfSections(); ++s) {
            for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
                const auto path = ui::IndexPath::forRow(r, s);
                auto cell = table->cellShowingRow(path);
                if (!cell || !rowShows(*cell, text))
                    continue;
                if (!table->cellForRowAtIndexPath(path))
                    table->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::none, false);
                return row(s, r);
            }
        }
    }
    return failure("nothing on screen shows \"" + text + "\"");
}

// The point must lie inside the window's bounds. The clock is caught up and then moved
// kFingerDelay further, so content that just loaded is older than the touch.
HostSession::Reply HostSession::tapPoint(graphics::Point point) {
    if (auto covered = refusedUnderModal())
        return *covered;
    auto window = this->window();
    if (!window || !window->bounds().contains(point))
        return failure(foundation::format("no point %g %g on the screen", point.x, point.y));
    catchUp();
    clock_->advance(kFingerDelay, kBusyTurn);
    ui::TouchSimulator::tap(window, point);
    settle();
    return {true, foundation::format("tapped at %g %g", point.x, point.y)};
}

// Starting from the view hit at `from`, each superview is tried in turn until the first one that
// scrolls. A web view contributes its own scroll view.
HostSession::Reply HostSession::swipe(graphics::Point from, graphics::Point to) {
    if (auto covered = refusedUnderModal())
        return *covered;
    auto window = this->window();
    if (!window || !window->bounds().contains(from))
        return failure(foundation::format("no point %g %g on the screen", from.x, from.y));
    catchUp();
    clock_->advance(kFingerDelay, kBusyTurn);
    // A page scrolls in its web view's scroll view.
    std::shared_ptr<ui::ScrollView> scrolled;
    for (auto view = window->hitTest(from, nullptr); view && !scrolled; view = view->superview()) {
        auto page = std::dynamic_pointer_cast<web::WebView>(view);
        scrolled = page ? page->scrollView() : std::dynamic_pointer_cast<ui::ScrollView>(view);
    }
    if (!scrolled)
        return failure(foundation::format("nothing scrolls at %g %g", from.x, from.y));
    const auto before = scrolled->contentOffset();
    // The drag is the difference of the two points; for example, 160 400 to 160 100 drags by 0
    // −300. The reply reports how far the content offset actually moved, which can be less.
    scrolled->drag({to.x - from.x, to.y - from.y});
    settle();
    const auto after = scrolled->contentOffset();
    return {true, foundation::format("swiped from %g %g to %g %g: scrolled by %g %g", from.x,
                                     from.y, to.x, to.y, after.x - before.x, after.y - before.y)};
}

// Three kinds of cover are recognized: an alert-center alert or sheet, an alert controller in
// front, or a share sheet in front. Each is refused with the titles that would dismiss it listed
// in brackets; Cancel is added for the share sheet.
std::optional<HostSession::Reply> HostSession::refusedUnderModal() const {
    auto list = [](const std::vector<std::string>& titles) {
        std::string text;
        for (const auto& title : titles)
            text += " [" + title + "]";
        return text;
    };
    if (auto alert = ui::AlertCenter::shared().topAlert()) {
        const bool sheet = std::dynamic_pointer_cast<ui::ActionSheet>(alert) != nullptr;
        return failure(std::string(sheet ? "an action sheet" : "an alert") +
                       " is on screen; tap one of its buttons:" + list(alert->buttonTitles()));
    }
    auto controller = front();
    if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(controller)) {
        std::vector<std::string> titles;
        for (const auto& action : alert->actions())
            titles.push_back(action->title());
        const bool sheet = alert->preferredStyle() == ui::AlertControllerStyle::actionSheet;
        return failure(std::string(sheet ? "an action sheet" : "an alert") +
                       " is on screen; tap one of its buttons:" + list(titles));
    }
    if (auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(controller)) {
        std::vector<std::string> titles;
        for (const auto& activity : sheet->offeredActivities())
            titles.push_back(activity.title);
        titles.push_back("Cancel");
        return failure("a share sheet is on screen; tap one of its activities or Cancel:" +
                       list(titles));
    }
    return std::nullopt;
}

// The first table in depth-first order under the front controller, so an outer table wins over one
// nested inside it.
std::shared_ptr<ui::TableView> HostSession::tableOnScreen() const {
    auto controller = front();
    if (!controller)
        return nullptr;
    std::vector<ui::View::Ptr> views;
    collectViews(controller->view(), views);
    for (const auto& view : views) {
        if (auto table = std::dynamic_pointer_cast<ui::TableView>(view))
            return table;
    }
    return nullptr;
}

// Checks upper bounds only; negative numbers are refused by `run`, and `tap` only passes indices
// from its own loops.
std::optional<HostSession::Reply> HostSession::checkRow(const ui::TableView* table, int section,
                                                        int r) {
    if (!table)
        return failure("there is no table on screen");
    if (section >= table->numberOfSections() || r >= table->numberOfRowsInSection(section))
        return failure("the table has no row " + std::to_string(r) + " in section " +
                       std::to_string(section));
    return std::nullopt;
}

HostSession::Reply HostSession::row(int section, int r) {
    if (auto covered = refusedUnderModal())
        return *covered;
    auto table = tableOnScreen();
    if (auto bad = checkRow(table.get(), section, r))
        return *bad;
    table->tapRowAtIndexPath(ui::IndexPath::forRow(r, section));
    settle();
    return {true, "tapped row " + std::to_string(r) + " of section " + std::to_string(section)};
}

HostSession::Reply HostSession::deleteRow(int section, int r) {
    if (auto covered = refusedUnderModal())
        return *covered;
    auto table = tableOnScreen();
    if (auto bad = checkRow(table.get(), section, r))
        return *bad;
    // The red control in edit mode, else a swipe; then the Delete button.
    const auto path = ui::IndexPath::forRow(r, section);
    // The edit-mode control or swipe must offer deletion, and the confirmation tap must succeed
    // too; either failure refuses the row.
    const bool offered =
        table->isEditing() ? table->tapEditingControl(path) : table->swipeToDelete(path);
    if (!offered || !table->tapDeleteConfirmation(path))
        return failure("row " + std::to_string(r) + " of section " + std::to_string(section) +
                       " cannot be deleted");
    settle();
    return {true, "deleted row " + std::to_string(r) + " of section " + std::to_string(section)};
}

HostSession::Reply HostSession::type(const std::string& text) {
    if (auto covered = refusedUnderModal())
        return *covered;
    auto responder = ui::Responder::firstResponder();
    auto field = std::dynamic_pointer_cast<ui::TextField>(responder);
    auto textView = std::dynamic_pointer_cast<ui::TextView>(responder);
    // When nothing is being edited, the field whose origin in window coordinates is highest wins,
    // and leftmost among equals. For example, fields at 20 50 and 10 50 give the one at 10 50. It
    // is made first responder before typing.
    if (!field && !textView) {
        // The first field as the user sees it: the topmost, then leftmost.
        std::vector<ui::View::Ptr> views;
        if (auto controller = front())
            collectViews(controller->view(), views);
        ui::View::Ptr first;
        graphics::Point firstAt;
        for (const auto& view : views) {
            if (!std::dynamic_pointer_cast<ui::TextField>(view) &&
                !std::dynamic_pointer_cast<ui::TextView>(view))
                continue;
            const auto at = view->convertPointToView(graphics::Point(0, 0), nullptr);
            if (!first || at.y < firstAt.y || (at.y == firstAt.y && at.x < firstAt.x)) {
                first = view;
                firstAt = at;
            }
        }
        field = std::dynamic_pointer_cast<ui::TextField>(first);
        textView = std::dynamic_pointer_cast<ui::TextView>(first);
        if (first)
            first->becomeFirstResponder();
    }
    if (field) {
        field->typeText(text);
    } else if (textView) {
        textView->insertText(text);
    } else {
        return failure("there is no text field on screen");
    }
    settle();
    return {true, "typed \"" + text + "\""};
}

// A navigation stack deeper than one is popped. Otherwise a presented front controller is
// dismissed with animation.
HostSession::Reply HostSession::back() {
    if (auto covered = refusedUnderModal())
        return *covered;
    auto controller = front();
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
        if (nav->viewControllers().size() > 1) {
            nav->tapBackButton();
            settle();
            return {true, "went back"};
        }
    }
    if (controller && controller->presentingViewController()) {
        controller->dismissViewController(true);
        settle();
        return {true, "closed the screen"};
    }
    return failure("there is no screen to go back from");
}

HostSession::Reply HostSession::png(const std::string& path) {
    auto w = window();
    if (!w)
        return failure("there is no window");
    // At the screen's scale, as the phone would show it.
    if (!ui::ScreenRenderer::writePNG(*w, path, ui::Screen::mainScreen().scale()))
        return failure("cannot write " + path);
    return {true, "wrote " + path};
}

// Nothing happens when the list is already the top controller. Alerts are dismissed from the top
// down; the loop stops when a tap fails, since the same alert would otherwise come back forever.
// Then presented screens close, the stack returns to its root, and the reader-overlay dismissal is
// reported to the delegate, with a settle after each stage.
void HostSession::showHistory() {
    auto nav = delegate_->nav2();
    const auto& list = delegate_->list();
    if (!nav || !list || nav->topViewController() == list)
        return;
    for (auto alert = ui::AlertCenter::shared().topAlert(); alert;
         alert = ui::AlertCenter::shared().topAlert()) {
        const int cancel = alert->cancelButtonIndex();
        if (!alert->tapButton(cancel >= 0 ? cancel : 0))
            break;
    }
    nav->dismissViewController(false);
    nav->popToRootViewController(false);
    settle();
    delegate_->readerOverlayDidDismiss();
    settle();
}

HostSession::Reply HostSession::exportHistory(const std::string& path) {
    auto list = std::dynamic_pointer_cast<BarcodeListController>(delegate_->list());
    if (!list)
        return failure("there is no history list");
    if (!services::MailComposeViewController::canSendMail())
        return failure("mail cannot be sent here");
    // The export is a button of the history list: go there first.
    showHistory();
    list->sendEmail();
    settle();
    // The composer is the topmost presented screen; the user "sends" by
    // keeping its attachment, then closes it.
    std::shared_ptr<services::MailComposeViewController> composer;
    // Walks the chain of presented controllers from the root and takes the first composer found.
    for (auto shown = window()->rootViewController(); shown && !composer;
         shown = shown->presentedViewController())
        composer = std::dynamic_pointer_cast<services::MailComposeViewController>(shown);
    if (!composer || composer->attachments().empty())
        return failure("the history could not be exported");
    // Only the first attachment is written. The composer is finished as sent even when the write
    // fails, and the write failure is reported after it closes.
    const bool written = foundation::FileManager::defaultManager().writeAtomically(
        path, composer->attachments()[0].data);
    composer->finish(services::MailComposeResult::sent);
    settle();
    if (!written)
        return failure("cannot write " + path);
    return {true, "exported the history to " + path};
}

// The lifecycle calls run only on the first quit with a launched application; later calls just
// answer "bye" again.
HostSession::Reply HostSession::quit() {
    if (!quit_ && delegate_) {
        auto& application = ui::Application::shared();
        application.resignActive();
        application.enterBackground();
        settle();
        application.terminate();
    }
    quit_ = true;
    return {true, "bye"};
}

// Counts every stored Barcode. A missing context or a failed fetch gives 0.
std::size_t HostSession::barcodeCount() {
    auto context = delegate_ ? delegate_->context() : nullptr;
    if (!context)
        return 0;
    store::FetchRequest request;
    request.entityName = "Barcode";
    auto found = context->executeFetchRequest(request, nullptr);
    return found ? found->size() : 0;
}

// Sorted by date, newest first, with a limit of one, so only the latest entry is fetched.
std::shared_ptr<Barcode> HostSession::newestBarcode() {
    auto context = delegate_ ? delegate_->context() : nullptr;
    if (!context)
        return nullptr;
    store::FetchRequest request;
    request.entityName = "Barcode";
    request.sortDescriptors = {store::SortDescriptor("date", false)};
    request.fetchLimit = 1;
    auto found = context->executeFetchRequestAs<Barcode>(request, nullptr);
    return found && !found->empty() ? found->front() : nullptr;
}

std::string HostSession::lastScanLine() {
    auto barcode = newestBarcode();
    if (!barcode)
        return "";
    // The data is written as a JSON string, so quotes and control characters come out escaped. A
    // failed write falls back to an empty quoted string.
    auto text = foundation::JSON::writeFragment(foundation::Value(barcode->data()));
    return ZBarSymbol::nameForType(barcode->type()) + " " + text.value_or("\"\"");
}

std::string HostSession::lastScanSummary() {
    const std::string line = lastScanLine();
    if (line.empty())
        return "nothing stored";
    std::string text = "stored " + line;
    // The route is mentioned only when the delegate reports one.
    if (auto route = delegate_->lastRoute())
        text += *route == ScanRoute::scanResult ? " for the scan-result screen"
                                                : " for the detail screen";
    return text;
}
