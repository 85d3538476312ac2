/*
 * Decides whether a media query list matches a viewport. matches() lowercases and trims the list,
 * splits it on commas outside parentheses, and succeeds as soon as one alternative passes query().
 * query() splits an alternative into words and parenthesised features, then reads an optional
 * not/only, an optional media type and and-joined features, in that order. Each feature goes to
 * feature(), which resolves lengths through queryLength and ratios through ratio. Anything not
 * understood fails its alternative instead of throwing.
 */
#include "platform/web/MediaQuery.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/CSSValues.h"

namespace web {

namespace {

// The initial font size, which "em" means in a media query.
constexpr double kQueryFontSize = 16;

// The parts of `text` separated by `separator` outside parentheses.
std::vector<std::string> splitTopLevel(std::string_view text, char separator) {
    // Starts with one empty part, so text without a separator gives a single part. Depth keeps
    // separators inside parentheses in their part: "screen, (a, b)" gives "screen" and " (a, b)".
    std::vector<std::string> parts(1);
    int depth = 0;
    for (char c : text) {
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        }
        if (c == separator && depth == 0) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Auto or unparsable lengths give nullopt. Lengths resolve with no reference length, em as 16
// pixels (so 30em is 480) and viewport units against `viewport`.
std::optional<double> queryLength(std::string_view text, graphics::Size viewport) {
    const auto length = CSSValues::length(text);
    if (!length || length->isAuto()) {
        return std::nullopt;
    }
    return length->resolve(std::nullopt, kQueryFontSize, viewport);
}

// "16/9" gives 1.777…, and "2" gives 2 with an implied denominator of 1. A non-numeric part makes
// std::stod throw, which is caught and turned into nullopt; a zero or negative denominator is
// rejected too.
std::optional<double> ratio(std::string_view text) {
    const std::string value = CSSValues::trim(text);
    const auto slash = value.find('/');
    try {
        const double numerator = std::stod(value.substr(0, slash));
        const double denominator =
            slash == std::string::npos ? 1.0 : std::stod(value.substr(slash + 1));
        if (denominator <= 0) {
            return std::nullopt;
        }
        return numerator / denominator;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A feature in parentheses: true or false, nullopt when not understood.
std::optional<bool> feature(const std::string& text, graphics::Size viewport) {
    // A bare "(width)" or "(height)" holds when that dimension is positive; any other bare name is
    // not understood.
    const auto colon = text.find(':');
    std::string name = CSSValues::trim(text.substr(0, colon));
    if (colon == std::string::npos) {
        if (name == "width" || name == "device-width") {
            return viewport.width > 0;
        }
        if (name == "height" || name == "device-height") {
            return viewport.height > 0;
        }
        return std::nullopt;
    }
    const std::string value = CSSValues::trim(text.substr(colon + 1));
    int comparison = 0;
    // A min- prefix tests actual >= wanted, max- tests <=, and no prefix tests exact equality. For
    // (max-width: 600px) on an 800-wide viewport, 800 <= 600 is false.
    if (name.rfind("min-", 0) == 0) {
        comparison = 1;
        name.erase(0, 4);
    } else if (name.rfind("max-", 0) == 0) {
        comparison = -1;
        name.erase(0, 4);
    }
    auto compare = [comparison](double actual, double wanted) {
        return comparison > 0   ? actual >= wanted
               : comparison < 0 ? actual <= wanted
                                : actual == wanted;
    };
    if (name == "width" || name == "device-width" || name == "height" || name == "device-height") {
        const auto wanted = queryLength(value, viewport);
        if (!wanted) {
            return std::nullopt;
        }
        const bool horizontal = name == "width" || name == "device-width";
        return compare(horizontal ? viewport.width : viewport.height, *wanted);
    }
    if (name == "aspect-ratio" || name == "device-aspect-ratio") {
        const auto wanted = ratio(value);
        // A zero height is not understood rather than divided by. On a 1600×900 viewport,
        // min-aspect-ratio: 16/9 compares 1.777… >= 1.777… and holds.
        if (!wanted || viewport.height <= 0) {
            return std::nullopt;
        }
        return compare(viewport.width / viewport.height, *wanted);
    }
    // Orientation is read only without a prefix. A square viewport counts as portrait, and any
    // other value falls through to nullopt.
    if (name == "orientation" && comparison == 0) {
        if (value == "portrait") {
            return viewport.height >= viewport.width;
        }
        if (value == "landscape") {
            return viewport.width > viewport.height;
        }
    }
    return std::nullopt;
}

bool query(const std::string& text, graphics::Size viewport) {
    // Words and parenthesised features, in order.
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '(') {
            // A parenthesised word runs to the first ')', so nested parentheses are not kept
            // together, and an unclosed '(' fails the whole query. Plain words end at whitespace
            // or '('.
            const auto close = text.find(')', i);
            if (close == std::string::npos) {
                return false;
            }
            words.push_back(text.substr(i, close - i + 1));
            i = close + 1;
        } else {
            const std::size_t start = i;
            while (i < text.size() && text[i] != '(' &&
                   !std::isspace(static_cast<unsigned char>(text[i]))) {
                ++i;
            }
            words.push_back(text.substr(start, i - start));
        }
    }
    if (words.empty()) {
        return false;
    }
    std::size_t at = 0;
    bool negated = false;
    // "only" is just skipped. "not" inverts the final result, including a false result that came
    // from a media type mismatch.
    if (words[0] == "not" || words[0] == "only") {
        negated = words[0] == "not";
        ++at;
    }
    bool result = true;
    bool expectFeature = true;
    // A media type other than all or screen makes the result false, but parsing continues so the
    // syntax is still checked. A query of just "not" or "only" fails here.
    if (at < words.size() && words[at][0] != '(') {
        const std::string& type = words[at++];
        result = type == "all" || type == "screen";
        expectFeature = false;
    } else if (at == words.size()) {
        return false;
    }
    // After the type or a feature the next word must be "and", and a feature word must start with
    // '('. An unknown feature fails the query even under "not".
    while (at < words.size()) {
        if (!expectFeature) {
            if (words[at++] != "and") {
                return false;
            }
            expectFeature = true;
            continue;
        }
        const std::string& word = words[at++];
        if (word[0] != '(') {
            return false;
        }
        // Strips the parentheses before handing the text to feature().
        const auto value = feature(word.substr(1, word.size() - 2), viewport);
        if (!value) {
            return false;
        }
        result = result && *value;
        expectFeature = false;
    }
    // A trailing "and", or a prefix followed only by "and", fails.
    if (expectFeature) {
        return false;
    }
    return negated ? !result : result;
}

}  // namespace

bool MediaQuery::matches(std::string_view list, graphics::Size viewport) {
    const std::string text = CSSValues::lowercase(CSSValues::trim(list));
    // An empty or blank list matches any viewport.
    if (text.empty()) {
        return true;
    }
    for (const auto& alternative : splitTopLevel(text, ',')) {
        if (query(CSSValues::trim(alternative), viewport)) {
            return true;
        }
    }
    return false;
}

}  // namespace web
