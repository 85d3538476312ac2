#pragma once

// The origin of a document (scheme, host and port, as browsers compare them):
// documents of one origin reach each other's DOM, documents of two origins
// only exchange messages. Schemes and hosts compare without case and a port
// left out is the scheme's default; a document without an address of its own
// (about:blank, a frame not loaded yet) takes the origin of the document
// that holds it.

#include <optional>
#include <string>

#include "platform/foundation/URL.h"

namespace web {

class SecurityOrigin {
  public:
    // The origin of a document at `url`; nullopt (no document) is the origin
    // of about:blank.
    static SecurityOrigin of(const std::optional<foundation::URL>& url);

    // "scheme://host" with ":port" when it is not the scheme's default, as
    // pages see it in a message's origin; "null" for about:blank.
    std::string toString() const;

    friend bool operator==(const SecurityOrigin& a, const SecurityOrigin& b) = default;

  private:
    std::string scheme_;
    std::string host_;
    int port_ = -1;
};

}  // namespace web
