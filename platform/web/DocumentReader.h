#pragma once

// Reads the DOM of a page as its scripts left it into page nodes for the
// painter: a script run in the page writes its document as a flat list of
// fields, naming the frames in it, whose documents are read the same way in
// their own contexts, and the reader builds the nodes from those texts in
// one pass. A page whose script environment is broken reads as no document.

#include <functional>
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
    // The script's answer in the frame of that id ("" for none).
    using FrameSource = std::function<std::string(int frameId)>;
    // The document in the script's answer, with the documents of its frames
    // from `frames` (none without); nullopt for anything else.
    static std::optional<PageDocument> parse(std::string_view text, const FrameSource& frames = {});
    // The script's answer with the document's URL replaced by `url`, in
    // place; "" for anything that is no answer.
    static std::string withURL(std::string text, std::string_view url);
};

}  // namespace web
