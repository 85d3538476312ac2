/*
 * Parses CSS text into a flat list of rules, each holding a selector of compounds, its
 * declarations and an order number, and finds the rules that apply to an element. parse and
 * cascade strip comments, run parseRules and then index. parseRules recurses into @media blocks
 * whose query matches the viewport and drops other at-rules and any selector it cannot read. index
 * must run before matchingRules, because its buckets hold positions in rules_. matchingRules
 * gathers candidates from the buckets keyed by the element's id, classes and tag plus the
 * universal ones, and keeps those whose full selector matches along the ancestor list.
 */
#include "platform/web/StyleSheet.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/web/CSSValues.h"
#include "platform/web/MediaQuery.h"

namespace web {

namespace {

std::string withoutComments(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "/*") == 0) {
            auto end = text.find("*/", i + 2);
            if (end == std::string_view::npos) {
                break;
            }
            i = end + 2;
            continue;
        }
        out += text[i++];
    }
    return out;
}

// The end of the block opened at `open` (the index after its closing
// brace), or the text's end when it never closes.
std::size_t blockEnd(const std::string& text, std::size_t open) {
    // Expects text[open] to be '{'. Nested braces are counted, so for "{a{b}c}" with open 0 the
    // depth reaches 2, returns to 0 at the last brace, and the answer is 7.
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

// Bytes from 0x80 up count as name characters, so a UTF-8 encoded name reads as one name.
bool nameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Reads one compound such as div#main.note[type=text]: an optional tag or *, then any number of
// #id, .class and [attribute] pieces. Any other character, an empty class name, an unclosed
// bracket or an attribute operator other than plain = rejects it. Tags and attribute names are
// lowercased; ids, classes and values stay as written.
std::optional<StyleSheet::Compound> parseCompound(const std::string& text) {
    StyleSheet::Compound compound;
    std::size_t i = 0;
    auto name = [&]() {
        std::size_t start = i;
        while (i < text.size() && nameChar(text[i])) {
            ++i;
        }
        return text.substr(start, i - start);
    };
    if (i < text.size() && text[i] == '*') {
        ++i;
    } else if (i < text.size() && nameChar(text[i])) {
        compound.tag = CSSValues::lowercase(name());
    }
    while (i < text.size()) {
        char c = text[i++];
        if (c == '#') {
            compound.id = name();
        } else if (c == '.') {
            compound.classes.push_back(name());
            if (compound.classes.back().empty()) {
                return std::nullopt;
            }
        } else if (c == '[') {
            auto end = text.find(']', i);
            if (end == std::string::npos) {
                return std::nullopt;
            }
            std::string body = text.substr(i, end - i);
            i = end + 1;
            auto eq = body.find('=');
            if (eq == std::string::npos) {
                compound.attributes.emplace_back(CSSValues::lowercase(CSSValues::trim(body)),
                                                 std::nullopt);
            } else {
                if (eq > 0 && std::string("~|^$*").find(body[eq - 1]) != std::string::npos) {
                    return std::nullopt;
                }
                std::string value = CSSValues::trim(body.substr(eq + 1));
                // One character is stripped from each end when the value starts with a quote, so
                // [type="text"] and [type='text'] both keep text.
                if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
                    value = value.substr(1, value.size() - 2);
                }
                compound.attributes.emplace_back(
                    CSSValues::lowercase(CSSValues::trim(body.substr(0, eq))), value);
            }
        } else {
            return std::nullopt;
        }
    }
    return compound;
}

