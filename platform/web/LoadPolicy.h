#pragma once

// The rule for local files, in the one place every load of a web view passes:
// only a document that is itself a local file loads local files (documents,
// frames, scripts, images, style sheets, navigations and the windows it
// opens); the application itself, asking for a load with no page behind it,
// loads what it likes. The rule is judged on the URL actually fetched, first
// and at every redirect hop, and a redirect is also judged for the URL that
// redirected, so a page of the network never reaches a file through a
// server's answer. Every refusal is logged with the URL and the page that
// asked.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/URL.h"
#include "platform/net/URLConnection.h"
#include "platform/net/URLConnectionDelegate.h"
#include "platform/net/URLError.h"
#include "platform/net/URLRequest.h"

namespace web {

class LoadPolicy {
  public:
    // Whether `page` (nullopt: the application itself) may load `url` as
    // `what` ("a script", "a frame", ...); a refusal is logged.
    // `redirectedFrom` names the URL whose answer pointed at `url`.
    static bool mayLoad(const std::optional<foundation::URL>& page, const foundation::URL& url,
                        std::string_view what,
                        const std::optional<foundation::URL>& redirectedFrom = std::nullopt);

    // Starts a connection for `request` that `loader` hears of, with the
    // request and every redirect hop judged by mayLoad for `page`; a refused
    // one ends the connection, and `loader` hears it fail with refusal().
    static std::shared_ptr<net::URLConnection> start(
        const net::URLRequest& request, std::shared_ptr<net::URLConnectionDelegate> loader,
        std::optional<foundation::URL> page, std::string what);

    // The error of a refused load.
    static net::URLError refusal(const foundation::URL& url);
};

}  // namespace web
