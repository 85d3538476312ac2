/*
 * Implements the one text metric layout and drawing share. Each character's advance is measured by
 * drawing it alone in the drawing font, and is cached per thread by size, weight and character. A
 * text's width is the sum of its code points' advances. Code points come from the UTF-8 text
 * through UTF-16 with surrogate pairs joined, and textOf rebuilds UTF-8 the same way in reverse,
 * so measuring and splitting count characters alike.
 */
#include "platform/ui/Font.h"

#include <map>
#include <tuple>
#include <utility>

#include "platform/foundation/ThreadLocal.h"
#include "platform/foundation/UTF16.h"

namespace ui {

namespace {

// Per thread: the advances asked for so far, by size, weight and character.
using Advances = std::map<std::tuple<double, bool, char32_t>, double>;

// ThreadLocal gives each thread its own map behind the one static, so lookups need no lock.
Advances& advances() {
    static foundation::ThreadLocal<Advances> cache;
    return cache.get();
}

bool isZeroWidth(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || c == 0x200B || c == 0x200C || c == 0x200D ||
           c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F);
}

// "Helvetica-Bold" gives "Helvetica"; only the first dash counts, and a name without one is its
// own family.
std::string familyOf(const std::string& name) {
    auto dash = name.find('-');
    return dash == std::string::npos ? name : name.substr(0, dash);
}

}  // namespace

// family_ is built from name_, not from name, because name has already been moved from; this
// relies on name_ being declared before family_.
Font::Font(std::string name, double pointSize, bool bold)
    : name_(std::move(name)), family_(familyOf(name_)), size_(pointSize), bold_(bold) {}

Font Font::systemFontOfSize(double size) {
    return Font("System", size);
}

Font Font::boldSystemFontOfSize(double size) {
    return Font("System-Bold", size, true);
}

Font Font::italicSystemFontOfSize(double size) {
    return Font("System-Italic", size);
}

Font Font::fontWithName(std::string name, double size) {
    // Any name containing "Bold", anywhere and case-sensitively, makes the font bold.
    bool bold = name.find("Bold") != std::string::npos;
    return Font(std::move(name), size, bold);
}

Font Font::fontWithSize(double size) const {
    Font copy = *this;
    copy.size_ = size;
    return copy;
}

graphics::Font Font::drawingFont() const {
    return graphics::Font{"DejaVu Sans", size_, bold_};
}

double Font::advanceOf(char32_t c) const {
    // The negated test also sends a NaN size to zero, along with zero and negative sizes, and none
    // of these is cached.
    if (isZeroWidth(c) || !(size_ > 0)) {
        return 0;
    }
    auto& cache = advances();
    // The name is not part of the key because the drawing font depends only on size and weight.
    const auto key = std::make_tuple(size_, bold_, c);
    if (auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    const double advance = drawingFont().measure(textOf({c})).width;
    cache.emplace(key, advance);
    return advance;
}

double Font::widthOf(std::string_view utf8) const {
    double width = 0;
    for (char32_t c : codePointsOf(utf8)) {
        width += advanceOf(c);
    }
    return width;
}

std::vector<char32_t> Font::codePointsOf(std::string_view utf8) {
    auto units = foundation::utf16::toUTF16(utf8);
    std::vector<char32_t> out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // Only a high surrogate directly followed by a low one is joined; an unpaired surrogate
        // passes through as its own code point.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // For example 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

std::string Font::textOf(const std::vector<char32_t>& codePoints) {
    std::u16string units;
    for (char32_t c : codePoints) {
        if (c >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    // When the conversion yields no value, the whole text becomes an empty string rather than a
    // partial one.
    return foundation::utf16::fromUTF16(units).value_or(std::string());
}

}  // namespace ui
