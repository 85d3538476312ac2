/*
 * Runs web pages in a tree of frames keyed by id, with the main frame always present under id 0. A
 * navigation (from the API, the page's own script, or a redirect) goes through navigate and
 * decidePolicy; beginFrameLoad resets the frame, and a DocumentLoader or a deferred task delivers
 * the response and the text. commitDocument then builds a fresh ScriptEngine with startEngine,
 * loads the parsed tree and runs the document's scripts in order. Sub-resources, dynamic scripts
 * and child frames raise the frame's pending count until checkComplete can report the finish to
 * the delegates and to the parent frame. Each frame's generation counter and each engine's serial
 * make callbacks from a replaced load or document do nothing. All of it is meant for the main
 * thread, and loading, progress, title, URL and history changes are published as observable keys.
 */
#include "platform/web/WebView.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include <malloc.h>

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtilities.h"
#include "platform/foundation/Thread.h"
#include "platform/net/CookieJar.h"
#include "platform/net/URLConnection.h"
#include "platform/net/UserAgent.h"
#include "platform/web/DOMPrelude.h"
#include "platform/web/DocumentReader.h"
#include "platform/web/HTMLTreeBuilder.h"
#include "platform/web/IntersectionObserverPrelude.h"
#include "platform/web/LayoutBindings.h"
#include "platform/web/LoadPolicy.h"
#include "platform/web/PageTimers.h"
#include "platform/web/PageURL.h"
#include "platform/web/Painter.h"
#include "platform/web/ScriptEngine.h"
#include "platform/web/ScriptStringLiteral.h"
#include "platform/web/SecurityOrigin.h"
#include "platform/web/StyleBindings.h"
#include "platform/web/StyleSheetSource.h"
#include "platform/web/URLPrelude.h"
#include "platform/web/WebScrollView.h"

namespace web {

namespace {

using foundation::Value;
using nlohmann::json;

// The main frame's id; it has no parent (parentId stays -1), and frames made by a page get ids
// from nextFrameId_.
constexpr int kMainFrame = 0;

// A page whose tree takes this much text leaves enough behind when it is read
// in (the engine's arrays of it, the parser's and the converter's blocks) to
// be worth collecting and handing back at once.
constexpr size_t kLargeTree = 1 << 20;

// Only checked in builds where assert is active; with NDEBUG the check disappears.
void assertMainThread() {
    assert(foundation::Thread::isMainThread() && "web views are used on the main thread only");
}

bool sameDocument(const foundation::URL& a, const foundation::URL& b) {
    auto strip = [](const std::string& text) { return text.substr(0, text.find('#')); };
    return strip(a.absoluteString()) == strip(b.absoluteString());
}

}  // namespace

// State of one frame, kept in frames_ for as long as the frame exists; removing a frame also
// cancels its connections and timers.
struct WebView::Frame {
    // One script of a document, in document order; ready means its text arrived or it is known to
    // have failed, and runReadyScripts waits at the first entry that is not ready.
    struct Script {
        // Identifies the script to the page's __dom in runScript and scriptDone calls.
        long key = 0;
        bool ready = false;
        // Empty when the script failed, and also once it has run, because runReadyScripts moves
        // the text out.
        std::optional<std::string> text;
    };

    int id = 0;
    int parentId = -1;
    // The committed document's URL, set in commitDocument; it stays empty until a first document
    // commits.
    std::optional<foundation::URL> url;
    // The request of the load begun last; cancellation and time-out errors name its URL.
    net::URLRequest request;
    // Set by beginFrameLoad and cleared by checkComplete, frameFailed or cancelFrame.
    bool loading = false;
    // Set when the load's response arrives; frameFailed uses it to choose between a failed
    // navigation and a failed provisional one.
    bool committed = false;
    // Set once every parsed script has had its turn and documentParsed ran; checkComplete waits
    // for it.
    bool parsed = false;
    // True while this load holds one count in the parent's pending; it is cleared when that count
    // is given back, so the parent is decremented at most once.
    bool countsForParent = false;
    // Raised by each beginFrameLoad, frameFailed and cancelFrame; any callback carrying an older
    // value is ignored.
    unsigned generation = 0;
    // Script loads, resources and child-frame loads still outstanding for the current load; the
    // load finishes only at zero.
    int pending = 0;
    NavigationType type = NavigationType::other;
    // An absolute history index to move to when the document arrives, or -1 to push a new entry.
    int historyIndex = -1;
    // HTML given by the caller rather than fetched; it is kept in the history item so back,
    // forward and reload can show it again.
    std::optional<std::string> html;
    std::vector<Script> scripts;
    std::size_t nextScript = 0;
    // Open fetches of this frame; connectionEnded removes each one as it finishes, and
    // activeLoadCount counts them.
    std::vector<std::shared_ptr<net::URLConnection>> connections;
    // The global context of the current document and its serial number.
    std::unique_ptr<ScriptEngine> engine;
    // Taken from the view-wide nextEngineSerial_ each time startEngine runs; natives and timers
    // capture it, and liveFrame refuses them once it differs.
    unsigned engineSerial = 0;
    // A script of the current document ran past the time limit: the
    // document runs none of its scripts, timers or listeners any more.
    bool halted = false;
};

// Fetches a frame's document.
class WebView::DocumentLoader : public net::URLConnectionDelegate {
  public:
    // Holds the view weakly, so a fetch still in flight does not keep a released view alive; the
    // generation ties the fetch to one load of the frame.
    DocumentLoader(std::weak_ptr<WebView> view, int frameId, unsigned generation)
        : view_(std::move(view)), frameId_(frameId), generation_(generation) {}

    // The first request was already decided by navigate; only redirects are put to the policy
    // again. A refused redirect cancels the fetch, fails the load as cancelled and sends no
    // request.
    std::optional<net::URLRequest> connectionWillSendRequest(
        net::URLConnection& connection, const net::URLRequest& request,
        const net::URLResponse* redirect) override {
        auto view = view_.lock();
        if (redirect == nullptr || !view) {
            return request;
        }
        if (!view->decidePolicy(frameId_, view->prepared(request), NavigationType::other, false)) {
            connection.cancel();
            view->frameFailed(
                frameId_, generation_,
                net::URLError::make(net::URLErrorCode::cancelled, request.url()->absoluteString()));
            return std::nullopt;
        }
        return request;
    }
    // A later response replaces the earlier one, and its body starts empty; the frame counts as
    // committed from this point.
    void connectionDidReceiveResponse(net::URLConnection&,
                                      const net::URLResponse& response) override {
        response_ = response;
        body_.clear();
        if (auto view = view_.lock()) {
            view->frameReceivedResponse(frameId_, generation_, response);
        }
    }
    void connectionDidReceiveData(net::URLConnection&, const foundation::Data& data) override {
        body_.insert(body_.end(), data.begin(), data.end());
    }
    // Without a response nothing is delivered. The body is decoded with the response's charset, or
    // UTF-8 when none is named.
    void connectionDidFinishLoading(net::URLConnection& connection) override {
        auto view = view_.lock();
        if (!view || !response_) {
            return;
        }
        std::string text = HTMLTreeBuilder::toUTF8(
            std::string_view(reinterpret_cast<const char*>(body_.data()), body_.size()),
            response_->textEncodingName().value_or("utf-8"));
        const std::string& mime = response_->mimeType();
        // These types are shown as preformatted text; only '<' and '&' are escaped, so "a<b&c"
        // becomes "a&lt;b&amp;c" inside <pre>.
        if (mime == "text/plain" || mime == "application/json" ||
            mime == "application/javascript" || mime == "text/css") {
            std::string escaped;
            for (char c : text) {
                escaped += c == '<' ? "&lt;" : c == '&' ? "&amp;" : std::string(1, c);
            }
            text = "<html><body><pre>" + escaped + "</pre></body></html>";
        }
        // The finished connection leaves the frame's list before the document commits, so it is
        // not counted or cancelled along with the new document's loads.
        view->connectionEnded(frameId_, connection);
        view->frameReceivedDocument(frameId_, generation_, text, response_->url());
    }
    // A failure fails the whole frame load for this generation; frameFailed ignores it if the
    // frame has moved on.
    void connectionDidFailWithError(net::URLConnection& connection,
                                    const net::URLError& error) override {
        if (auto view = view_.lock()) {
            view->connectionEnded(frameId_, connection);
            view->frameFailed(frameId_, generation_, error);
        }
    }

  private:
    std::weak_ptr<WebView> view_;
    int frameId_;
    unsigned generation_;
    std::optional<net::URLResponse> response_;
    foundation::Data body_;
};

// Fetches a script of a page.
class WebView::ScriptLoader : public net::URLConnectionDelegate {
  public:
    // dynamic is true for scripts a page adds with __nativeLoadScript and false for scripts listed
    // by the parsed document; scriptArrived treats the two cases differently.
    ScriptLoader(std::weak_ptr<WebView> view, int frameId, unsigned generation, long key,
                 bool dynamic)
        : view_(std::move(view)),
          frameId_(frameId),
          generation_(generation),
          key_(key),
          dynamic_(dynamic) {}

