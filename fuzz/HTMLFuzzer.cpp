// libFuzzer harness of the web layer: any bytes as a page, parsed into the
// tree the DOM is built from, then loaded into a web view as a page of the
// network: its scripts run (under a short time limit), its timers get a
// moment, and it is laid out and painted at three widths and tapped.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "fuzz/EchoServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/web/HTMLTreeBuilder.h"
#include "platform/web/Painter.h"
#include "platform/web/ScriptEngine.h"
#include "platform/web/WebView.h"

namespace {

web::WebView& view() {
    static const std::shared_ptr<web::WebView> shared = [] {
        // A home of its own: pages may set cookies and store data.
        const auto home = std::filesystem::temp_directory_path() / "barcodes-fuzz-html";
        std::filesystem::create_directories(home);
        setenv("BARCODES_HOME", home.c_str(), 1);
        web::ScriptEngine::setTimeLimit(0.2);
        EchoServer::install();
        return std::make_shared<web::WebView>(graphics::Rect{0, 0, 320, 480});
    }();
    return *shared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string page = web::HTMLTreeBuilder::toUTF8(bytes, "windows-1252");
    web::HTMLTreeBuilder::documentTree(page);
    web::HTMLTreeBuilder::fragmentTree(page);

    // Its sub-resources are answered from their URLs (EchoServer).
    auto& webView = view();
    webView.loadHTMLString(page, foundation::URL::fromString("http://127.0.0.1:9/page.html"));
    auto& loop = foundation::RunLoop::main();
    // The load starts on the loop's next turn.
    loop.runUntilIdle();
    loop.runUntil([&] { return !webView.isLoading(); }, 1);
    loop.runFor(0.02);
    web::Painter::snapshot(webView);
    webView.tapAtPoint({160, 100});
    // Laid out again, narrow and wide, and tapped near the top.
    webView.setFrame({0, 0, 40, 480});
    web::Painter::snapshot(webView);
    webView.setFrame({0, 0, 1024, 200});
    webView.tapAtPoint({12, 12});
    loop.runFor(0.01);
    web::Painter::snapshot(webView);
    webView.setFrame({0, 0, 320, 480});
    webView.stringByEvaluatingJavaScriptFromString(
        "document.body && document.body.getBoundingClientRect().height");
    webView.stopLoading();
    return 0;
}
