#pragma once

// The text of a style sheet made ready for its document's cascade: the
// "@import" rules it starts with are taken out, their URLs resolved against
// the sheet's own URL, and the "url()" references left in it are made
// absolute, so that a linked sheet reads the same inside the document. The
// page's scripts fetch the imported sheets through the view and put them in
// the rules' place (see the DOM prelude).

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URL.h"

namespace web {

class ScriptEngine;

class StyleSheetSource {
  public:
    struct Import {
        std::string url;
        // The media query list after the URL ("" for all media).
        std::string media;
    };
    struct Split {
        std::vector<Import> imports;
        std::string text;
    };

    static Split split(std::string_view text, const foundation::URL& base);
    // Defines __nativeStyleImports(text, baseURL) -> JSON {imports: [{url,
    // media}], text} in `engine`.
    static void install(ScriptEngine& engine);
};

}  // namespace web