    void connectionDidReceiveResponse(net::URLConnection&,
                                      const net::URLResponse& response) override {
        response_ = response;
        body_.clear();
    }
    void connectionDidReceiveData(net::URLConnection&, const foundation::Data& data) override {
        body_.insert(body_.end(), data.begin(), data.end());
    }
    // Text is kept for non-HTTP responses (file, data) and for HTTP statuses below 400; otherwise,
    // or with no response at all, the script arrives as failed.
    void connectionDidFinishLoading(net::URLConnection& connection) override {
        std::optional<std::string> text;
        if (response_ && (!response_->isHTTP() || response_->statusCode() < 400)) {
            text = HTMLTreeBuilder::toUTF8(
                std::string_view(reinterpret_cast<const char*>(body_.data()), body_.size()),
                response_->textEncodingName().value_or("utf-8"));
        }
        deliver(connection, std::move(text));
    }
    void connectionDidFailWithError(net::URLConnection& connection, const net::URLError&) override {
        deliver(connection, std::nullopt);
    }

  private:
    // The connection is removed first; scriptArrived can run page code that starts more loads on
    // the same frame.
    void deliver(net::URLConnection& connection, std::optional<std::string> text) {
        if (auto view = view_.lock()) {
            view->connectionEnded(frameId_, connection);
            view->scriptArrived(frameId_, generation_, key_, std::move(text), dynamic_);
        }
    }

    std::weak_ptr<WebView> view_;
    int frameId_;
    unsigned generation_;
    long key_;
    bool dynamic_;
    std::optional<net::URLResponse> response_;
    foundation::Data body_;
};

// Fetches an image or another sub-resource of a page; the element hears
// "load" or "error". A style sheet's text goes to the page with the outcome.
class WebView::ResourceLoader : public net::URLConnectionDelegate {
  public:
    // The serial ties the fetch to the document's engine rather than to its load, so a resource
    // still lands after the load finished, as long as the document is the same; counted says the
    // fetch holds one of the frame's pending counts.
    ResourceLoader(std::weak_ptr<WebView> view, int frameId, unsigned serial, long key,
                   bool counted, std::string url, bool styleSheet)
        : view_(std::move(view)),
          frameId_(frameId),
          serial_(serial),
          key_(key),
          counted_(counted),
          url_(std::move(url)),
          styleSheet_(styleSheet) {}

    void connectionDidReceiveResponse(net::URLConnection&,
                                      const net::URLResponse& response) override {
        // A status of 400 or more means failure; the charset is kept for decoding a style sheet.
        ok_ = !response.isHTTP() || response.statusCode() < 400;
        encoding_ = response.textEncodingName().value_or("utf-8");
    }
    void connectionDidReceiveData(net::URLConnection&, const foundation::Data& data) override {
        data_.insert(data_.end(), data.begin(), data.end());
    }
    // A decoded image is stored under its URL before the element hears "load", so drawing done in
    // response already finds it; data that does not decode is simply not stored.
    void connectionDidFinishLoading(net::URLConnection& connection) override {
        if (auto view = view_.lock(); view && ok_ && !styleSheet_) {
            if (auto image = graphics::Image::imageWithData(data_)) {
                view->images_[url_] = image;
            }
        }
        deliver(connection, ok_);
    }
    void connectionDidFailWithError(net::URLConnection& connection, const net::URLError&) override {
        deliver(connection, false);
    }

  private:
    // The element is told of the outcome only while the same document is shown.
    void deliver(net::URLConnection& connection, bool ok) {
        auto view = view_.lock();
        if (!view) {
            return;
        }
        view->connectionEnded(frameId_, connection);
        Frame* frame = view->liveFrame(frameId_, serial_);
        if (frame == nullptr) {
            return;
        }
        std::string text;
        // A style sheet's text goes as a third, quoted argument:
        // "__dom.resourceDone(7,true,\"...\")"; anything else is "__dom.resourceDone(7,true)" or
        // "…,false)".
        if (ok && styleSheet_) {
            text = "," +
                   scriptStringLiteral(HTMLTreeBuilder::toUTF8(
                       std::string_view(reinterpret_cast<const char*>(data_.data()), data_.size()),
                       encoding_));
        }
        view->evaluateIn(frameId_, "__dom.resourceDone(" + std::to_string(key_) + "," +
                                       (ok ? "true" : "false") + text + ")");
        // The page's handler may have removed the frame or replaced its engine, so the frame is
        // looked up again rather than reusing the earlier pointer.
        frame = view->liveFrame(frameId_, serial_);
        // Only a fetch that was counted when it began gives a count back, and only while the load
        // is still running.
        if (counted_ && frame != nullptr && frame->loading && frame->pending > 0) {
            --frame->pending;
            view->checkComplete(frameId_);
        }
    }