// ':' rejects pseudo-classes, and '+' and '~' reject sibling combinators, so the whole selector is
// dropped. '>' is padded with spaces so that a>b splits into the same three words as a > b.
std::optional<StyleSheet::Selector> parseSelector(const std::string& text) {
    StyleSheet::Selector selector;
    std::string spaced;
    for (char c : text) {
        if (c == '>') {
            spaced += " > ";
        } else if (c == '+' || c == '~' || c == ':') {
            return std::nullopt;
        } else {
            spaced += c;
        }
    }
    bool child = false;
    std::size_t i = 0;
    while (i < spaced.size()) {
        while (i < spaced.size() && std::isspace(static_cast<unsigned char>(spaced[i]))) {
            ++i;
        }
        std::size_t start = i;
        while (i < spaced.size() && !std::isspace(static_cast<unsigned char>(spaced[i]))) {
            ++i;
        }
        std::string word = spaced.substr(start, i - start);
        if (word.empty()) {
            continue;
        }
        if (word == ">") {
            // A '>' with nothing before it, or right after another '>', has no left side to apply
            // to.
            if (selector.parts.empty() || child) {
                return std::nullopt;
            }
            child = true;
            continue;
        }
        auto compound = parseCompound(word);
        if (!compound) {
            return std::nullopt;
        }
        // child marks that this compound must be the direct child of the compound before it.
        compound->child = child;
        child = false;
        // Ids weigh 10000, classes and attributes 100 each, and a tag 1: div#main > p.note scores
        // 10001 + 101 = 10102.
        selector.specificity +=
            (compound->id.empty() ? 0 : 10000) +
            100 * static_cast<int>(compound->classes.size() + compound->attributes.size()) +
            (compound->tag.empty() ? 0 : 1);
        selector.parts.push_back(std::move(*compound));
    }
    // A trailing '>' has no compound to attach to.
    if (selector.parts.empty() || child) {
        return std::nullopt;
    }
    return selector;
}

