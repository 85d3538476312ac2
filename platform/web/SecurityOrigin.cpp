/*
 * Builds the scheme, host and port that identify an origin from a URL, and prints them back as
 * text. Equality is the defaulted member-wise comparison, so the lowercasing and default port
 * filled in by `of` are what make equivalent URLs equal.
 */
#include "platform/web/SecurityOrigin.h"

#include "platform/foundation/StringUtilities.h"

namespace web {

namespace {

int defaultPort(const std::string& scheme) {
    if (scheme == "http") {
        return 80;
    }
    if (scheme == "https") {
        return 443;
    }
    return -1;
}

}  // namespace

SecurityOrigin SecurityOrigin::of(const std::optional<foundation::URL>& url) {
    SecurityOrigin origin;
    // A missing URL and any about: URL both give scheme "about" with an empty host and port -1, so
    // all of them compare equal.
    if (!url || foundation::lowercase(url->scheme()) == "about") {
        origin.scheme_ = "about";
        return origin;
    }
    origin.scheme_ = foundation::lowercase(url->scheme());
    origin.host_ = foundation::lowercase(url->host().value_or(""));
    origin.port_ = url->port().value_or(defaultPort(origin.scheme_));
    return origin;
}

std::string SecurityOrigin::toString() const {
    if (scheme_ == "about") {
        return "null";
    }
    const bool ipv6 = host_.find(':') != std::string::npos;
    std::string text = scheme_ + "://" + (ipv6 ? "[" + host_ + "]" : host_);
    if (port_ >= 0 && port_ != defaultPort(scheme_)) {
        text += ":" + std::to_string(port_);
    }
    return text;
}

}  // namespace web