    std::weak_ptr<WebView> view_;
    int frameId_;
    unsigned serial_;
    long key_;
    bool counted_;
    std::string url_;
    bool styleSheet_;
    std::string encoding_ = "utf-8";
    foundation::Data data_;
    bool ok_ = false;
};

// windowSize_ starts at the initial size, so a first setFrame or setBounds of that same size does
// not re-lay out the page.
WebView::WebView(const graphics::Rect& frame) : ui::View(frame), windowSize_(frame.size) {
    assertMainThread();
    // The scroll view's content is the main frame's page laid out, its
    // offset the page's scroll position.
    scrollView_ = std::make_shared<WebScrollView>(
        graphics::Rect{{0, 0}, frame.size},
        [this]() -> std::optional<graphics::Size> {
            // __layout.size() answers with text such as "980 2400", read as width 980 and height
            // 2400. Without an engine, or when two numbers cannot be read, nothing is returned and
            // the scroll view keeps its last known size; no engine is started just to ask.
            graphics::Size size;
            if (!frames_.at(kMainFrame)->engine ||
                std::sscanf(evaluateIn(kMainFrame, "__layout.size()").c_str(), "%lf %lf",
                            &size.width, &size.height) != 2) {
                return std::nullopt;
            }
            return size;
        },
        [this](graphics::Point offset) {
            // An offset of (0, 120.5) becomes "__layout.scrolledTo(0,120.5)"; with no engine there
            // is no page to move.
            if (frames_.at(kMainFrame)->engine) {
                evaluateIn(kMainFrame, "__layout.scrolledTo(" +
                                           foundation::format("%g,%g", offset.x, offset.y) + ")");
            }
        });
    // The main frame exists from construction on; frames_.at(kMainFrame) throughout the class
    // relies on it.
    auto main = std::make_unique<Frame>();
    main->id = kMainFrame;
    frames_[kMainFrame] = std::move(main);
}

// The scroll view is detached first so it calls nothing back during teardown; timers are cleared
// so none fire for this view later.
WebView::~WebView() {
    std::static_pointer_cast<WebScrollView>(scrollView_)->detach();
    clearTimers();
    for (auto& [id, frame] : frames_) {
        for (auto& connection : frame->connections) {
            connection->cancel();
        }
    }
    // Engines are destroyed, live and retired alike, before their shared group is released.
    frames_.clear();
    retiredEngines_.clear();
    ScriptEngine::releaseGroup(group_);
}

// Null for an image that has not loaded or did not decode; the cache is emptied at each main-frame
// commit.
graphics::Image::Ptr WebView::loadedImage(const std::string& url) const {
    auto it = images_.find(url);
    return it == images_.end() ? nullptr : it->second;
}

// Counts open fetches of every kind in all frames: documents, scripts and resources.
std::size_t WebView::activeLoadCount() const {
    std::size_t count = 0;
    for (const auto& [id, frame] : frames_) {
        count += frame->connections.size();
    }
    return count;
}

// The connection is matched by address; if its frame was removed meanwhile, nothing is left to
// update.
void WebView::connectionEnded(int frameId, const net::URLConnection& connection) {
    const auto found = frames_.find(frameId);
    if (found == frames_.end()) {
        return;
    }
    auto& connections = found->second->connections;
    std::erase_if(connections, [&](const auto& held) { return held.get() == &connection; });
}

// Null when no shared_ptr owns the view any more; deferred work captures a weak pointer from this
// and is skipped once the view is gone.
std::shared_ptr<WebView> WebView::self() {
    return std::static_pointer_cast<WebView>(weak_from_this().lock());
}

// These keys are the ones published with setValueForKey below; URL is an empty Value when no
// document is shown.
foundation::Value WebView::valueForKey(std::string_view key) const {
    if (key == "loading") {
        return loading_;
    }
    if (key == "estimatedProgress") {
        return progress_;
    }
    if (key == "title") {
        return title_;
    }
    if (key == "URL") {
        return url_ ? Value(url_->absoluteString()) : Value();
    }
    if (key == "canGoBack") {
        return canGoBack();
    }
    if (key == "canGoForward") {
        return canGoForward();
    }
    return ui::View::valueForKey(key);
}

// Script contexts.

WebView::Frame* WebView::liveFrame(int frameId, unsigned serial) {
    // A native installed while engineSerial was 3 gets null once the frame's next document has
    // serial 4, or once the frame is removed.
    const auto found = frames_.find(frameId);
    if (found == frames_.end() || found->second->engineSerial != serial) {
        return nullptr;
    }
    return found->second.get();
}

foundation::URL WebView::pageURL(int frameId) const {
    for (auto found = frames_.find(frameId); found != frames_.end();
         found = frames_.find(found->second->parentId)) {
        const auto& url = found->second->url;
        if (url && foundation::lowercase(url->scheme()) != "about") {
            return *url;
        }
    }
    return *foundation::URL::fromString("about:blank");
}

void WebView::startLoad(int frameId, net::URLRequest request,
                        std::shared_ptr<net::URLConnectionDelegate> loader, std::string what) {
    // Sub-loads carry the frame's own URL as Referer and the main document's URL only when the
    // frame has a URL; the connection is kept so cancellation can reach it.
    Frame& frame = *frames_.at(frameId);
    request = prepared(std::move(request));
    if (frame.url) {
        request.setValue(frame.url->absoluteString(), "Referer");
        request.setMainDocumentURL(frames_.at(kMainFrame)->url);
    }
    frame.connections.push_back(
        LoadPolicy::start(request, std::move(loader), pageURL(frameId), std::move(what)));
}

bool WebView::sameOrigin(int frameId, int otherId) const {
    // Goes through pageURL, so an about:blank frame shares the origin of the frame it sits in.
    return SecurityOrigin::of(pageURL(frameId)) == SecurityOrigin::of(pageURL(otherId));
}

void WebView::postMessage(int sourceId, int targetId, const std::string& data,
                          const std::string& targetOrigin) {
    // The sender's origin is read now; delivery waits for a later task of the target frame, so the
    // message arrives asynchronously.
    const std::string origin = SecurityOrigin::of(pageURL(sourceId)).toString();
    std::weak_ptr<WebView> weak = self();
    pageTask(targetId, [weak, sourceId, targetId, data, targetOrigin, origin] {
        auto view = weak.lock();
        if (!view || view->frames_.find(targetId) == view->frames_.end()) {
            return;
        }
        const std::string receiver = SecurityOrigin::of(view->pageURL(targetId)).toString();
        if (targetOrigin != "*") {
            const auto wanted = foundation::URL::fromString(targetOrigin);
            const std::string expected = targetOrigin == "/" ? origin
                                         : wanted            ? SecurityOrigin::of(wanted).toString()
                                                             : std::string();
            if (expected != receiver) {
                foundation::Log::write("web", "Dropped a message from " + origin + " to " +
                                                  receiver + " meant for " + targetOrigin);
                return;
            }
        }
        // sourceId goes with the message so the receiver can name the sending window.
        view->evaluateIn(targetId, "__dom.receiveMessage(" + scriptStringLiteral(data) + "," +
                                       scriptStringLiteral(origin) + "," +
                                       std::to_string(sourceId) + ")");
    });
}

void WebView::retireEngine(std::unique_ptr<ScriptEngine> engine) {
    // While a script runs, the engine being replaced may still be on the call stack, so it is held
    // until the outermost evaluateIn returns. Otherwise the unique_ptr is dropped on return and
    // the engine is destroyed right here.
    if (engine && scriptDepth_ > 0) {
        retiredEngines_.push_back(std::move(engine));
    }
}

void WebView::removeChildFrames(int frameId) {
    // Child ids are collected first because erasing from frames_ during the scan would disturb it;
    // the recursion removes grandchildren before their parents.
    std::vector<int> children;
    for (const auto& [id, frame] : frames_) {
        if (frame->parentId == frameId) {
            children.push_back(id);
        }
    }
    for (int id : children) {
        removeChildFrames(id);
        auto found = frames_.find(id);
        for (auto& connection : found->second->connections) {
            connection->cancel();
        }
        clearTimers(id);
        canvases_.removeFrame(id);
        retireEngine(std::move(found->second->engine));
        frames_.erase(found);
    }
}

void WebView::startEngine(int frameId) {
    // Everything of the old document goes before the new engine exists: child frames, timers, and
    // the engine itself.
    removeChildFrames(frameId);
    clearTimers(frameId);
    Frame& frame = *frames_.at(frameId);
    retireEngine(std::move(frame.engine));
    // One group is made lazily and shared by every engine of this view; the destructor releases
    // it.
    if (group_ == nullptr) {
        group_ = ScriptEngine::makeGroup();
    }
    frame.engine = std::make_unique<ScriptEngine>(group_);
    // The new serial makes every native and timer of the old engine inert, and halted is reset for
    // the new document.
    frame.engineSerial = ++nextEngineSerial_;
    frame.halted = false;
    installNatives(*frame.engine, frameId, frame.engineSerial);
    StyleSheetSource::install(*frame.engine);
    // The preludes are evaluated into the fresh context before any page script can run.
    frame.engine->evaluate(domPrelude(), "about:prelude");
    frame.engine->evaluate(StyleBindings::script(), "about:style");
    LayoutBindings::install(*frame.engine, *this, frameId);
    frame.engine->evaluate(urlPrelude(), "about:url");
    frame.engine->evaluate(intersectionObserverPrelude(), "about:intersection-observer");
    // A new main document starts scrolled to the top.
    if (frameId == kMainFrame) {
        std::static_pointer_cast<WebScrollView>(scrollView_)->followPage({0, 0});
    }
    canvases_.install(*frame.engine, frameId);
}

void WebView::installNatives(ScriptEngine& engine, int frameId, unsigned serial) {
    // A missing argument reads as 0 and a number is truncated, so 2.7 becomes 2.
    auto numberArg = [](const std::vector<Value>& args, std::size_t i) {
        return i < args.size() ? static_cast<long>(args[i].doubleValue()) : 0L;
    };
    auto textArg = [](const std::vector<Value>& args, std::size_t i) {
        return i < args.size() ? args[i].stringValue() : std::string();
    };
    auto documentURL = [this, frameId, serial]() -> std::optional<foundation::URL> {
        Frame* frame = liveFrame(frameId, serial);
        return frame ? frame->url : std::nullopt;
    };
    engine.defineFunction("__nativeNavigate", [this, frameId, serial, numberArg,
                                               textArg](const std::vector<Value>& args) {
        if (liveFrame(frameId, serial) == nullptr) {
            return Value();
        }
        // A frame navigates itself, the frames inside it and those it is in.
        const int target = static_cast<int>(numberArg(args, 0));
        // True when inner is outer or lies inside it. A frame may navigate itself, its descendants
        // and its ancestors; frame 2 cannot navigate frame 3 when both are children of frame 0.
        const auto isWithin = [this](int inner, int outer) {
            for (auto found = frames_.find(inner); found != frames_.end();
                 found = frames_.find(found->second->parentId)) {
                if (found->first == outer) {
                    return true;
                }
            }
            return false;
        };
        if (!isWithin(target, frameId) && !isWithin(frameId, target)) {
            return Value();
        }
        // A missing type reads as 5, and other values are clamped into 0..5, so -1 becomes 0 and 9
        // becomes 5.
        const long type = args.size() > 2 ? numberArg(args, 2) : 5;
        // Navigations are queued rather than started, so none begins while the page's script is
        // still running; the page URL of the asking frame goes with them for the load checks.
        queueNavigation({target, textArg(args, 1),
                         static_cast<NavigationType>(std::clamp(type, 0L, 5L)),
                         args.size() > 3 && args[3].boolValue(), pageURL(frameId)});
        return Value();
    });
    engine.defineFunction(
        "__nativeResolve", [documentURL, textArg](const std::vector<Value>& args) {
            // Relative text resolves against the document's URL only when that URL is not about:;
            // otherwise only text carrying its own scheme is accepted, and anything that fails
            // returns "".
            const auto base = documentURL();
            const std::string text = PageURL::clean(textArg(args, 0));
            std::optional<foundation::URL> resolved;
            if (base && !foundation::equalsIgnoringCase(base->scheme(), "about")) {
                resolved = foundation::URL::fromString(text, *base);
            } else {
                resolved = foundation::URL::fromString(text);
                if (resolved && resolved->scheme().empty()) {
                    resolved.reset();
                }
            }
            return resolved ? Value(resolved->absoluteString()) : Value("");
        });
    engine.defineFunction("__nativeFrameURL", [documentURL](const std::vector<Value>&) {
        const auto url = documentURL();
        return Value(url ? url->absoluteString() : "about:blank");
    });
    engine.defineFunction("__nativeSetTimer",
                          [this, frameId, serial, numberArg](const std::vector<Value>& args) {
                              // Needs the id, the delay and the repeat flag; with fewer arguments
                              // no timer is set.
                              if (args.size() >= 3 && liveFrame(frameId, serial) != nullptr) {
                                  setTimer(frameId, serial, numberArg(args, 0),
                                           args[1].doubleValue(), args[2].boolValue());
                              }
                              return Value();
                          });
    engine.defineFunction("__nativeClearTimer",
                          [this, frameId, serial, numberArg](const std::vector<Value>& args) {
                              if (liveFrame(frameId, serial) != nullptr) {
                                  // Timers are keyed by view, frame and id, so one frame cannot
                                  // clear another's timer with the same id.
                                  PageTimers::shared().clear({this, frameId, numberArg(args, 0)});
                              }
                              return Value();
                          });
    engine.defineFunction("__nativeLog", [textArg](const std::vector<Value>& args) {
        foundation::Log::write("web", "console." + textArg(args, 0) + ": " + textArg(args, 1));
        return Value();
    });
    engine.defineFunction("__nativeEvaluate", [this, frameId, serial, &engine,
                                               textArg](const std::vector<Value>& args) {
        // A halted document runs no more of its scripts.
        const Frame* frame = liveFrame(frameId, serial);
        // The code runs directly in this engine, inside the evaluateIn call that is already
        // running the page's script.
        if (frame == nullptr || frame->halted) {
            return Value();
        }
        // The line number given to the engine is at least 1.
        const int line = args.size() > 2 ? static_cast<int>(args[2].doubleValue()) : 1;
        engine.evaluate(textArg(args, 0), textArg(args, 1), std::max(line, 1));
        return Value();
    });
    engine.defineFunction("__nativeParseFragment", [textArg](const std::vector<Value>& args) {
        return Value(HTMLTreeBuilder::fragmentTree(textArg(args, 0)));
    });
    engine.defineFunction("__nativeLoadScript", [this, frameId, serial, numberArg,
                                                 textArg](const std::vector<Value>& args) {
        // The URL resolves against the frame's own URL; a frame with none needs an absolute URL.
        Frame* frame = liveFrame(frameId, serial);
        if (frame == nullptr) {
            return Value();
        }
        const long key = numberArg(args, 1);
        const std::string text = PageURL::clean(textArg(args, 0));
        const std::optional<foundation::URL> url =
            frame->url ? foundation::URL::fromString(text, *frame->url)
                       : foundation::URL::fromString(text);
        // A script added while the page loads holds its load; one added
        // later runs as well when it arrives.
        if (frame->loading) {
            // The pending count is taken before either branch, because both end in scriptArrived,
            // which gives it back.
            ++frame->pending;
        }
        // The load's generation, not the engine serial, is captured, so a new load of the frame
        // drops this script.
        const unsigned generation = frame->generation;
        if (!url) {
            std::weak_ptr<WebView> weak = self();
            // Text that is not a URL still fails asynchronously, as a script that did not arrive.
            pageTask(frameId, [weak, frameId, generation, key] {
                if (auto view = weak.lock()) {
                    view->scriptArrived(frameId, generation, key, std::nullopt, true);
                }
            });
            return Value();
        }
        startLoad(frameId, net::URLRequest(*url),
                  std::make_shared<ScriptLoader>(self(), frameId, generation, key, true),
                  "a script");
        return Value();
    });
    engine.defineFunction("__nativeLoadResource", [this, frameId, serial, numberArg,
                                                   textArg](const std::vector<Value>& args) {
        Frame* frame = liveFrame(frameId, serial);
        if (frame == nullptr) {
            return Value();
        }
        const long key = numberArg(args, 1);
        const bool styleSheet = textArg(args, 2) == "style";
        // No base is applied here, so the URL must already be absolute; a scheme other than http,
        // https, file or data fails on a later task and holds no count.
        const auto url = foundation::URL::fromString(textArg(args, 0));
        const std::string scheme = url ? foundation::lowercase(url->scheme()) : "";
        if (scheme != "http" && scheme != "https" && scheme != "file" && scheme != "data") {
            std::weak_ptr<WebView> weak = self();
            pageTask(frameId, [weak, frameId, serial, key] {
                auto view = weak.lock();
                if (view && view->liveFrame(frameId, serial)) {
                    view->evaluateIn(frameId,
                                     "__dom.resourceDone(" + std::to_string(key) + ",false)");
                }
            });
            return Value();
        }
        if (frame->loading) {
            ++frame->pending;
        }
        // counted is the frame's loading flag at this moment, matching whether pending was raised
        // just above.
        startLoad(frameId, net::URLRequest(*url),
                  std::make_shared<ResourceLoader>(self(), frameId, serial, key, frame->loading,
                                                   url->absoluteString(), styleSheet),
                  styleSheet ? "a style sheet" : "a resource");
        return Value();
    });
    engine.defineFunction(
        "__nativeCreateFrame", [this, frameId, serial](const std::vector<Value>&) {
            // The new frame is a child of the calling frame, gets a fresh engine at once and shows
            // an empty about:blank document; it is not loading, so the parent's pending is
            // unchanged. Its id goes back to the page.
            if (liveFrame(frameId, serial) == nullptr) {
                return Value();
            }
            auto frame = std::make_unique<Frame>();
            frame->id = nextFrameId_++;
            frame->parentId = frameId;
            const int id = frame->id;
            frames_[id] = std::move(frame);
            startEngine(id);
            frames_.at(id)->engine->evaluate(
                "__dom.loadDocument(" + HTMLTreeBuilder::documentTree("") + ",'about:blank','')");
            return Value(id);
        });
    // Another frame's window in full, only for a document of this one's origin.
    engine.defineWindowFunction(
        "__nativeWindow",
        [this, frameId, serial, numberArg](const std::vector<Value>& args) -> const ScriptEngine* {
            // Full access to another frame's engine is given only when both frames' page URLs have
            // the same origin; otherwise null.
            const int target = static_cast<int>(numberArg(args, 0));
            const auto found = frames_.find(target);
            if (liveFrame(frameId, serial) == nullptr || found == frames_.end() ||
                !sameOrigin(frameId, target)) {
                return nullptr;
            }
            return found->second->engine.get();
        });
    // The inside of this frame's element, as its parent lays it out.
    engine.defineFunction("__nativeFrameSize", [this, frameId, serial](const std::vector<Value>&) {
        // The parent's layout measures the frame's element and answers as JSON text; a frame with
        // no parent, such as the main one, gets an empty Value.
        Frame* frame = liveFrame(frameId, serial);
        if (frame == nullptr || frames_.find(frame->parentId) == frames_.end()) {
            return Value();
        }
        return Value(evaluateIn(frame->parentId, "JSON.stringify(__layout.frameSize(" +
                                                     std::to_string(frameId) + "))"));
    });
    engine.defineFunction("__nativeFrameOpen", [this, numberArg](const std::vector<Value>& args) {
        // True while a frame with that id still exists.
        return Value(frames_.count(static_cast<int>(numberArg(args, 0))) > 0);
    });
    engine.defineFunction("__nativePostMessage", [this, frameId, serial, numberArg,
                                                  textArg](const std::vector<Value>& args) {
        // For example, a script of frame 0 calling a same-origin frame 2's postMessage sends as
        // frame 0, while a cross-origin entry frame leaves frame 2 as the sender.
        if (liveFrame(frameId, serial) != nullptr) {
            // From the window whose script is running when it has this
            // window's origin (it may be calling this window's postMessage);
            // else from this window, whose code runs (the web view may run a
            // frame's code from another frame's script).
            const int source = scriptDepth_ > 0 && frames_.count(entryFrame_) > 0 &&
                                       sameOrigin(entryFrame_, frameId)
                                   ? entryFrame_
                                   : frameId;
            postMessage(source, static_cast<int>(numberArg(args, 0)), textArg(args, 1),
                        textArg(args, 2));
        }
        return Value();
    });
    engine.defineFunction("__nativeCookie", [documentURL](const std::vector<Value>&) {
        const auto url = documentURL();
        // Cookies follow the document's own URL; a frame with no URL gets none.
        return Value(url ? net::CookieJar::cookiesForDocument(*url) : std::string());
    });
    engine.defineFunction("__nativeSetCookie",
                          [documentURL, textArg](const std::vector<Value>& args) {
                              if (const auto url = documentURL()) {
                                  net::CookieJar::setCookieFromDocument(*url, textArg(args, 0));
                              }
                              return Value();
                          });
    engine.defineFunction("__nativeInfo", [this, frameId](const std::vector<Value>&) {
        // width and height are the web view's bounds, whatever frame asks; parentFrameId is -1 for
        // the main frame.
        const auto size = bounds().size;
        return Value::dictionary(
            {{"userAgent", customUserAgent_.empty() ? net::defaultUserAgent() : customUserAgent_},
             {"width", size.width},
             {"height", size.height},
             {"frameId", frameId},
             {"parentFrameId", frames_.count(frameId) ? frames_.at(frameId)->parentId : -1}});
    });
}

std::string WebView::frameDocumentText(int frameId) {
    // Returns empty for a missing frame or one without an engine, and starts no engine for the
    // read.
    const auto found = frames_.find(frameId);
    if (found == frames_.end() || !found->second->engine) {
        return {};
    }
    // The frame is looked up again after the reading script, which may have changed frames_.
    std::string reading = evaluateIn(frameId, DocumentReader::script());
    const auto reader = frames_.find(frameId);
    // At 1 << 20 = 1,048,576 bytes of text or more, the garbage the read left is collected before
    // the text goes on to layout.
    if (reading.size() >= kLargeTree && reader != frames_.end() && reader->second->engine) {
        // What reading a large document left goes before it is laid out.
        reader->second->engine->collectGarbage();
    }
    return frameDocumentText(frameId, std::move(reading));
}

std::string WebView::frameDocumentText(int frameId, std::string reading) const {
    // Attaches the page URL from pageURL, so an about:blank frame reports the URL of the frame it
    // sits in.
    if (frames_.find(frameId) == frames_.end()) {
        return {};
    }
    return DocumentReader::withURL(std::move(reading), pageURL(frameId).absoluteString());
}

std::string WebView::evaluateIn(int frameId, const std::string& script) {
    assertMainThread();
    // An unknown frame yields empty text; a known frame without an engine gets one before the
    // script runs.
    const auto found = frames_.find(frameId);
    if (found == frames_.end()) {
        return {};
    }
    if (!found->second->engine) {
        startEngine(frameId);
    }
    ScriptEngine* engine = found->second->engine.get();
    // Only the outermost call records the entry frame: when frame 0's script makes a native run
    // code in frame 2, depth becomes 2 and entryFrame_ stays 0.
    if (scriptDepth_++ == 0) {
        entryFrame_ = frameId;
    }
    const ScriptEngine::Result result = engine->evaluate(script);
    // Engines retired during the script are destroyed only when no script is left on the stack.
    if (--scriptDepth_ == 0) {
        retiredEngines_.clear();
    }
    // A script that ran past the engine's time limit halts its whole document.
    if (result.timedOut) {
        haltFrame(frameId);
    }
    return result.text;
}

void WebView::haltFrame(int frameId) {
    // Halting twice does nothing more; the document's timers go with the first.
    Frame& frame = *frames_.at(frameId);
    if (frame.halted) {
        return;
    }
    frame.halted = true;
    clearTimers(frameId);
    // Its event listeners are not called any more; what the engine itself
    // does in the document (reading it for layout and paint, following a
    // tapped link) goes on.
    frame.engine->evaluate("__dom.halt()");
    if (!frame.loading) {
        return;
    }
    // The load fails on the next turn, outside the script that was ended.
    std::weak_ptr<WebView> weak = self();
    // The failure captures the generation, so if the frame starts another load before the next
    // turn, that load is left alone.
    const unsigned generation = frame.generation;
    const std::string url = frame.request.url() ? frame.request.url()->absoluteString() : "";
    foundation::RunLoop::main().perform([weak, frameId, generation, url] {
        if (auto view = weak.lock()) {
            auto error = net::URLError::make(net::URLErrorCode::unknown, url);
            error.localizedDescription = "A script of the page ran too long and was ended.";
            view->frameFailed(frameId, generation, error);
        }
    });
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    // The title is read again because the script may have changed it.
    const std::string result = evaluateIn(kMainFrame, script);
    updateTitle();
    return result;
}

void WebView::drawContent(graphics::BitmapContext& context) const {
    // Reading the page runs a script in it that leaves the page as it was.
    Painter::drawPage(context, const_cast<WebView&>(*this));
}

void WebView::setFrame(const graphics::Rect& frame) {
    // Both setFrame and setBounds end in sizeChanged, which acts only when the bounds' size
    // actually changed.
    ui::View::setFrame(frame);
    sizeChanged();
}

void WebView::setBounds(const graphics::Rect& bounds) {
    ui::View::setBounds(bounds);
    sizeChanged();
}

void WebView::sizeChanged() {
    // A setFrame followed by a setBounds with the same size re-lays out the page once.
    const graphics::Size size = bounds().size;
    if (size == windowSize_) {
        return;
    }
    // The scroll view keeps its origin and takes the new size.
    scrollView_->setFrame({scrollView_->frame().origin, size});
    windowSize_ = size;
    // Ids are collected first because resize scripts can add or remove frames; only frames that
    // already have an engine are told.
    std::vector<int> ids;
    for (const auto& [id, frame] : frames_) {
        if (frame->engine) {
            ids.push_back(id);
        }
    }
    for (int id : ids) {
        evaluateIn(id, "__layout.resized()");
    }
}

bool WebView::tapElement(const std::string& elementId) {
    // The page answers the text "true" when the element was found and clicked.
    return evaluateIn(kMainFrame, "__dom.click(" + scriptStringLiteral(elementId) + ")") == "true";
}

bool WebView::tapAtPoint(graphics::Point point) {
    // With no engine there is no page to tap, and none is started.
    if (!frames_.at(kMainFrame)->engine) {
        return false;
    }
    return evaluateIn(kMainFrame, "__dom.tapAt(" + foundation::format("%g,%g", point.x, point.y) +
                                      ")") == "true";
}

void WebView::touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches,
                           const ui::Event&) {
    // A second finger clears a tap in progress, so only one-finger touches can become taps.
    tapStart_.reset();
    if (touches.size() == 1) {
        tapStart_ = touches.front()->locationInView(this);
    }
}

