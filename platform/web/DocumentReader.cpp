#include "platform/web/DocumentReader.h"

#include <charconv>

namespace web {

namespace {

// The answer is a flat list of fields, each ended by U+0001 (removed from
// the texts it would end early):
//   document  D, url, root node or "!", count of style sheets, their texts
//   element   "<" tag, index, canvas id (0 without), style, count of
//             attributes, names and values, "-" or the document of its frame,
//             its child nodes, ">"
//   text      "#" text
// Only elements, texts and frames are read, 512 levels deep at most (what
// scripts nest deeper is not shown). A flat list of strings costs the page
// one string per field, and its reader no structure beyond the nodes.
constexpr std::string_view kFunction = R"JS(
function (document, elements) {
  var out = [];
  function field(s) { s = String(s); out.push(s.indexOf('\u0001') < 0 ? s : s.split('\u0001').join(' ')); }
  function read(d, depth) {
    var counter = 0, sheets = [];
    function node(n, level) {
      if (n.nodeType === 3) { field('#' + n.data); return; }
      if (n.nodeType !== 1) return;
      var index = counter++, tag = n.localName, attributes = n.attributes || [];
      if (depth === 0 && elements) elements.push(n);
      if ((tag === 'style' || tag === 'link') && n._sheetText) {
        var sheet = n._sheetText();
        if (sheet !== null) sheets.push(sheet);
      }
      field('<' + tag); out.push(String(index), String(n._canvasId || 0));
      field(n.getAttribute('style') || ''); out.push(String(attributes.length));
      for (var i = 0; i < attributes.length; i++) { field(attributes[i].name); field(attributes[i].value); }
      var inner = null;
      if ((tag === 'iframe' || tag === 'frame') && depth < 4) {
        try { inner = n.contentDocument; } catch (e) { inner = null; }
      }
      if (inner && inner.documentElement) read(inner, depth + 1); else out.push('-');
      var children = n.childNodes;
      if (level < 512) for (var c = 0; c < children.length; c++) node(children[c], level + 1);
      out.push('>');
    }
    out.push('D'); field(d.URL || '');
    if (d.documentElement) node(d.documentElement, 0); else out.push('!');
    out.push(String(sheets.length)); sheets.forEach(field);
  }
  read(document, 0);
  out.push('');
  return out.join('\u0001');
}
)JS";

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

std::optional<PageDocument> readDocument(Fields& fields, int depth);

// The element whose "<tag" field was read.
std::optional<PageNode> readElement(Fields& fields, std::string_view tag, int depth) {
    PageNode node;
    node.tag = std::string(tag);
    auto index = fields.number();
    auto canvas = fields.number();
    auto style = fields.next();
    auto attributes = fields.number();
    if (!index || !canvas || !style || !attributes || *attributes < 0) {
        return std::nullopt;
    }
    node.elementIndex = *index;
    node.canvas = *canvas;
    node.style = std::string(*style);
    for (int i = 0; i < *attributes; ++i) {
        auto name = fields.next();
        auto value = fields.next();
        if (!name || !value) {
            return std::nullopt;
        }
        node.attributes.insert_or_assign(std::string(*name), std::string(*value));
    }
    auto frame = fields.next();
    if (!frame) {
        return std::nullopt;
    }
    if (*frame == "D") {
        auto document = readDocument(fields, depth + 1);
        if (!document) {
            return std::nullopt;
        }
        node.frame = std::make_shared<PageDocument>(std::move(*document));
    } else if (*frame != "-") {
        return std::nullopt;
    }
    while (auto field = fields.next()) {
        if (*field == ">") {
            return node;
        }
        if (!field->empty() && field->front() == '#') {
            PageNode text;
            text.isText = true;
            text.text = std::string(field->substr(1));
            node.children.push_back(std::move(text));
        } else if (!field->empty() && field->front() == '<' && depth < 520) {
            auto child = readElement(fields, field->substr(1), depth + 1);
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
std::optional<PageDocument> readDocument(Fields& fields, int depth) {
    PageDocument document;
    auto url = fields.next();
    auto root = fields.next();
    if (!url || !root || root->empty() || depth > 520) {
        return std::nullopt;
    }
    document.url = std::string(*url);
    if (*root == "!" || root->front() != '<') {
        return std::nullopt;
    }
    auto element = readElement(fields, root->substr(1), depth);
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

std::optional<PageDocument> DocumentReader::parse(std::string_view text) {
    Fields fields(text);
    auto first = fields.next();
    if (!first || *first != "D") {
        return std::nullopt;
    }
    return readDocument(fields, 0);
}

}  // namespace web