bool isClassSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The whitespace-separated names of a class attribute, in order.
template <typename Visit>
void forEachClass(std::string_view classes, Visit visit) {
    // Runs of whitespace, and leading or trailing spaces, produce no empty names.
    std::size_t i = 0;
    while (i < classes.size()) {
        while (i < classes.size() && isClassSpace(classes[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < classes.size() && !isClassSpace(classes[i])) {
            ++i;
        }
        if (i > start) {
            visit(classes.substr(start, i - start));
        }
    }
}

// A missing attribute reads as empty, which never equals the non-empty id a compound asks for.
std::string_view attributeOf(const PageNode& element, const std::string& name) {
    const auto* value = element.findAttribute(name);
    return value ? std::string_view(*value) : std::string_view();
}

bool hasClass(std::string_view classes, std::string_view wanted) {
    bool found = false;
    forEachClass(classes, [&](std::string_view name) { found = found || name == wanted; });
    return found;
}

// Every piece must hold: the tag and id compared exactly, every wanted class among the element's
// names, and each attribute present and, when a value is given, equal to it with case kept.
bool matchesCompound(const StyleSheet::Compound& compound, const PageNode& element) {
    if (!compound.tag.empty() && compound.tag != element.tag) {
        return false;
    }
    if (!compound.id.empty() && attributeOf(element, "id") != compound.id) {
        return false;
    }
    if (!compound.classes.empty()) {
        const auto classes = attributeOf(element, "class");
        for (const auto& wanted : compound.classes) {
            if (!hasClass(classes, wanted)) {
                return false;
            }
        }
    }
    for (const auto& [name, value] : compound.attributes) {
        const auto* found = element.findAttribute(name);
        if (!found || (value && *found != *value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Splits on semicolons outside parentheses, so url(a;b) stays in one value, then divides each
// piece at its first colon, so the value keeps its own colons. A trailing "! important" in any
// case and spacing is removed and sets the flag: "Color: Red !IMPORTANT" gives color, Red,
// important. Pieces with no colon, or with an empty property or value, are dropped.
std::vector<StyleDeclaration> StyleSheet::parseDeclarations(std::string_view text) {
    std::vector<StyleDeclaration> out;
    std::string current;
    auto flush = [&]() {
        auto colon = current.find(':');
        if (colon != std::string::npos) {
            StyleDeclaration declaration;
            declaration.property = CSSValues::lowercase(CSSValues::trim(current.substr(0, colon)));
            std::string value = CSSValues::trim(current.substr(colon + 1));
            auto bang = value.rfind('!');
            if (bang != std::string::npos &&
                CSSValues::lowercase(CSSValues::trim(value.substr(bang + 1))) == "important") {
                declaration.important = true;
                value = CSSValues::trim(value.substr(0, bang));
            }
            declaration.value = value;
            if (!declaration.property.empty() && !declaration.value.empty()) {
                out.push_back(std::move(declaration));
            }
        }
        current.clear();
    };
    int parens = 0;
    for (char c : text) {
        if (c == '(') {
            ++parens;
        } else if (c == ')' && parens > 0) {
            --parens;
        }
        if (c == ';' && parens == 0) {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return out;
}

// Numbers rules from firstOrder; with no viewport, every @media block is skipped.
StyleSheet StyleSheet::parse(std::string_view source, int firstOrder,
                             std::optional<graphics::Size> viewport) {
    StyleSheet sheet;
    int order = firstOrder;
    sheet.parseRules(withoutComments(source), order, viewport, 0);
    sheet.index();
    return sheet;
}

// One order counter runs through all texts, so a later text's rules get higher order numbers than
// an earlier one's.
StyleSheet StyleSheet::cascade(const std::vector<std::string>& texts, graphics::Size viewport) {
    StyleSheet sheet;
    int order = 0;
    for (const auto& text : texts) {
        sheet.parseRules(withoutComments(text), order, viewport, 0);
    }
    sheet.index();
    return sheet;
}

void StyleSheet::parseRules(const std::string& text, int& order,
                            std::optional<graphics::Size> viewport, int depth) {
    // Conditional blocks nest; deeper ones are dropped.
    constexpr int kMaximumNesting = 32;
    std::size_t i = 0;
    while (i < text.size()) {
        auto open = text.find('{', i);
        auto semicolon = text.find(';', i);
        std::string head =
            CSSValues::trim(text.substr(i, open == std::string::npos ? text.npos : open - i));
        // An at-rule that ends at a semicolon before any brace, such as @import url(x);, is
        // skipped up to that semicolon; one with no semicolon ends the parse.
        if (!head.empty() && head[0] == '@' &&
            (open == std::string::npos || (semicolon != std::string::npos && semicolon < open))) {
            if (semicolon == std::string::npos) {
                break;
            }
            i = semicolon + 1;
            continue;
        }
        // Text after the last block that contains no brace is ignored.
        if (open == std::string::npos) {
            break;
        }
        std::size_t end = blockEnd(text, open);
        // close is the index of the block's closing brace, or the text's end when the block never
        // closes, so the body is whatever lies between.
        std::size_t close = end > 0 && end <= text.size() && text[end - 1] == '}' ? end - 1 : end;
        if (!head.empty() && head[0] == '@') {
            const std::string keyword = CSSValues::lowercase(head.substr(0, 6));
            // Only "@media" followed by a non-name character counts, so "@mediafoo" does not. A
            // matching body is parsed like the top level with the same order counter. Other
            // at-rule blocks, and @media past the nesting limit, are skipped whole.
            if (keyword == "@media" && viewport && depth < kMaximumNesting &&
                (head.size() == 6 || !nameChar(head[6])) &&
                MediaQuery::matches(std::string_view(head).substr(6), *viewport)) {
                parseRules(text.substr(open + 1, close - open - 1), order, viewport, depth + 1);
            }
        } else if (!head.empty()) {
            // Declarations are parsed once and copied into each rule of a comma list, so "a, b.x
            // {...}" gives two rules with consecutive orders. A part whose selector fails to parse
            // is dropped without affecting the others.
            auto declarations =
                parseDeclarations(std::string_view(text).substr(open + 1, close - open - 1));
            std::size_t start = 0;
            while (start <= head.size()) {
                auto comma = head.find(',', start);
                std::string part =
                    head.substr(start, comma == std::string::npos ? head.npos : comma - start);
                if (auto selector = parseSelector(part)) {
                    rules_.push_back({std::move(*selector), declarations, order++});
                }
                if (comma == std::string::npos) {
                    break;
                }
                start = comma + 1;
            }
        }
        i = end;
    }
}

// Each rule goes into exactly one bucket, chosen by its rightmost compound: its id if it has one,
// else its first class, else its tag, else the universal list. The buckets store positions in
// rules_, so rules_ must not change afterwards without indexing again.
void StyleSheet::index() {
    byId_.clear();
    byClass_.clear();
    byTag_.clear();
    universal_.clear();
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        const auto& last = rules_[i].selector.parts.back();
        if (!last.id.empty()) {
            byId_[last.id].push_back(i);
        } else if (!last.classes.empty()) {
            byClass_[last.classes.front()].push_back(i);
        } else if (!last.tag.empty()) {
            byTag_[last.tag].push_back(i);
        } else {
            universal_.push_back(i);
        }
    }
}

// An element can match a rule only if it has the id, first class or tag its rule was bucketed
// under, or the rule is universal, so these buckets hold every possible match. The full selector
// is then checked for each candidate.
std::vector<const StyleSheet::Rule*> StyleSheet::matchingRules(
    const PageNode& element, const std::vector<const PageNode*>& ancestors) const {
    std::vector<std::size_t> candidates(universal_);
    auto add = [&candidates](const std::unordered_map<std::string, std::vector<std::size_t>>& map,
                             std::string_view key) {
        if (map.empty() || key.empty()) {
            return;
        }
        auto it = map.find(std::string(key));
        if (it != map.end()) {
            candidates.insert(candidates.end(), it->second.begin(), it->second.end());
        }
    };
    add(byId_, attributeOf(element, "id"));
    forEachClass(attributeOf(element, "class"),
                 [&](std::string_view name) { add(byClass_, name); });
    add(byTag_, element.tag);
    // Sorting puts the candidates back in rule order, so the answer lists rules in the order they
    // were parsed.
    std::sort(candidates.begin(), candidates.end());
    // A class named twice in the attribute brings its rules twice.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<const Rule*> out;
    for (auto i : candidates) {
        if (matches(rules_[i].selector, element, ancestors)) {
            out.push_back(&rules_[i]);
        }
    }
    return out;
}

bool StyleSheet::matches(const Selector& selector, const PageNode& element,
                         const std::vector<const PageNode*>& ancestors) {
    const auto& parts = selector.parts;
    if (parts.empty() || !matchesCompound(parts.back(), element)) {
        return false;
    }
    // Walks the remaining parts right to left over the ancestors, innermost
    // first; a child combinator pins the part to the very next ancestor.
    std::ptrdiff_t a = static_cast<std::ptrdiff_t>(ancestors.size()) - 1;
    // ancestors runs outermost first, so its last entry is the parent. For "div > p span" on a
    // span under html, body, div, p: p matches the last ancestor, then div must be the entry just
    // before it.
    for (std::ptrdiff_t p = static_cast<std::ptrdiff_t>(parts.size()) - 2; p >= 0; --p) {
        bool child = parts[static_cast<std::size_t>(p) + 1].child;
        const auto& compound = parts[static_cast<std::size_t>(p)];
        if (child) {
            if (a < 0 || !matchesCompound(compound, *ancestors[static_cast<std::size_t>(a)])) {
                return false;
            }
            --a;
            continue;
        }
        // A descendant part takes the nearest matching ancestor, and the next part continues from
        // the ancestor above that one.
        while (a >= 0 && !matchesCompound(compound, *ancestors[static_cast<std::size_t>(a)])) {
            --a;
        }
        if (a < 0) {
            return false;
        }
        --a;
    }
    return true;
}

}  // namespace web
