#include "platform/web/DocumentReader.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>

namespace web {

namespace {

// The answer is a flat list of fields, each ended by U+0001 (removed from
// the texts it would end early):
//   document  D, url, root node or "!", count of style sheets, their texts
//   element   "<", tag, canvas id (0 without), style, count of attributes,
//             names and values, "F" and the id of the frame it shows or
//             "-", its child nodes, ">"
//   text      "#", text
// Elements are numbered in the order they come, as the script numbers the
// elements it hands back. The fields are the page's own strings wherever
// they can be (tags, texts, attributes): a read of a long page makes little
// more than the list and its joined text.
// Only elements, texts and frames are read, 512 levels deep at most (what
// scripts nest deeper is not shown). A flat list of strings costs the page
// one string per field, and its reader no structure beyond the nodes. A
// frame's document is read in the frame's own context, as it may be of
// another origin than the page's: the reader names the frame.
constexpr std::string_view kFunction = R"JS(
function (document, elements) {
  var out = [], sheets = [];
  function field(s) { s = String(s); out.push(s.indexOf('\u0001') < 0 ? s : s.split('\u0001').join(' ')); }
  function node(n, level) {
    if (n.nodeType === 3) { out.push('#'); field(n.data); return; }
    if (n.nodeType !== 1) return;
    var tag = n.localName, attributes = n.attributes || [];
    if (elements) elements.push(n);
    if ((tag === 'style' || tag === 'link') && n._sheetText) {
      var sheet = n._sheetText();
      if (sheet !== null) sheets.push(sheet);
    }
    out.push('<'); field(tag); out.push(String(n._canvasId || 0));
    field(n.getAttribute('style') || ''); out.push(String(attributes.length));
    for (var i = 0; i < attributes.length; i++) { field(attributes[i].name); field(attributes[i].value); }
    var frame = (tag === 'iframe' || tag === 'frame') && n._frameId ? Number(n._frameId) : 0;
    out.push(frame > 0 ? 'F' + frame : '-');
    var children = n.childNodes;
    if (level < 512) for (var c = 0; c < children.length; c++) node(children[c], level + 1);
    out.push('>');
  }
  out.push('D'); field(document.URL || '');
  if (document.documentElement) node(document.documentElement, 0); else out.push('!');
  out.push(String(sheets.length)); sheets.forEach(field);
  out.push('');
  return out.join('\u0001');
}
)JS";

// Frames in frames are shown this many levels deep.
constexpr int kFrameLevels = 4;

// Where the documents of frames come from; each frame is read once, whatever
// frame ids a page writes into its elements.
struct FrameReading {
    const DocumentReader::FrameSource& source;
    std::set<int> read;
};

// Reads the fields of an answer in order.
class Fields {
  public:
    explicit Fields(std::string_view text) : text_(text) {}

    // The next field; nullopt at the end of the text.
    std::optional<std::string_view> next() {
        const auto end = text_.find('\x01', at_);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        auto field = text_.substr(at_, end - at_);
        at_ = end + 1;
        return field;
    }
    std::optional<int> number() {
        auto field = next();
        int value = 0;
        if (!field || std::from_chars(field->data(), field->data() + field->size(), value).ec !=
                          std::errc()) {
            return std::nullopt;
        }
        return value;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

std::optional<PageDocument> readDocument(Fields& fields, int depth, FrameReading& frames,
                                         int level);

// The document of frame `frameId`, read in its own context.
std::shared_ptr<PageDocument> readFrame(int frameId, int depth, FrameReading& frames, int level) {
    if (!frames.source || level >= kFrameLevels || !frames.read.insert(frameId).second) {
        return nullptr;
    }
    const std::string text = frames.source(frameId);
    Fields fields(text);
    auto first = fields.next();
    if (!first || *first != "D") {
        return nullptr;
    }
    auto document = readDocument(fields, depth + 1, frames, level + 1);
    return document ? std::make_shared<PageDocument>(std::move(*document)) : nullptr;
}

// The element whose "<" field was read, the `elements`th of its document.
std::optional<PageNode> readElement(Fields& fields, int& elements, int depth, FrameReading& frames,
                                    int level) {
    PageNode node;
    auto tag = fields.next();
    auto canvas = fields.number();
    auto style = fields.next();
    auto attributes = fields.number();
    if (!tag || !canvas || !style || !attributes || *attributes < 0) {
        return std::nullopt;
    }
    node.tag = std::string(*tag);
    node.elementIndex = elements++;
    node.canvas = *canvas;
    node.style = std::string(*style);
    for (int i = 0; i < *attributes; ++i) {
        auto name = fields.next();
        auto value = fields.next();
        if (!name || !value) {
            return std::nullopt;
        }
        node.attributes.emplace_back(std::string(*name), std::string(*value));
    }
    auto frame = fields.next();
    if (!frame) {
        return std::nullopt;
    }
    if (frame->size() > 1 && frame->front() == 'F') {
        int frameId = 0;
        const auto digits = frame->substr(1);
        if (std::from_chars(digits.data(), digits.data() + digits.size(), frameId).ec ==
                std::errc() &&
            frameId > 0) {
            node.frame = readFrame(frameId, depth, frames, level);
        }
    } else if (*frame != "-") {
        return std::nullopt;
    }
    while (auto field = fields.next()) {
        if (*field == ">") {
            return node;
        }
        if (*field == "#") {
            auto content = fields.next();
            if (!content) {
                return std::nullopt;
            }
            PageNode text;
            text.isText = true;
            text.text = std::string(*content);
            node.children.push_back(std::move(text));
        } else if (*field == "<" && depth < 520) {
            auto child = readElement(fields, elements, depth + 1, frames, level);
            if (!child) {
                return std::nullopt;
            }
            node.children.push_back(std::move(*child));
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The document whose "D" field was read.
std::optional<PageDocument> readDocument(Fields& fields, int depth, FrameReading& frames,
                                         int level) {
    PageDocument document;
    auto url = fields.next();
    auto root = fields.next();
    if (!url || !root || depth > 520) {
        return std::nullopt;
    }
    document.url = std::string(*url);
    if (*root != "<") {
        return std::nullopt;
    }
    int elements = 0;
    auto element = readElement(fields, elements, depth, frames, level);
    auto sheets = fields.number();
    if (!element || !sheets || *sheets < 0) {
        return std::nullopt;
    }
    document.root = std::move(*element);
    for (int i = 0; i < *sheets; ++i) {
        auto sheet = fields.next();
        if (!sheet) {
            return std::nullopt;
        }
        document.styleSheets.emplace_back(*sheet);
    }
    return document;
}

}  // namespace

std::string DocumentReader::script() {
    return "(" + std::string(kFunction) + ")(document)";
}

std::string_view DocumentReader::function() {
    return kFunction;
}

std::optional<PageDocument> DocumentReader::parse(std::string_view text,
                                                  const FrameSource& frames) {
    Fields fields(text);
    auto first = fields.next();
    if (!first || *first != "D") {
        return std::nullopt;
    }
    FrameReading reading{frames, {}};
    return readDocument(fields, 0, reading, 0);
}

std::string DocumentReader::withURL(std::string text, std::string_view url) {
    if (text.compare(0, 2, "D\x01") != 0) {
        return {};
    }
    const auto end = text.find('\x01', 2);
    if (end == std::string::npos) {
        return {};
    }
    std::string clean(url);
    std::replace(clean.begin(), clean.end(), '\x01', ' ');
    text.replace(2, end - 2, clean);
    return text;
}

}  // namespace web