void WebView::touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches,
                           const ui::Event&) {
    // A finger that moved further than this is a drag, not a tap.
    constexpr double kTapSlop = 10;
    // A tap from (100,100) ending at (106,108) moved exactly 10 and counts; ending at (110,101) it
    // moved about 10.05 and does not.
    const auto start = tapStart_;
    tapStart_.reset();
    if (!start || touches.size() != 1) {
        return;
    }
    const graphics::Point end = touches.front()->locationInView(this);
    if (std::hypot(end.x - start->x, end.y - start->y) <= kTapSlop) {
        tapAtPoint(end);
        updateTitle();
    }
}

void WebView::setTimer(int frameId, unsigned serial, long id, double milliseconds, bool repeats) {
    // A halted document gets no new timers; a firing timer checks the serial again, since the
    // document may be replaced before it fires.
    const Frame* frame = liveFrame(frameId, serial);
    if (frame == nullptr || frame->halted) {
        return;
    }
    std::weak_ptr<WebView> weak = self();
    PageTimers::shared().set(
        {this, frameId, id}, milliseconds, repeats,
        [weak, frameId, serial, id] {
            auto view = weak.lock();
            if (!view || view->liveFrame(frameId, serial) == nullptr) {
                return;
            }
            // The title is read after each firing because timer code may change it.
            view->evaluateIn(frameId, "__dom.fireTimer(" + std::to_string(id) + ")");
            view->updateTitle();
        },
        frame->url ? frame->url->absoluteString() : "about:blank");
}

