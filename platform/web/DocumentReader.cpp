#include "platform/web/DocumentReader.h"

#include <set>

#include "platform/foundation/JSON.h"

namespace web {

namespace {

// A document is {url, sheets: [text], root: node}; an element node is
// [1, tag, [[name, value]...], style, index, [children], frameId|null,
// canvasId|0], a text node [3, text]. Only elements, texts and frames are
// read, 512 levels deep at most (what scripts nest deeper is not shown). A
// frame's document is read in the frame's own context, as it may be of
// another origin than the page's: the reader names the frame.
constexpr std::string_view kFunction = R"JS(
function (document, elements) {
  function read(d) {
    var counter = 0, sheets = [];
    function node(n, level) {
      if (n.nodeType === 3) return [3, String(n.data)];
      if (n.nodeType !== 1) return null;
      var index = counter++, tag = n.localName;
      if (elements) elements.push(n);
      if (tag === 'style') sheets.push(n.textContent);
      var attributes = (n.attributes || []).map(function (a) { return [String(a.name), String(a.value)]; });
      var children = [];
      if (level < 512) n.childNodes.forEach(function (c) { var r = node(c, level + 1); if (r) children.push(r); });
      var frame = (tag === 'iframe' || tag === 'frame') && n._frameId ? n._frameId : null;
      return [1, tag, attributes, n.getAttribute('style') || '', index, children, frame, n._canvasId || 0];
    }
    var root = d.documentElement ? node(d.documentElement, 0) : null;
    return {url: String(d.URL || ''), sheets: sheets, root: root};
  }
  return JSON.stringify(read(document));
}
)JS";

std::string stringAt(const foundation::Value& value, std::size_t index) {
    const auto* array = value.asArray();
    if (!array || index >= array->size()) {
        return {};
    }
    const auto* text = (*array)[index].asString();
    return text ? *text : std::string();
}

// Frames in frames are shown this many levels deep.
constexpr int kFrameLevels = 4;

// Where the documents of frames come from; each frame is read once, whatever
// frame ids a page writes into its elements.
struct FrameReading {
    const DocumentReader::FrameSource& source;
    std::set<int> read;
};

std::optional<PageDocument> readDocument(const foundation::Value& value, int depth,
                                         FrameReading& frames, int level);

std::optional<PageNode> readNode(const foundation::Value& value, int depth, FrameReading& frames,
                                 int level) {
    const auto* array = value.asArray();
    if (!array || array->empty() || depth > 512) {
        return std::nullopt;
    }
    PageNode node;
    int kind = static_cast<int>((*array)[0].doubleValue());
    if (kind == 3) {
        node.isText = true;
        node.text = stringAt(value, 1);
        return node;
    }
    if (kind != 1 || array->size() < 6) {
        return std::nullopt;
    }
    node.tag = stringAt(value, 1);
    if (const auto* attributes = (*array)[2].asArray()) {
        for (const auto& pair : *attributes) {
            node.attributes[stringAt(pair, 0)] = stringAt(pair, 1);
        }
    }
    node.style = stringAt(value, 3);
    node.elementIndex = static_cast<int>((*array)[4].doubleValue());
    if (const auto* children = (*array)[5].asArray()) {
        for (const auto& child : *children) {
            if (auto parsed = readNode(child, depth + 1, frames, level)) {
                node.children.push_back(std::move(*parsed));
            }
        }
    }
    const double named =
        array->size() > 6 && (*array)[6].isNumber() ? (*array)[6].doubleValue() : -1;
    const int frameId = named >= 0 && named < 1e9 ? static_cast<int>(named) : -1;
    if (frameId >= 0 && frames.source && level < kFrameLevels &&
        frames.read.insert(frameId).second) {
        const auto inner = foundation::JSON::parse(frames.source(frameId));
        if (auto frame =
                inner ? readDocument(*inner, depth + 1, frames, level + 1) : std::nullopt) {
            node.frame = std::make_shared<PageDocument>(std::move(*frame));
        }
    }
    if (array->size() > 7) {
        node.canvas = static_cast<int>((*array)[7].doubleValue());
    }
    return node;
}

std::optional<PageDocument> readDocument(const foundation::Value& value, int depth,
                                         FrameReading& frames, int level) {
    if (!value.isDictionary()) {
        return std::nullopt;
    }
    PageDocument document;
    if (const auto* url = value["url"].asString()) {
        document.url = *url;
    }
    if (const auto* sheets = value["sheets"].asArray()) {
        for (const auto& sheet : *sheets) {
            if (const auto* text = sheet.asString()) {
                document.styleSheets.push_back(*text);
            }
        }
    }
    auto root = readNode(value["root"], depth, frames, level);
    if (!root) {
        return std::nullopt;
    }
    document.root = std::move(*root);
    return document;
}

}  // namespace

std::string DocumentReader::script() {
    return "(" + std::string(kFunction) + ")(document)";
}

std::string_view DocumentReader::function() {
    return kFunction;
}

std::optional<PageDocument> DocumentReader::parse(std::string_view json,
                                                  const FrameSource& frames) {
    auto value = foundation::JSON::parse(json);
    if (!value) {
        return std::nullopt;
    }
    FrameReading reading{frames, {}};
    return readDocument(*value, 0, reading, 0);
}

}  // namespace web
