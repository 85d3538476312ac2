#pragma once

// The rules of a page's style sheets as the painter applies them: selectors of
// type, id, class, attribute and universal parts, joined by descendant and
// child combinators, with their specificity; declarations with "!important".
// The rules of "@media" blocks count where their query matches the viewport
// (see MediaQuery); other at-rules (fonts, imports left in the text) and
// selectors with pseudo-classes or other combinators are skipped. Malformed
// text loses only what it breaks.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/web/PageNode.h"

namespace web {

struct StyleDeclaration {
    std::string property;
    std::string value;
    bool important = false;
};

class StyleSheet {
  public:
    // One compound part of a selector: tag (or ""), id, classes, attributes.
    struct Compound {
        std::string tag;
        std::string id;
        std::vector<std::string> classes;
        std::vector<std::pair<std::string, std::optional<std::string>>> attributes;
        // How it joins the part to its left: true for ">", false for a space.
        bool child = false;
    };
    struct Selector {
        std::vector<Compound> parts;
        int specificity = 0;
    };
    struct Rule {
        Selector selector;
        std::vector<StyleDeclaration> declarations;
        int order = 0;
    };

    // Without a viewport, "@media" blocks are skipped.
    static StyleSheet parse(std::string_view text, int firstOrder = 0,
                            std::optional<graphics::Size> viewport = std::nullopt);
    // A document's sheets, in order, as one cascade for `viewport`.
    static StyleSheet cascade(const std::vector<std::string>& texts, graphics::Size viewport);
    // "a: b; c: d !important" as declarations, in order.
    static std::vector<StyleDeclaration> parseDeclarations(std::string_view text);
    // Whether `selector` matches the element whose ancestors are
    // `ancestors` (outermost first).
    static bool matches(const Selector& selector, const PageNode& element,
                        const std::vector<const PageNode*>& ancestors);

    const std::vector<Rule>& rules() const { return rules_; }
    // The rules that match the element whose ancestors are `ancestors`, in
    // their order. Only the rules filed under the element's id, classes, tag
    // or no key at all are tried, so a large sheet costs each element little.
    std::vector<const Rule*> matchingRules(const PageNode& element,
                                           const std::vector<const PageNode*>& ancestors) const;

  private:
    void parseRules(const std::string& text, int& order, std::optional<graphics::Size> viewport,
                    int depth);
    // Files each rule under the id, else the first class, else the tag of
    // its last compound (none of which can be absent from an element it
    // matches).
    void index();

    std::vector<Rule> rules_;
    std::unordered_map<std::string, std::vector<std::size_t>> byId_;
    std::unordered_map<std::string, std::vector<std::size_t>> byClass_;
    std::unordered_map<std::string, std::vector<std::size_t>> byTag_;
    std::vector<std::size_t> universal_;
};

}  // namespace web
