#pragma once

// A URL protocol for the harnesses that load pages: every http and https
// load fails at once, so an input reaches no server (of this machine or
// another) and runs the same each time.

#include "platform/foundation/StringUtilities.h"
#include "platform/net/URLError.h"
#include "platform/net/URLProtocol.h"

struct NoNetwork : net::URLProtocol {
    using URLProtocol::URLProtocol;
    static bool canInitWithRequest(const net::URLRequest& request) {
        const auto& url = request.url();
        if (!url) {
            return false;
        }
        const auto scheme = foundation::lowercase(url->scheme());
        return scheme == "http" || scheme == "https";
    }
    void startLoading() override {
        client().didFailWithError(*this,
                                  net::URLError::make(net::URLErrorCode::notConnectedToInternet,
                                                      request().url()->absoluteString()));
    }
    void stopLoading() override {}
    static void install() { net::URLProtocol::registerClass<NoNetwork>("no network"); }
};