void WebView::pageTask(int frameId, std::function<void()> task) {
    // A zero-delay, one-shot page timer; each task takes its own id by decrementing nextTaskId_,
    // and it is cleared along with the frame's timers.
    const auto found = frames_.find(frameId);
    const bool named = found != frames_.end() && found->second->url;
    PageTimers::shared().set({this, frameId, nextTaskId_--}, 0, false, std::move(task),
                             named ? found->second->url->absoluteString() : "about:blank");
}

void WebView::clearTimers(std::optional<int> frameId) {
    // With a frame, only that frame's timers go; with none, every timer of this view goes.
    if (frameId) {
        PageTimers::shared().clearFrame(this, *frameId);
    } else {
        PageTimers::shared().clearPage(this);
    }
}

// Loading entry points.

void WebView::loadRequest(const net::URLRequest& request) {
    // The load starts on the next run-loop turn, so the caller returns before any delegate hears
    // of it; a view released meanwhile loads nothing.
    assertMainThread();
    std::weak_ptr<WebView> weak = self();
    foundation::RunLoop::main().perform([weak, request] {
        if (auto view = weak.lock()) {
            view->navigate(kMainFrame, request, NavigationType::other, false);
        }
    });
}

void WebView::loadHTMLString(const std::string& html,
                             const std::optional<foundation::URL>& baseURL) {
    assertMainThread();
    std::weak_ptr<WebView> weak = self();
    // Without a base URL the document is about:blank; because html is given, navigate loads it
    // whatever the URL's scheme.
    net::URLRequest request(baseURL ? *baseURL : *foundation::URL::fromString("about:blank"));
    foundation::RunLoop::main().perform([weak, request, html] {
        if (auto view = weak.lock()) {
            view->navigate(kMainFrame, request, NavigationType::other, false, html);
        }
    });
}

