/*
 * Computes one element's ComputedStyle from four sources of declarations: a built-in sheet of tag
 * defaults, the page's StyleSheet, HTML presentational attributes and the inline style attribute.
 * Inherited fields are copied from the parent's style, and display starts from the tag's set. All
 * declarations are then ranked by importance, specificity and order. They are applied in ascending
 * rank, so the highest-ranked one is written last and wins. The apply helper parses each property
 * loosely. Many properties ignore values they cannot read, but display and position fall back to
 * block and static.
 */
#include "platform/web/ComputedStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>

namespace web {

namespace {

// Tags that start as Display::block in resolve. A page rule or the hidden attribute can still
// change this.
const std::set<std::string> kBlocks{
    "html",   "body",  "div",     "p",          "h1",      "h2",      "h3",      "h4",
    "h5",     "h6",    "ul",      "ol",         "li",      "section", "article", "header",
    "footer", "nav",   "main",    "aside",      "form",    "table",   "tr",      "tbody",
    "thead",  "tfoot", "center",  "blockquote", "pre",     "hr",      "figure",  "dl",
    "dt",     "dd",    "address", "fieldset",   "caption", "td",      "th",      "figcaption"};
// Tags that start as Display::none. Resolve tests this set before kBlocks and kAtomic, so it takes
// precedence.
const std::set<std::string> kHidden{"head",   "script", "style",    "title",    "meta",
                                    "link",   "base",   "template", "noscript", "param",
                                    "source", "track",  "audio"};
// Tags that start as Display::inlineBlock. These are also the tags, besides the table tags, whose
// width and height attributes presentational turns into declarations.
const std::set<std::string> kAtomic{"img",      "iframe", "frame", "input", "button", "select",
                                    "textarea", "canvas", "video", "embed", "object"};

// The browser's own sheet, for what tags look like before the page styles them.
const StyleSheet& defaults() {
    // As a function-local static, the sheet is parsed on the first call only and then shared by
    // every resolve.
    static const StyleSheet sheet = StyleSheet::parse(R"CSS(
body { margin: 8px }
p, blockquote, ul, ol, dl, figure { margin: 1em 0 }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold }
h4 { margin: 1.33em 0; font-weight: bold }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold }
b, strong, th { font-weight: bold }
ul, ol { padding-left: 40px }
center { text-align: center }
small { font-size: 0.83em }
big { font-size: 1.17em }
a { color: #0000ee }
hr { border: 1px solid gray; margin: 0.5em 0 }
pre { white-space: pre }
td, th { padding: 1px }
)CSS",
                                                      -100000);
    // Returns a reference to the same static object every time, so resolve can safely take its
    // address.
    return sheet;
}

