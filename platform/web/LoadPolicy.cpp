/*
 * Guards every load with one rule for local file URLs. GuardedLoader wraps a page's loader and
 * runs mayLoad on each request a connection is about to send, both the first one and each redirect
 * hop. Every other delegate call goes to the loader unchanged. start() builds a connection around
 * that wrapper, and refusal() makes the error the loader receives when a request is refused.
 */
#include "platform/web/LoadPolicy.h"

#include "platform/foundation/Log.h"

namespace web {

namespace {

// Hands every step of a load to the page's loader, after judging the request
// about to be sent.
class GuardedLoader : public net::URLConnectionDelegate {
  public:
    // `page` nullopt means the application itself, and `what` is the phrase used in the refusal
    // log message.
    GuardedLoader(std::shared_ptr<net::URLConnectionDelegate> loader,
                  std::optional<foundation::URL> page, std::string what)
        : loader_(std::move(loader)), page_(std::move(page)), what_(std::move(what)) {}

    // Called with a null redirect for the first request, and with the redirecting response for
    // each hop; that response's URL is judged as `from`. A request without a URL passes unjudged.
    // On refusal the connection is cancelled before the loader hears the failure, and the loader
    // never receives the refused request.
    std::optional<net::URLRequest> connectionWillSendRequest(
        net::URLConnection& connection, const net::URLRequest& request,
        const net::URLResponse* redirect) override {
        const auto& url = request.url();
        const std::optional<foundation::URL> from =
            redirect ? std::optional(redirect->url()) : std::nullopt;
        if (url && !LoadPolicy::mayLoad(page_, *url, what_, from)) {
            connection.cancel();
            loader_->connectionDidFailWithError(connection, LoadPolicy::refusal(*url));
            return std::nullopt;
        }
        return loader_->connectionWillSendRequest(connection, request, redirect);
    }
    bool connectionShouldUseCredentialStorage(net::URLConnection& connection) override {
        return loader_->connectionShouldUseCredentialStorage(connection);
    }
    net::AuthChallengeAnswer connectionWillSendRequestForAuthenticationChallenge(
        net::URLConnection& connection, const net::URLAuthenticationChallenge& challenge) override {
        return loader_->connectionWillSendRequestForAuthenticationChallenge(connection, challenge);
    }
    void connectionDidReceiveResponse(net::URLConnection& connection,
                                      const net::URLResponse& response) override {
        loader_->connectionDidReceiveResponse(connection, response);
    }
    void connectionDidReceiveData(net::URLConnection& connection,
                                  const foundation::Data& data) override {
        loader_->connectionDidReceiveData(connection, data);
    }
    void connectionDidFinishLoading(net::URLConnection& connection) override {
        loader_->connectionDidFinishLoading(connection);
    }
    void connectionDidFailWithError(net::URLConnection& connection,
                                    const net::URLError& error) override {
        loader_->connectionDidFailWithError(connection, error);
    }
    std::optional<net::CachedURLResponse> connectionWillCacheResponse(
        net::URLConnection& connection, const net::CachedURLResponse& cached) override {
        return loader_->connectionWillCacheResponse(connection, cached);
    }

  private:
    std::shared_ptr<net::URLConnectionDelegate> loader_;
    std::optional<foundation::URL> page_;
    std::string what_;
};

}  // namespace

bool LoadPolicy::mayLoad(const std::optional<foundation::URL>& page, const foundation::URL& url,
                         std::string_view what,
                         const std::optional<foundation::URL>& redirectedFrom) {
    // Only file URLs are restricted; every other URL is allowed here.
    if (!url.isFileURL()) {
        return true;
    }
    const bool pageAllows = !page || page->isFileURL();
    const bool hopAllows = !redirectedFrom || redirectedFrom->isFileURL();
    if (pageAllows && hopAllows) {
        return true;
    }
    // The log names the file, what it was loaded as, and the page, or "the application" when there
    // is no page.
    std::string message = "Refused to load the local file " + url.absoluteString() + " as " +
                          std::string(what) + " of " +
                          (page ? page->absoluteString() : std::string("the application"));
    if (redirectedFrom) {
        message += " (redirected from " + redirectedFrom->absoluteString() + ")";
    }
    foundation::Log::write("web", message);
    return false;
}

std::shared_ptr<net::URLConnection> LoadPolicy::start(
    const net::URLRequest& request, std::shared_ptr<net::URLConnectionDelegate> loader,
    std::optional<foundation::URL> page, std::string what) {
    // The connection reports only to the guard, which then forwards to the loader.
    return net::URLConnection::make(
        request,
        std::make_shared<GuardedLoader>(std::move(loader), std::move(page), std::move(what)));
}

// Carries the refused URL's absolute string with the no-permission error code.
net::URLError LoadPolicy::refusal(const foundation::URL& url) {
    return net::URLError::make(net::URLErrorCode::noPermissionsToReadFile, url.absoluteString());
}

}  // namespace web