void WebView::loadData(const foundation::Data& data, const std::string& mimeType,
                       const std::string& textEncodingName,
                       const std::optional<foundation::URL>& baseURL) {
    // The bytes are decoded with textEncodingName and then loaded as an HTML string.
    loadHTMLString(HTMLTreeBuilder::toUTF8(
                       std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                       textEncodingName),
                   baseURL);
}

void WebView::stopLoading() {
    assertMainThread();
    std::vector<int> loadingFrames;
    for (const auto& [id, frame] : frames_) {
        // While the main frame loads, only it is chosen, and cancelFrame stops its loading
        // children without reporting them; otherwise every loading sub-frame is reported as
        // cancelled.
        if (frame->loading && (id == kMainFrame || !frames_.at(kMainFrame)->loading)) {
            loadingFrames.push_back(id);
        }
    }
    for (int id : loadingFrames) {
        cancelFrame(id, true);
    }
    updateLoading();
}

void WebView::reload() {
    assertMainThread();
    // With no shown document there is nothing to reload.
    if (!url_) {
        return;
    }
    const auto* item = history_.currentItem();
    // The current history item's HTML comes along, so a page loaded from a string reloads from
    // that string.
    std::optional<std::string> html = item ? item->html : std::nullopt;
    // The last main request keeps its headers but takes the current URL, which may differ after a
    // fragment jump.
    net::URLRequest request = request_ ? *request_ : net::URLRequest(*url_);
    request.setURL(url_);
    std::weak_ptr<WebView> weak = self();
    foundation::RunLoop::main().perform([weak, request, html] {
        if (auto view = weak.lock()) {
            view->navigate(kMainFrame, request, NavigationType::reload, false, html);
        }
    });
}

bool WebView::canGoBack() const {
    return history_.backItem() != nullptr;
}

bool WebView::canGoForward() const {
    return history_.forwardItem() != nullptr;
}

void WebView::goBack() {
    goToBackForwardListItem(-1);
}

void WebView::goForward() {
    goToBackForwardListItem(1);
}

void WebView::goToBackForwardListItem(int offset) {
    assertMainThread();
    // Offset 0 is refused as well. The index is absolute: with the current index 3, offset -1
    // loads item 2, and history moves there only when the document arrives.
    const auto* item = history_.itemAt(offset);
    if (offset == 0 || item == nullptr) {
        return;
    }
    navigate(kMainFrame, net::URLRequest(item->url), NavigationType::backForward, false, item->html,
             history_.currentIndex() + offset);
}

// Navigation.

void WebView::queueNavigation(PendingNavigation navigation) {
    // However many navigations a script queues, only one drain is scheduled for them.
    navigations_.push_back(std::move(navigation));
    if (!drainScheduled_) {
        drainScheduled_ = true;
        std::weak_ptr<WebView> weak = self();
        foundation::RunLoop::main().perform([weak] {
            if (auto view = weak.lock()) {
                view->drainNavigations();
            }
        });
    }
}

void WebView::drainNavigations() {
    // The queue is taken whole; navigations queued while these are handled wait for the next
    // drain.
    drainScheduled_ = false;
    auto pending = std::move(navigations_);
    navigations_.clear();
    const unsigned serial = frames_.at(kMainFrame)->engineSerial;
    for (auto& navigation : pending) {
        // Once the main frame's engine changes, the remaining navigations came from a document
        // that is gone, and they are dropped.
        if (frames_.at(kMainFrame)->engineSerial != serial) {
            break;
        }
        if (frames_.find(navigation.frameId) == frames_.end()) {
            continue;
        }
        // The URL text is parsed only now; text that does not parse is logged and skipped.
        auto url = foundation::URL::fromPageString(navigation.url);
        if (!url) {
            foundation::Log::write("web",
                                   "Ignored navigation to an invalid URL: " + navigation.url);
            continue;
        }
        navigate(navigation.frameId, net::URLRequest(*url), navigation.type, navigation.newWindow,
                 std::nullopt, -1,
                 navigation.page ? *navigation.page : pageURL(navigation.frameId));
    }
    updateTitle();
}

net::URLRequest WebView::prepared(net::URLRequest request) const {
    // A User-Agent the request already has is kept; otherwise the custom one is used, or the
    // default when the custom one is empty.
    if (!request.valueForHTTPHeaderField("User-Agent")) {
        request.setValue(customUserAgent_.empty() ? net::defaultUserAgent() : customUserAgent_,
                         "User-Agent");
    }
    return request;
}

FrameInfo WebView::frameInfo(int frameId) const {
    // Only the frame's committed URL fills the request; a frame with no document gets an empty
    // one.
    FrameInfo info;
    info.isMainFrame = frameId == kMainFrame;
    const auto found = frames_.find(frameId);
    if (found != frames_.end() && found->second->url) {
        info.request = net::URLRequest(*found->second->url);
    }
    return info;
}

bool WebView::decidePolicy(int frameId, const net::URLRequest& request, NavigationType type,
                           bool newWindow, const std::optional<foundation::URL>& page) {
    // Keeps the view alive while delegates run, since one of them may release it.
    auto keep = self();
    // The older delegate is asked first; if it refuses, the navigation delegate is never asked.
    if (auto delegate = delegate_.lock()) {
        if (!delegate->webViewShouldStartLoad(*this, request, type)) {
            return false;
        }
    }
    if (auto navigationDelegate = navigationDelegate_.lock()) {
        NavigationAction action;
        action.request = request;
        action.navigationType = type;
        action.sourceFrame = frameInfo(frameId);
        action.sourceFrame.request = page ? net::URLRequest(*page) : net::URLRequest();
        // A new window has no target frame, so targetFrame stays default.
        if (!newWindow) {
            action.targetFrame = frameInfo(frameId);
        }
        if (navigationDelegate->decidePolicyForNavigationAction(*this, action) ==
            NavigationActionPolicy::cancel) {
            return false;
        }
    }
    return true;
}

void WebView::navigate(int frameId, net::URLRequest request, NavigationType type, bool newWindow,
                       std::optional<std::string> html, int historyIndex,
                       std::optional<foundation::URL> page) {
    // Held for the same reason as in decidePolicy: delegate calls below may release the view.
    auto keep = self();
    request = prepared(std::move(request));
    const std::string what = newWindow               ? "a window"
                             : frameId == kMainFrame ? "a navigation"
                                                     : "a frame";
    // The load check runs only when a page URL is given, as for navigations the page itself asked
    // for.
    if (page && request.url() && !LoadPolicy::mayLoad(page, *request.url(), what)) {
        return;
    }
    // With a navigation delegate, a new window is decided, then created by the UI delegate and
    // loaded there; without one, it loads in the main frame instead.
    if (newWindow) {
        auto navigationDelegate = navigationDelegate_.lock();
        if (navigationDelegate) {
            if (!decidePolicy(frameId, request, type, true, page)) {
                return;
            }
            if (auto ui = uiDelegate_.lock()) {
                NavigationAction action;
                action.request = request;
                action.navigationType = type;
                action.sourceFrame = frameInfo(frameId);
                action.sourceFrame.request = page ? net::URLRequest(*page) : net::URLRequest();
                if (auto opened = ui->createWebView(*this, action)) {
                    opened->loadRequest(request);
                }
            }
            return;
        }
        frameId = kMainFrame;
    }
    // An unknown frame or a request without a URL loads nothing.
    if (frames_.find(frameId) == frames_.end() || !request.url()) {
        return;
    }
    // A sub-frame's request names the main document, as the platform's do, so
    // a delegate can tell the page's frames from the page itself.
    if (frameId != kMainFrame) {
        request.setMainDocumentURL(frames_.at(kMainFrame)->url);
    }
    if (!decidePolicy(frameId, request, type, false, page)) {
        return;
    }
    // A delegate may have removed the frame while deciding.
    if (frames_.find(frameId) == frames_.end()) {
        return;
    }
    const foundation::URL url = *request.url();
    Frame& frame = *frames_.at(frameId);
    const std::string scheme = foundation::lowercase(url.scheme());

    // A jump within the shown document loads nothing.
    if (!html && frameId == kMainFrame && frame.url && !frame.loading && url.fragment() &&
        type != NavigationType::reload && sameDocument(url, *frame.url)) {
        frame.url = url;
        setURL(url);
        return;
    }
    const bool loadable =
        html || scheme == "http" || scheme == "https" || scheme == "file" || scheme == "about";
    // Any other scheme, such as mailto:, fails at once with an unsupported-URL error and does not
    // touch the current load.
    if (!loadable) {
        const auto error =
            net::URLError::make(net::URLErrorCode::unsupportedURL, url.absoluteString());
        if (frameId == kMainFrame) {
            if (auto navigationDelegate = navigationDelegate_.lock()) {
                navigationDelegate->didFailProvisionalNavigation(*this, error);
            }
        }
        if (auto delegate = delegate_.lock()) {
            delegate->webViewDidFailLoad(*this, error);
        }
        return;
    }
    // A load already running in this frame is cancelled and reported first; a main-frame
    // navigation also stops each loading sub-frame without a report.
    if (frame.loading) {
        cancelFrame(frameId, true);
    }
    if (frameId == kMainFrame) {
        for (const auto& [id, other] : frames_) {
            if (id != kMainFrame && other->loading) {
                cancelFrame(id, false);
            }
        }
    }
    frame.type = type;
    frame.historyIndex = historyIndex;
    frame.html = html;
    beginFrameLoad(frameId, request);
    const unsigned generation = frame.generation;

    // Given HTML and about: URLs get a made-up text/html response on the next turn, so delegates
    // still hear a start before the commit.
    if (html || scheme == "about") {
        std::weak_ptr<WebView> weak = self();
        const std::string text = html.value_or("");
        foundation::RunLoop::main().perform([weak, frameId, generation, url, text] {
            if (auto view = weak.lock()) {
                view->frameReceivedResponse(
                    frameId, generation,
                    net::URLResponse(url, "text/html", static_cast<long long>(text.size()),
                                     "utf-8"));
                view->frameReceivedDocument(frameId, generation, text, url);
            }
        });
        return;
    }
    // A sub-frame's document fetch carries its parent's URL as Referer.
    net::URLRequest load = request;
    if (frame.parentId >= 0) {
        const auto parent = frames_.find(frame.parentId);
        if (parent != frames_.end() && parent->second->url) {
            load.setValue(parent->second->url->absoluteString(), "Referer");
            load.setMainDocumentURL(frames_.at(kMainFrame)->url);
        }
    }
    frame.connections.push_back(LoadPolicy::start(
        load, std::make_shared<DocumentLoader>(self(), frameId, generation), page, what));
}