// Splits a value on spaces, tabs and newlines outside parentheses, so "1px solid rgb(0, 0, 0)"
// gives three words: "1px", "solid" and "rgb(0, 0, 0)". Runs of whitespace never yield empty
// words.
std::vector<std::string> words(const std::string& value) {
    std::vector<std::string> out;
    std::string current;
    // Nesting depth of parentheses. While it is non-zero, whitespace is kept inside the current
    // word.
    int parens = 0;
    for (char c : value) {
        if (c == '(') {
            ++parens;
        } else if (c == ')') {
            --parens;
        }
        if (parens == 0 && (c == ' ' || c == '\t' || c == '\n')) {
            if (!current.empty()) {
                out.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    // Flushes the last word, which has no trailing whitespace to end it.
    if (!current.empty()) {
        out.push_back(current);
    }
    return out;
}

// Four sides from one to four values, as margin and padding shorthands give them.
void setSides(std::array<CSSLength, 4>& sides, const std::string& value) {
    // Any word that is not a length abandons the whole declaration and leaves all four sides as
    // they were. Zero words or more than four do the same.
    std::vector<CSSLength> lengths;
    for (const auto& word : words(value)) {
        if (auto length = CSSValues::length(word)) {
            lengths.push_back(*length);
        } else {
            return;
        }
    }
    if (lengths.empty() || lengths.size() > 4) {
        return;
    }
    // Missing sides copy their opposite side, as in CSS. For "1px 2px": top 1, right 2, bottom 1
    // (from index 0), left 2 (from index 1). For "1px 2px 3px": left falls back to index 1, giving
    // 2.
    const std::size_t n = lengths.size();
    sides[0] = lengths[0];
    sides[1] = lengths[n > 1 ? 1 : 0];
    sides[2] = lengths[n > 2 ? 2 : 0];
    sides[3] = lengths[n > 3 ? 3 : (n > 1 ? 1 : 0)];
}

// Returns a width in px, or -1 when the word is not a width. Keywords map to 1, 3 and 5. Lengths
// count only in px and are clamped at 0, so "2em" gives -1 and "-4px" gives 0.
double borderWidth(const std::string& word) {
    std::string w = CSSValues::lowercase(word);
    if (w == "thin") {
        return 1;
    }
    if (w == "medium") {
        return 3;
    }
    if (w == "thick") {
        return 5;
    }
    auto length = CSSValues::length(w);
    return length && length->unit == CSSLength::Unit::px ? std::max(0.0, length->value) : -1;
}

// "1px solid red": width, style and colour in any order.
void setBorder(ComputedStyle& style, const std::string& value, int side) {
    // A border with no width word gets 3px, the same as "medium".
    double width = 3;
    // "none" or "hidden" forces zero width wherever it appears among the words. Unrecognised words
    // are skipped.
    bool none = false;
    std::optional<graphics::Color> color;
    for (const auto& word : words(value)) {
        std::string w = CSSValues::lowercase(word);
        if (w == "none" || w == "hidden") {
            none = true;
        } else if (double px = borderWidth(w); px >= 0) {
            width = px;
        } else if (auto c = CSSValues::color(w)) {
            color = c;
        }
    }
    // A side of -1 sets all four widths. Otherwise only index side is set, in top, right, bottom,
    // left order.
    for (int i = 0; i < 4; ++i) {
        if (side < 0 || side == i) {
            style.border[i] = none ? 0 : width;
        }
    }
    // All sides share one borderColor, so a colour given for one side colours every side.
    if (color) {
        style.borderColor = *color;
    }
}

// Gives a font size in px. Keywords are absolute sizes. The negative entries are factors of the
// parent instead: with a parent of 20, "larger" gives 1.2 × 20 = 24 and "smaller" gives 16.6.
double fontSizeOf(const std::string& value, double parent, graphics::Size viewport) {
    static const std::vector<std::pair<std::string, double>> kKeywords{
        {"xx-small", 9}, {"x-small", 10},  {"small", 13},      {"medium", 16},  {"large", 18},
        {"x-large", 24}, {"xx-large", 32}, {"smaller", -0.83}, {"larger", -1.2}};
    std::string v = CSSValues::lowercase(CSSValues::trim(value));
    for (const auto& [name, size] : kKeywords) {
        if (v == name) {
            return size < 0 ? -size * parent : size;
        }
    }
    // Unparseable values and auto keep the parent's size.
    auto length = CSSValues::length(v);
    if (!length || length->isAuto()) {
        return parent;
    }
    // Relative units are resolved with the parent's size as both reference values. A result that
    // is not positive keeps the parent's size, and large results are capped at 1000.
    auto px = length->resolve(parent, parent, viewport);
    return px && *px > 0 ? std::min(*px, 1000.0) : parent;
}

// Applies one declaration to style. The value is lowercased before matching, and properties not
// listed here are ignored.
void apply(ComputedStyle& style, const StyleDeclaration& d, const ComputedStyle& parent,
           graphics::Size viewport) {
    const std::string& p = d.property;
    const std::string v = CSSValues::lowercase(d.value);
    // Any value other than the four listed, such as "flex", "list-item" or garbage, becomes block.
    if (p == "display") {
        if (v == "none") {
            style.display = Display::none;
        } else if (v == "inline") {
            style.display = Display::inlineLevel;
        } else if (v == "inline-block" || v == "inline-flex" || v == "inline-table") {
            style.display = Display::inlineBlock;
        } else {
            style.display = Display::block;
        }
    } else if (p == "visibility") {
        style.visible = v != "hidden" && v != "collapse";
    } else if (p == "position") {
        // Unknown values become static.
        style.position = v == "relative"   ? Position::relative
                         : v == "absolute" ? Position::absolute
                         : v == "fixed"    ? Position::fixed
                                           : Position::staticPosition;
    } else if (p == "width" || p == "height" || p == "left" || p == "top" || p == "right" ||
               p == "bottom") {
        // An unparseable length leaves the chosen slot unchanged. "auto" clears it to nullopt.
        auto length = CSSValues::length(v);
        // The reference binds to the field named by the property, so one assignment below serves
        // all six.
        auto& slot = p == "width"    ? style.width
                     : p == "height" ? style.height
                     : p == "left"   ? style.left
                     : p == "top"    ? style.top
                     : p == "right"  ? style.right
                                     : style.bottom;
        if (length) {
            slot = length->isAuto() ? std::nullopt : std::optional<CSSLength>(length);
        }
    } else if (p == "margin" || p == "padding") {
        setSides(p == "margin" ? style.margin : style.padding, v);
    } else if (p.rfind("margin-", 0) == 0 || p.rfind("padding-", 0) == 0) {
        bool margin = p[0] == 'm';
        std::string side = p.substr(margin ? 7 : 8);
        static const std::vector<std::string> kSides{"top", "right", "bottom", "left"};
        auto it = std::find(kSides.begin(), kSides.end(), side);
        auto length = CSSValues::length(v);
        if (it != kSides.end() && length) {
            auto& sides = margin ? style.margin : style.padding;
            sides[static_cast<std::size_t>(it - kSides.begin())] = *length;
        }
    } else if (p == "border") {
        setBorder(style, v, -1);
    } else if (p == "border-top" || p == "border-right" || p == "border-bottom" ||
               p == "border-left") {
        // substr(7) strips "border-". The condition above admits only the four side names, so the
        // search always finds one.
        static const std::vector<std::string> kSides{"top", "right", "bottom", "left"};
        auto it = std::find(kSides.begin(), kSides.end(), p.substr(7));
        setBorder(style, v, static_cast<int>(it - kSides.begin()));
    } else if (p == "border-width") {
        // The whole value is read as a single width. A value that is not one changes nothing.
        double px = borderWidth(v);
        if (px >= 0) {
            std::fill(std::begin(style.border), std::end(style.border), px);
        }
    } else if (p == "border-style" && (v == "none" || v == "hidden")) {
        std::fill(std::begin(style.border), std::end(style.border), 0);
    } else if (p == "border-color") {
        if (auto c = CSSValues::color(v)) {
            style.borderColor = *c;
        }
    } else if (p == "background-color") {
        if (auto c = CSSValues::color(v)) {
            style.background = *c;
        }
    } else if (p == "background" || p == "background-image") {
        // Uses d.value, not the lowercased v, so the URL keeps its case.
        if (auto url = CSSValues::url(d.value)) {
            style.backgroundImage = *url;
        }
        if (p == "background") {
            // Each word of the shorthand is tried as a colour, and the last that parses wins.
            for (const auto& word : words(v)) {
                if (auto c = CSSValues::color(word)) {
                    style.background = *c;
                }
            }
        }
    } else if (p == "color") {
        if (auto c = CSSValues::color(v)) {
            style.color = *c;
        }
    } else if (p == "font-size") {
        // Resolves against parent.fontSize, so em and percent sizes are relative to the parent,
        // never to this element.
        style.fontSize = fontSizeOf(v, parent.fontSize, viewport);
    } else if (p == "font-weight") {
        // atoi gives 0 for keywords, so "normal" clears bold and "700" sets it. "bolder" is always
        // bold, whatever the parent's weight.
        style.bold = v == "bold" || v == "bolder" || std::atoi(v.c_str()) >= 600;
    } else if (p == "font") {
        // For "bold 12px/1.5 serif": "bold" sets bold, "12px/1.5" is cut at '/' to "12px" for the
        // size, and "serif" is ignored. The shorthand never clears bold.
        for (const auto& word : words(v)) {
            if (word == "bold" || std::atoi(word.c_str()) >= 600) {
                style.bold = true;
            } else if (word.find_first_of("0123456789") == 0 || word.find('.') == 0) {
                style.fontSize =
                    fontSizeOf(word.substr(0, word.find('/')), parent.fontSize, viewport);
            }
        }
    } else if (p == "text-align") {
        // "end" counts as right. Every other value, such as "start" or "justify", becomes left.
        style.textAlign = v == "center"                ? TextAlign::center
                          : v == "right" || v == "end" ? TextAlign::right
                                                       : TextAlign::left;
    } else if (p == "opacity") {
        // The leading number of the value is parsed. No number, or an infinite or NaN result,
        // leaves opacity unchanged. Anything else is clamped to [0, 1].
        char* end = nullptr;
        double value = std::strtod(v.c_str(), &end);
        if (end != v.c_str() && std::isfinite(value)) {
            style.opacity = std::clamp(value, 0.0, 1.0);
        }
    } else if (p == "overflow") {
        style.clips = v == "hidden" || v == "scroll" || v == "auto" || v == "clip";
    } else if (p == "white-space") {
        style.preservesWhiteSpace = v == "pre" || v == "pre-wrap";
    }
}

// What HTML attributes say about the look, below every style rule.
std::vector<StyleDeclaration> presentational(const PageNode& e) {
    // Each hint is an ordinary non-important declaration. Resolve ranks hints below the rules.
    std::vector<StyleDeclaration> out;
    // Empty values add nothing, so attributes that are absent or blank leave no declaration.
    auto add = [&](const std::string& property, const std::string& value) {
        if (!value.empty()) {
            out.push_back({property, value, false});
        }
    };
    add("background-color", e.attribute("bgcolor"));
    if (e.tag == "font") {
        add("color", e.attribute("color"));
    }
    // Width and height attributes count only for atomic tags and table, td and th.
    if (kAtomic.count(e.tag) || e.tag == "table" || e.tag == "td" || e.tag == "th") {
        for (const char* name : {"width", "height"}) {
            std::string value = e.attribute(name);
            // A bare number becomes a px length, so "200" gives "200px". A value like "50%" has a
            // non-digit and is passed on unchanged.
            if (!value.empty() && value.find_first_not_of("0123456789.") == std::string::npos) {
                value += "px";
            }
            add(name, value);
        }
    }
    // Only the three alignments are taken. Other values, such as "justify", add nothing.
    std::string align = CSSValues::lowercase(e.attribute("align"));
    if (align == "center" || align == "right" || align == "left") {
        add("text-align", align);
    }
    // Presence alone counts, even with an empty value.
    if (e.findAttribute("hidden")) {
        add("display", "none");
    }
    return out;
}

}  // namespace

// Every field except display keeps its member default: 16px, black text, left alignment, full
// opacity.
ComputedStyle ComputedStyle::initial() {
    ComputedStyle style;
    style.display = Display::block;
    return style;
}

// Builds the style in three steps: seed from the parent and the tag, collect ranked declarations,
// then apply them in two passes.
ComputedStyle ComputedStyle::resolve(const PageNode& element,
                                     const std::vector<const PageNode*>& ancestors,
                                     const ComputedStyle& parent, const StyleSheet& sheet,
                                     graphics::Size viewport) {
    // Fields not copied below, such as margins, padding, borders, background, position and sizes,
    // start from member defaults and are not inherited.
    ComputedStyle style;
    style.visible = parent.visible;
    style.color = parent.color;
    style.fontSize = parent.fontSize;
    style.bold = parent.bold;
    style.textAlign = parent.textAlign;
    style.preservesWhiteSpace = parent.preservesWhiteSpace;
    style.display = kHidden.count(element.tag)   ? Display::none
                    : kBlocks.count(element.tag) ? Display::block
                    : kAtomic.count(element.tag) ? Display::inlineBlock
                                                 : Display::inlineLevel;

    // The sort key for one declaration, compared as the tuple (importance, specificity, order).
    struct Ranked {
        int importance;
        int specificity;
        int order;
        const StyleDeclaration* declaration;
    };
    std::vector<Ranked> ranked;
    // Default rules are pushed before page rules. stable_sort keeps that order among exact ties.
    for (const auto* rules : {&defaults(), &sheet}) {
        for (const auto* rule : rules->matchingRules(element, ancestors)) {
            for (const auto& d : rule->declarations) {
                // Normal rule declarations rank at importance 0 and !important ones at 2.
                ranked.push_back(
                    {d.important ? 2 : 0, rule->selector.specificity, rule->order, &d});
            }
        }
    }
    // hints and inline_ own the declarations that ranked points into. They stay unchanged and in
    // scope until both passes end, so those pointers stay valid.
    auto hints = presentational(element);
    for (const auto& d : hints) {
        // Specificity -1 and order -200000 sort hints before any rule of normal importance whose
        // specificity is not negative, so such a rule overrides an attribute.
        ranked.push_back({0, -1, -200000, &d});
    }
    auto inline_ = StyleSheet::parseDeclarations(element.style);
    for (std::size_t i = 0; i < inline_.size(); ++i) {
        // Inline declarations rank at 1 and beat every normal rule regardless of specificity.
        // Inline !important ranks at 3, above !important rules at 2. For example, sheet "#x {
        // color: blue }" loses to inline "color: red", but sheet "color: blue !important" beats
        // it.
        ranked.push_back({inline_[i].important ? 3 : 1, 0, static_cast<int>(i), &inline_[i]});
    }
    // The sort is ascending, so the highest rank is applied last and its write is the one that
    // stays.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return std::tie(a.importance, a.specificity, a.order) <
               std::tie(b.importance, b.specificity, b.order);
    });
    // Font size first: em lengths of the other properties depend on it.
    for (const auto& r : ranked) {
        // The "font" shorthand can set the size too, so it joins the first pass. Both passes keep
        // rank order.
        if (r.declaration->property == "font-size" || r.declaration->property == "font") {
            apply(style, *r.declaration, parent, viewport);
        }
    }
    // Applies every other declaration in the same rank order, after all font declarations.
    for (const auto& r : ranked) {
        if (r.declaration->property != "font-size" && r.declaration->property != "font") {
            apply(style, *r.declaration, parent, viewport);
        }
    }
    return style;
}

}  // namespace web
