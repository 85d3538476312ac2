/*
 * Trims and strips a URL as a page wrote it, then hands it to foundation::URL with the base.
 */
#include "platform/web/PageURL.h"

#include <algorithm>
#include <iterator>

namespace web {

std::string PageURL::clean(std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    std::string cleaned;
    cleaned.reserve(text.size());
    // Only tab, LF and CR are removed from inside: "  a\tb \n" trims to "a\tb" and comes out as
    // "ab".
    std::copy_if(text.begin(), text.end(), std::back_inserter(cleaned),
                 [](char c) { return c != '\t' && c != '\n' && c != '\r'; });
    return cleaned;
}

std::optional<foundation::URL> PageURL::resolve(std::string_view text,
                                                const foundation::URL& base) {
    return foundation::URL::fromString(clean(text), base);
}

}  // namespace web