void WebView::beginFrameLoad(int frameId, const net::URLRequest& request) {
    // Every field of the previous load is reset, and the generation rises, so its late callbacks
    // are ignored.
    Frame& frame = *frames_.at(frameId);
    frame.loading = true;
    frame.committed = false;
    frame.parsed = false;
    frame.pending = 0;
    frame.scripts.clear();
    frame.nextScript = 0;
    ++frame.generation;
    frame.request = request;
    frame.countsForParent = false;
    // The load counts in the parent's pending only while the parent is loading, so a child loaded
    // later does not hold up a finished parent.
    if (frame.parentId >= 0) {
        const auto parent = frames_.find(frame.parentId);
        if (parent != frames_.end() && parent->second->loading) {
            ++parent->second->pending;
            frame.countsForParent = true;
        }
    }
    // Main-frame loads start at progress 0.1; for the main frame, the delegates hear of the start
    // after the loading key is updated.
    if (frameId == kMainFrame) {
        request_ = request;
        mainCommitted_ = false;
        setProgress(0.1);
    }
    updateLoading();
    if (frameId == kMainFrame) {
        if (auto navigationDelegate = navigationDelegate_.lock()) {
            navigationDelegate->didStartProvisionalNavigation(*this);
        }
    }
    if (auto delegate = delegate_.lock()) {
        delegate->webViewDidStartLoad(*this);
    }
}

void WebView::frameReceivedResponse(int frameId, unsigned generation,
                                    const net::URLResponse& response) {
    // Responses for an older generation or for a load that already ended are ignored.
    const auto found = frames_.find(frameId);
    if (found == frames_.end() || found->second->generation != generation ||
        !found->second->loading) {
        return;
    }
    Frame& frame = *found->second;
    frame.committed = true;
    if (frameId == kMainFrame) {
        mainCommitted_ = true;
        // The URL comes from the response, so after redirects it names where the document came
        // from; progress becomes at least 0.3.
        setURL(response.url());
        setProgress(std::max(progress_, 0.3));
        if (auto navigationDelegate = navigationDelegate_.lock()) {
            navigationDelegate->didCommitNavigation(*this);
        }
    }
}

void WebView::frameReceivedDocument(int frameId, unsigned generation, const std::string& html,
                                    const foundation::URL& url) {
    const auto found = frames_.find(frameId);
    // The same staleness check as for the response.
    if (found == frames_.end() || found->second->generation != generation ||
        !found->second->loading) {
        return;
    }
    if (frameId == kMainFrame) {
        Frame& frame = *found->second;
        // History keys are compared before and after, so observers hear of a change only if one
        // happened.
        const bool canBack = canGoBack();
        const bool canForward = canGoForward();
        // A back or forward load moves to its index; a reload or an about: document leaves history
        // alone; anything else pushes a new item.
        if (frame.historyIndex >= 0) {
            history_.moveTo(frame.historyIndex);
        } else if (frame.type != NavigationType::reload &&
                   !foundation::equalsIgnoringCase(url.scheme(), "about")) {
            history_.push(BackForwardItem{url, "", frame.html});
        }
        updateHistoryKeys(canBack, canForward);
    }
    commitDocument(frameId, html, url);
}

void WebView::commitDocument(int frameId, const std::string& html, const foundation::URL& url) {
    // The engine is new before the URL is set, so natives of the new document already see the new
    // URL.
    startEngine(frameId);
    Frame& frame = *frames_.at(frameId);
    frame.url = url;
    if (frameId == kMainFrame) {
        // Images of the previous main page are dropped; each sub-frame's images stay.
        images_.clear();
    }
    std::string referrer;
    // A sub-frame's referrer is its parent's URL; the main frame's referrer stays empty.
    if (frame.parentId >= 0 && frames_.count(frame.parentId) && frames_.at(frame.parentId)->url) {
        referrer = frames_.at(frame.parentId)->url->absoluteString();
    }
    // The tree goes in as one string that JSON.parse reads: as a literal in
    // the script's source it would cost the engine's parser a node for every
    // part of it, several times what the page itself holds.
    std::string load;
    bool large = false;
    {
        // The tree is built inside a block so its text is freed as soon as the load script is
        // formed; at 1 << 20 bytes or more it counts as large.
        const std::string tree = HTMLTreeBuilder::documentTree(html);
        large = tree.size() >= kLargeTree;
        load = "__dom.loadDocument(JSON.parse(" + scriptStringLiteral(tree) + ")," +
               scriptStringLiteral(url.absoluteString()) + "," + scriptStringLiteral(referrer) +
               ")";
    }
    // malloc_trim(0) hands free heap memory back to the system.
    if (large) {
        // Parsing a large document takes many times its size for a moment:
        // that goes back before its nodes are made in the script's heap.
        malloc_trim(0);
    }
    const std::string scriptsText = evaluateIn(frameId, load);
    // Swapping with an empty string frees the load script's memory before any page script runs.
    std::string().swap(load);
    if (large) {
        // What reading the tree left behind goes before the page is laid
        // out, which is when memory is wanted most.
        if (frame.engine) {
            frame.engine->collectGarbage();
        }
        malloc_trim(0);
    }
    if (frameId == kMainFrame) {
        // After the document is in, progress becomes at least 0.5.
        setProgress(std::max(progress_, 0.5));
    }
    // Parsing without exceptions: text that is not a JSON array yields no scripts, and the
    // document goes straight to documentParsed.
    const json scripts = json::parse(scriptsText, nullptr, false);
    const unsigned generation = frame.generation;
    if (scripts.is_array()) {
        for (const auto& script : scripts) {
            Frame::Script entry;
            entry.key = script.value("key", 0L);
            // External scripts all start fetching at once but still run in document order. One
            // whose src does not resolve is ready with no text, so runReadyScripts passes over it
            // without running anything.
            if (script.contains("src") && script["src"].is_string()) {
                const auto source = PageURL::resolve(script["src"].get<std::string>(), url);
                if (source) {
                    startLoad(frameId, net::URLRequest(*source),
                              std::make_shared<ScriptLoader>(self(), frameId, generation, entry.key,
                                                             false),
                              "a script");
                } else {
                    entry.ready = true;
                }
            } else {
                entry.ready = true;
                entry.text = script.value("text", std::string());
            }
            frame.scripts.push_back(std::move(entry));
        }
    }
    // Inline scripts at the front of the list run now; the rest wait for their fetches.
    runReadyScripts(frameId);
}

