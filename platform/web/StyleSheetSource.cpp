/*
 * Prepares a style sheet's text for a document. split walks the leading at-rules, drops "@charset"
 * and statement-form "@layer", takes each "@import" out as an absolute URL with its media text,
 * and stops at the first other token. The remaining text then goes through absoluteReferences,
 * which rewrites every resolvable "url(...)" against the same base. install exposes split to page
 * scripts as __nativeStyleImports, which returns the result as a JSON string and leaves the text
 * unchanged when no base URL can be made from its second argument. The helpers share no state, and
 * each works on positions within one string_view.
 */
#include "platform/web/StyleSheetSource.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <optional>

#include "platform/web/CSSValues.h"
#include "platform/web/PageURL.h"
#include "platform/web/ScriptEngine.h"

namespace web {

namespace {

// Case-insensitive match of `word` at `at` that also needs a word boundary after it, so "@import"
// matches "@IMPORT url(x)" but not "@imports"; a letter, digit, '-' or '_' right after counts as
// part of the word.
bool startsWithWord(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size() ||
        CSSValues::lowercase(text.substr(at, word.size())) != word) {
        return false;
    }
    const std::size_t next = at + word.size();
    return next == text.size() || !(std::isalnum(static_cast<unsigned char>(text[next])) ||
                                    text[next] == '-' || text[next] == '_');
}

// Past whitespace and comments from `at`.
std::size_t skipBlank(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        } else if (text.compare(at, 2, "/*") == 0) {
            const auto end = text.find("*/", at + 2);
            at = end == std::string_view::npos ? text.size() : end + 2;
        } else {
            break;
        }
    }
    return at;
}

// The end of the statement at `at`: its ";" outside quotes and parentheses
// (the text's end without one).
std::size_t statementEnd(std::string_view text, std::size_t at) {
    // A backslash inside quotes skips the next character, so an escaped quote does not end the
    // string; parentheses keep a ";" inside "url(...)" from ending the statement, and a stray ")"
    // only drives depth below zero, which still lets the next ";" count.
    char quote = 0;
    int depth = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (quote != 0) {
            if (c == '\\') {
                ++at;
            } else if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ';' && depth <= 0) {
            return at;
        }
    }
    return text.size();
}

// The URL of the "url(...)" (any case) from `open` to `close`, unquoted.
std::optional<std::string> urlInside(std::string_view text, std::size_t open, std::size_t close) {
    // The substring starts after the four characters of "url(" and runs through `close` inclusive,
    // so for "URL(a.css)" with open 0 and close 9 it takes "a.css)" and hands "url(a.css)" to
    // CSSValues::url.
    return CSSValues::url("url(" + std::string(text.substr(open + 4, close - open - 3)));
}

// The URL an "@import" names and what follows it, from its prelude.
std::optional<std::pair<std::string, std::string>> importTarget(std::string_view prelude) {
    std::string text = CSSValues::trim(prelude);
    std::string url;
    std::size_t rest = 0;
    // A quoted URL ends at the next identical quote with no escape handling; an unterminated one
    // rejects the whole import.
    if (!text.empty() && (text[0] == '"' || text[0] == '\'')) {
        const auto close = text.find(text[0], 1);
        if (close == std::string::npos) {
            return std::nullopt;
        }
        url = text.substr(1, close - 1);
        rest = close + 1;
    } else if (CSSValues::lowercase(text.substr(0, 4)) == "url(") {
        const auto close = text.find(')');
        if (close == std::string::npos) {
            return std::nullopt;
        }
        url = *urlInside(text, 0, close);
        rest = close + 1;
    } else {
        return std::nullopt;
    }
    // Whatever follows the URL, trimmed, is the media query list, so the prelude "\"a.css\"
    // screen" yields the pair ("a.css", "screen").
    return std::make_pair(CSSValues::trim(url), CSSValues::trim(text.substr(rest)));
}

// `text` with the URL of each "url(...)" resolved against `base`.
std::string absoluteReferences(std::string_view text, const foundation::URL& base) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t found = std::string_view::npos;
        // A match needs no letter, digit or '-' just before it, so a longer name that ends in
        // "url(" is not rewritten.
        for (std::size_t i = at; i + 4 <= text.size(); ++i) {
            if (CSSValues::lowercase(text.substr(i, 4)) == "url(" &&
                (i == 0 ||
                 !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '-'))) {
                found = i;
                break;
            }
        }
        // With no further "url(", or none with a closing parenthesis, the rest is copied as it
        // stands and the scan ends.
        const auto close = found == std::string_view::npos ? found : text.find(')', found);
        if (close == std::string_view::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, found - at);
        const auto reference = urlInside(text, found, close);
        // Empty references and "data:" URLs are kept as written, as is any reference
        // PageURL::resolve gives no result for.
        const auto resolved = reference && !reference->empty() && reference->rfind("data:", 0) != 0
                                  ? PageURL::resolve(*reference, base)
                                  : std::nullopt;
        if (resolved) {
            // Resolved references are written back with double quotes around the absolute string.
            out += "url(\"" + resolved->absoluteString() + "\")";
        } else {
            out += text.substr(found, close - found + 1);
        }
        // Scanning resumes after the ")", so no reference is rewritten twice.
        at = close + 1;
    }
    return out;
}

}  // namespace

StyleSheetSource::Split StyleSheetSource::split(std::string_view text,
                                                const foundation::URL& base) {
    Split split;
    std::size_t at = skipBlank(text, 0);
    // "@charset", "@layer" statements and "@import" rules may come first.
    while (at < text.size() && text[at] == '@') {
        const bool import = startsWithWord(text, at, "@import");
        if (!import && !startsWithWord(text, at, "@charset") &&
            !(startsWithWord(text, at, "@layer") && statementEnd(text, at) < text.find('{', at))) {
            break;
        }
        const std::size_t end = statementEnd(text, at);
        if (import) {
            // The prelude is what lies between the seven characters of "@import" and the ";"; an
            // import whose URL cannot be read or resolved is dropped and leaves nothing in the
            // output.
            const auto target = importTarget(text.substr(at + 7, end - at - 7));
            const auto url = target ? PageURL::resolve(target->first, base) : std::nullopt;
            if (url) {
                split.imports.push_back({url->absoluteString(), target->second});
            }
        }
        // min keeps the position within the text when the last statement has no ";".
        at = skipBlank(text, std::min(end + 1, text.size()));
    }
    // Only the text after the leading statements is kept; an "@import" that appears later is not
    // taken out and stays in the text.
    split.text = absoluteReferences(text.substr(at), base);
    return split;
}

void StyleSheetSource::install(ScriptEngine& engine) {
    engine.defineFunction("__nativeStyleImports", [](const std::vector<foundation::Value>& args) {
        // Arguments are positional, text first and base URL second; without a usable base the text
        // comes back unchanged with an empty imports list.
        const auto base =
            args.size() > 1 ? foundation::URL::fromString(args[1].stringValue()) : std::nullopt;
        const std::string text = args.empty() ? std::string() : args[0].stringValue();
        nlohmann::json out = {{"imports", nlohmann::json::array()}, {"text", text}};
        if (base) {
            const Split split = StyleSheetSource::split(text, *base);
            for (const auto& import : split.imports) {
                out["imports"].push_back({{"url", import.url}, {"media", import.media}});
            }
            out["text"] = split.text;
        }
        return foundation::Value(
            out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    });
}

}  // namespace web
