#pragma once

// Reads the DOM of a page as its scripts left it into page nodes for the
// painter: a script run in the page writes the documents (frames included)
// as a flat list of fields, and the reader builds the nodes from that text
// in one pass. A page whose script environment is broken reads as no
// document.

#include <optional>
#include <string>
#include <string_view>

#include "platform/web/PageNode.h"

namespace web {

class DocumentReader {
  public:
    // The script that answers the main document as text.
    static std::string script();
    // The function that script calls, (document, elements) -> text;
    // `elements`, an array or undefined, receives the document's elements
    // in the order of their indices.
    static std::string_view function();
    // The document in the script's answer; nullopt for anything else.
    static std::optional<PageDocument> parse(std::string_view text);
};

}  // namespace web