void WebView::scriptArrived(int frameId, unsigned generation, long key,
                            std::optional<std::string> text, bool dynamic) {
    const auto found = frames_.find(frameId);
    // A script for an older load of the frame is dropped.
    if (found == frames_.end() || found->second->generation != generation) {
        return;
    }
    Frame& frame = *found->second;
    // A dynamic script runs the moment it arrives, in no particular order, and then gives back its
    // pending count.
    if (dynamic) {
        if (text) {
            evaluateIn(frameId, "__dom.runScript(" + std::to_string(key) + "," +
                                    scriptStringLiteral(*text) + ")");
        }
        evaluateIn(frameId, "__dom.scriptDone(" + std::to_string(key) + "," +
                                (text ? "true" : "false") + ")");
        if (frame.loading && frame.pending > 0) {
            --frame.pending;
            checkComplete(frameId);
        }
        return;
    }
    // A script that failed is reported to the page right away, though its turn in the order comes
    // later.
    for (auto& script : frame.scripts) {
        if (script.key == key && !script.ready) {
            script.ready = true;
            script.text = std::move(text);
            if (!script.text) {
                evaluateIn(frameId, "__dom.scriptDone(" + std::to_string(key) + ",false)");
            }
        }
    }
    if (frameId == kMainFrame) {
        // Each arrival moves main-frame progress halfway toward 0.9: 0.5 becomes 0.7, then 0.8,
        // then 0.85.
        setProgress(progress_ + (0.9 - progress_) * 0.5);
    }
    runReadyScripts(frameId);
}

void WebView::runReadyScripts(int frameId) {
    const auto first = frames_.find(frameId);
    if (first == frames_.end()) {
        return;
    }
    // If a script replaces the engine, for example by loading a new document, the loop stops
    // rather than run the old list in the new engine.
    const unsigned serial = first->second->engineSerial;
    while (true) {
        const auto found = frames_.find(frameId);
        if (found == frames_.end() || found->second->engineSerial != serial) {
            return;
        }
        Frame& frame = *found->second;
        if (frame.parsed || !frame.loading || frame.halted) {
            return;
        }
        // With every script handled, the document is parsed, and completion is checked one turn
        // later, after navigations the page queued meanwhile were decided.
        if (frame.nextScript >= frame.scripts.size()) {
            frame.parsed = true;
            evaluateIn(frameId, "__dom.documentParsed()");
            // After the navigations the page asked for meanwhile were decided.
            std::weak_ptr<WebView> weak = self();
            const unsigned generation = frame.generation;
            foundation::RunLoop::main().perform([weak, frameId, generation] {
                auto view = weak.lock();
                if (!view) {
                    return;
                }
                const auto again = view->frames_.find(frameId);
                if (again != view->frames_.end() && again->second->generation == generation) {
                    view->checkComplete(frameId);
                }
            });
            return;
        }
        auto& script = frame.scripts[frame.nextScript];
        // Order is kept: the loop waits at the first script still loading even if later ones are
        // ready.
        if (!script.ready) {
            return;
        }
        // The index moves on before the script runs, so a nested call of this method does not run
        // the same script again.
        ++frame.nextScript;
        if (script.text) {
            const long key = script.key;
            const std::string code = std::move(*script.text);
            script.text.reset();
            evaluateIn(frameId, "__dom.runScript(" + std::to_string(key) + "," +
                                    scriptStringLiteral(code) + ")");
            evaluateIn(frameId, "__dom.scriptDone(" + std::to_string(key) + ",true)");
        }
    }
}

void WebView::checkComplete(int frameId) {
    // Keeps the view alive across the delegate calls below.
    auto keep = self();
    const auto found = frames_.find(frameId);
    if (found == frames_.end()) {
        return;
    }
    Frame& frame = *found->second;
    // A load completes only once it is parsed, nothing is pending and the document is not halted;
    // a halted load ends through frameFailed instead.
    if (!frame.loading || !frame.parsed || frame.pending > 0 || frame.halted) {
        return;
    }
    // loading is cleared first, so a second call made from the scripts below does nothing.
    frame.loading = false;
    evaluateIn(frameId, "__dom.frameLoaded()");
    const int parentId = frame.parentId;
    if (parentId >= 0) {
        evaluateIn(parentId, "__dom.childFrameLoaded(" + std::to_string(frameId) + ")");
    }
    const bool countsForParent = frame.countsForParent;
    frame.countsForParent = false;
    if (frameId == kMainFrame) {
        updateTitle();
        setProgress(1.0);
    }
    updateLoading();
    if (frameId == kMainFrame) {
        if (auto navigationDelegate = navigationDelegate_.lock()) {
            navigationDelegate->didFinishNavigation(*this);
        }
    }
    if (auto delegate = delegate_.lock()) {
        delegate->webViewDidFinishLoad(*this);
    }
    // The parent's count is given back last, and the parent is checked in turn, so completion can
    // bubble up to the main frame.
    if (countsForParent) {
        const auto parent = frames_.find(parentId);
        if (parent != frames_.end() && parent->second->pending > 0) {
            --parent->second->pending;
            checkComplete(parentId);
        }
    }
}

void WebView::frameFailed(int frameId, unsigned generation, const net::URLError& error) {
    // Keeps the view alive across the delegate calls below.
    auto keep = self();
    const auto found = frames_.find(frameId);
    if (found == frames_.end() || found->second->generation != generation ||
        !found->second->loading) {
        return;
    }
    Frame& frame = *found->second;
    const bool committed = frame.committed;
    frame.loading = false;
    // The generation rises and the frame's fetches are cancelled, so callbacks still in flight are
    // ignored.
    ++frame.generation;
    for (auto& connection : frame.connections) {
        connection->cancel();
    }
    frame.connections.clear();
    const int parentId = frame.parentId;
    const bool countsForParent = frame.countsForParent;
    frame.countsForParent = false;
    if (frameId == kMainFrame) {
        setProgress(0);
    }
    updateLoading();
    if (frameId == kMainFrame) {
        if (auto navigationDelegate = navigationDelegate_.lock()) {
            // Before the response the failure is provisional; after it, the committed navigation
            // failed.
            if (committed) {
                navigationDelegate->didFailNavigation(*this, error);
            } else {
                navigationDelegate->didFailProvisionalNavigation(*this, error);
            }
        }
    }
    if (auto delegate = delegate_.lock()) {
        delegate->webViewDidFailLoad(*this, error);
    }
    // A failed child still gives back its count, so the parent can finish.
    if (countsForParent) {
        const auto parent = frames_.find(parentId);
        if (parent != frames_.end() && parent->second->pending > 0) {
            --parent->second->pending;
            checkComplete(parentId);
        }
    }
}

void WebView::cancelFrame(int frameId, bool report) {
    const auto found = frames_.find(frameId);
    if (found == frames_.end() || !found->second->loading) {
        return;
    }
    // Loading children are cancelled first and quietly; clearing countsForParent keeps them from
    // decrementing the parent that is being cancelled.
    for (const auto& [id, other] : frames_) {
        if (other->parentId == frameId && other->loading) {
            other->countsForParent = false;
            cancelFrame(id, false);
        }
    }
    Frame& frame = *found->second;
    const std::string failing = frame.request.url() ? frame.request.url()->absoluteString() : "";
    // A reported cancel fails the load with a cancelled error and tells the delegates; a quiet one
    // only stops it.
    if (report) {
        frameFailed(frameId, frame.generation,
                    net::URLError::make(net::URLErrorCode::cancelled, failing));
        return;
    }
    frame.loading = false;
    ++frame.generation;
    for (auto& connection : frame.connections) {
        connection->cancel();
    }
    frame.connections.clear();
    updateLoading();
}

// Observable state.

void WebView::updateLoading() {
    // The view is loading while any frame loads; the key is published only when that changes.
    bool any = false;
    for (const auto& [id, frame] : frames_) {
        any = any || frame->loading;
    }
    if (any != loading_) {
        setValueForKey("loading", loading_, any);
    }
}

void WebView::setProgress(double progress) {
    // Values outside 0..1 are clamped, so 1.2 becomes 1; an unchanged value is not published.
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress != progress_) {
        setValueForKey("estimatedProgress", progress_, progress);
    }
}

void WebView::updateTitle() {
    // With no main engine there is no title to read, and none is started.
    if (!frames_.at(kMainFrame)->engine) {
        return;
    }
    std::string title = evaluateIn(kMainFrame, "__dom.title()");
    // The history item takes the title each time; the key is published only when it changes.
    history_.setCurrentTitle(title);
    if (title != title_) {
        setValueForKey("title", title_, std::move(title));
    }
}

void WebView::setURL(std::optional<foundation::URL> url) {
    // Observers hear of the URL only when it actually changes.
    if (url != url_) {
        setValueForKey("URL", url_, std::move(url));
    }
}

void WebView::updateHistoryKeys(bool couldGoBack, bool couldGoForward) {
    // Both keys are computed from history_, which has already changed, so only the will/did
    // notices are sent, and only for a key whose value differs from the one recorded before.
    if (couldGoBack != canGoBack()) {
        willChangeValueForKey("canGoBack");
        didChangeValueForKey("canGoBack");
    }
    if (couldGoForward != canGoForward()) {
        willChangeValueForKey("canGoForward");
        didChangeValueForKey("canGoForward");
    }
}

}  // namespace web
