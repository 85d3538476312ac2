#pragma once

// A URL protocol for the harnesses that load pages: every http and https
// load is answered in-process from its own URL, so an input reaches no server
// (of this machine or another), runs the same each time, and can still hand
// its page style sheets, scripts, frames and pictures of its own. The query,
// percent-decoded, is the body; the path's ending names the type (HTML for
// none it knows); the path /redirect answers 302 to the query, /missing 404.

#include <map>
#include <string>

#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/StringUtilities.h"
#include "platform/net/HTTPHeaderFields.h"
#include "platform/net/URLProtocol.h"

struct EchoServer : net::URLProtocol {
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
        const auto& url = *request().url();
        const std::string query = url.query().value_or("");
        const std::string body = foundation::removingPercentEncoding(query).value_or(query);
        const std::string path = url.path();
        if (path == "/redirect") {
            client().didReceiveResponse(*this,
                                        net::URLResponse::http(url, 302, {{"Location", body}}));
            client().didFinishLoading(*this);
            return;
        }
        static const std::map<std::string, std::string> kTypes{
            {"css", "text/css"},          {"js", "application/javascript"},
            {"json", "application/json"}, {"png", "image/png"},
            {"gif", "image/gif"},         {"jpg", "image/jpeg"},
            {"svg", "image/svg+xml"},     {"txt", "text/plain"}};
        const auto type = kTypes.find(foundation::lowercase(url.pathExtension()));
        const std::string mimeType = type == kTypes.end() ? "text/html" : type->second;
        client().didReceiveResponse(
            *this, net::URLResponse::http(url, path == "/missing" ? 404 : 200,
                                          {{"Content-Type", mimeType},
                                           {"Content-Length", std::to_string(body.size())}}));
        client().didLoadData(*this, foundation::Data(body.begin(), body.end()));
        client().didFinishLoading(*this);
    }
    void stopLoading() override {}
    static void install() { net::URLProtocol::registerClass<EchoServer>("echo server"); }
};
