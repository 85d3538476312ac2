// libFuzzer harness of the ad pages' gmsg messages: any bytes as a URL, read
// as a message when the URL parses and handed to a banner's handlers as its
// page's navigation would hand it, with the run loop turned after it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "ads/api/GADSlot.h"
#include "ads/webview/GADNotification.h"
#include "ads/webview/GADWebView.h"
#include "ads/webview/GADWebViewDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/web/ScriptEngine.h"

namespace {

GADSlot& banner() {
    static const std::shared_ptr<GADSlot> slot = [] {
        const auto home = std::filesystem::temp_directory_path() / "barcodes-fuzz-gmsg";
        std::filesystem::create_directories(home);
        setenv("BARCODES_HOME", home.c_str(), 1);
        web::ScriptEngine::setTimeLimit(0.2);
        static auto window = ui::Window::make();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        auto made = GADSlot::make();
        // The ad's page, from a loopback port where nothing listens.
        made->webView()->loadHTMLString(
            "<html><body><a id='a' href='http://127.0.0.1:9/x'>ad</a></body></html>",
            foundation::URL::fromString("http://127.0.0.1:9/ad.html"));
        foundation::RunLoop::main().runUntil([&] { return !made->webView()->isLoading(); }, 5);
        return made;
    }();
    return *slot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto url = foundation::URL::fromString(text);
    if (!url) {
        return 0;
    }
    if (const auto message = GADNotification::withNotificationURL(*url)) {
        message->description();
    }
    auto& slot = banner();
    auto webView = slot.webView();
    if (auto delegate = webView->delegate()) {
        delegate->webViewShouldStartLoad(*webView, net::URLRequest(*url),
                                         web::NavigationType::other);
    }
    foundation::RunLoop::main().runFor(0.01);
    return 0;
}
