#pragma once

// A URL as a page writes it (an attribute, a script's string, a style
// sheet's url() or @import), read as browsers read it: blanks and controls
// around it are dropped and tabs and line breaks inside it removed before it
// is parsed, relative to the document's address.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/URL.h"

namespace web {

class PageURL {
  public:
    // The text a URL parser is given for what the page wrote.
    static std::string clean(std::string_view text);

    // What the page wrote, resolved against `base`.
    static std::optional<foundation::URL> resolve(std::string_view text,
                                                  const foundation::URL& base);
};

}  // namespace web
