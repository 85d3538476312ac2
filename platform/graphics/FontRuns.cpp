/*
 * Checks text as UTF-8, decodes it into code points and groups neighbouring characters into runs
 * by which font can draw them, then adds up cairo advances over those runs. A GlyphProbe, fetched
 * through a static foundation::ThreadLocal, holds a 1x1 cairo context with unhinted metrics that
 * hasGlyph and measure both use. It also holds hasGlyph's answers, keyed by family, weight and
 * code point. split sanitizes before decoding, so decode only sees whole sequences. hasGlyph and
 * measure select a face and size on the context before each use, so no call relies on what an
 * earlier one left set.
 */
#include "platform/graphics/FontRuns.h"

#include <cairo.h>

#include <map>
#include <tuple>

#include "platform/foundation/ThreadLocal.h"

namespace graphics {

namespace {

// A lead byte's sequence length: 1 below 0x80, 2 for 110xxxxx, 3 for 1110xxxx, 4 for 11110xxx. It
// returns 0 for continuation bytes and for bytes from 0xF8 up, which sanitized rejects.
int sequenceLength(unsigned char c) {
    return c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
}

// Trusts `length` and the bytes after `i`; it checks neither the bounds nor the continuation bits,
// so it needs sanitized input.
char32_t decode(const std::string& s, std::size_t i, int length) {
    auto c = static_cast<unsigned char>(s[i]);
    if (length == 1) {
        return c;
    }
    // Keeps the lead byte's payload bits, then shifts in six bits per continuation byte. For
    // length 2 the mask is 0x7F >> 2 = 0x1F, so 0xC3 0xA9 gives 0x03 << 6 | 0x29 = 0xE9.
    char32_t value = c & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        value = value << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    return value;
}

// Per thread: a small cairo context to ask fonts for glyphs, and the answers.
// It measures without hinting, as text is drawn.
struct GlyphProbe {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    // The key has no point size, because hasGlyph probes at one fixed size and shares the answer
    // across all sizes of a face.
    std::map<std::tuple<std::string, bool, char32_t>, bool> answers;
    GlyphProbe() { FontRuns::setUnhintedMetrics(cr); }
    GlyphProbe(const GlyphProbe&) = delete;
    GlyphProbe& operator=(const GlyphProbe&) = delete;
    ~GlyphProbe() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

GlyphProbe& glyphProbe() {
    static foundation::ThreadLocal<GlyphProbe> probe;
    return probe.get();
}

}  // namespace

std::string FontRuns::sanitized(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int length = sequenceLength(c);
        // A multibyte lead must have its whole sequence inside the text and be at least 0xC2,
        // since 0xC0 and 0xC1 can only start overlong forms. A NUL byte also fails.
        bool ok = length > 0 && i + length <= text.size() && (length == 1 || c >= 0xC2) && c != 0;
        for (int k = 1; ok && k < length; ++k) {
            ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        if (ok) {
            out.append(text, i, length);
            i += length;
        } else {
            out.push_back('?');
            ++i;
        }
    }
    return out;
}

void FontRuns::setUnhintedMetrics(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    // Starts from the context's current options so that only hint metrics change.
    cairo_get_font_options(cr, options);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

bool FontRuns::hasGlyph(const Font& font, char32_t c) {
    GlyphProbe& probe = glyphProbe();
    auto& cache = probe.answers;
    auto key = std::make_tuple(font.family, font.bold, c);
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    cairo_t* cr = probe.cr;
    cairo_select_font_face(cr, font.family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    // Re-encodes `c` as NUL-terminated UTF-8, which the -1 length below relies on; five bytes hold
    // the longest form plus the terminator.
    char utf8[5] = {};
    if (c < 0x80) {
        utf8[0] = static_cast<char>(c);
    } else if (c < 0x800) {
        utf8[0] = static_cast<char>(0xC0 | c >> 6);
        utf8[1] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        utf8[0] = static_cast<char>(0xE0 | c >> 12);
        utf8[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        utf8[2] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        utf8[0] = static_cast<char>(0xF0 | c >> 18);
        utf8[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
        utf8[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        utf8[3] = static_cast<char>(0x80 | (c & 0x3F));
    }
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    bool has = false;
    if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, utf8, -1, &glyphs, &count,
                                         nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS) {
        // Glyph index 0 is the font's missing glyph, so only a nonzero index counts as coverage. A
        // failed conversion is cached as "no glyph" as well.
        has = count > 0 && glyphs[0].index != 0;
    }
    cairo_glyph_free(glyphs);
    cache.emplace(key, has);
    return has;
}

Size FontRuns::measure(const std::string& text, const Font& font) {
    // Written as a negation so that a NaN size also gives an empty Size.
    if (!(font.pointSize > 0)) {
        return {};
    }
    cairo_t* cr = glyphProbe().cr;
    cairo_select_font_face(cr, font.family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.pointSize);
    cairo_font_extents_t line;
    cairo_font_extents(cr, &line);
    double width = 0;
    // sanitized changes only invalid bytes, so any difference from it means the input was not
    // valid UTF-8.
    if (sanitized(text) != text) {
        return {width, line.ascent + line.descent};
    }
    // Each run selects its own face and size on the shared context. The width is the sum of the
    // runs' x_advance, which counts trailing spaces that ink extents would drop.
    for (const auto& run : split(text, font)) {
        cairo_select_font_face(cr, run.font.family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                               run.font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, run.font.pointSize);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, run.text.c_str(), &extents);
        width += extents.x_advance;
    }
    return {width, line.ascent + line.descent};
}

std::vector<FontRun> FontRuns::split(const std::string& text, const Font& font) {
    const std::string clean = sanitized(text);
    Font fallback = font;
    fallback.family = kFallbackFamily;
    std::vector<FontRun> runs;
    std::size_t i = 0;
    while (i < clean.size()) {
        const int length = sequenceLength(static_cast<unsigned char>(clean[i]));
        const char32_t c = decode(clean, i, length);
        // ASCII is never probed and always stays in the requested font. The fallback is asked only
        // after the requested font fails and the families differ.
        const bool useFallback = c >= 0x80 && !hasGlyph(font, c) &&
                                 font.family != fallback.family && hasGlyph(fallback, c);
        const Font& chosen = useFallback ? fallback : font;
        // A new run starts only when the chosen font changes. "ab中c", with 中 only in the fallback,
        // gives the runs "ab", "中" and "c".
        if (runs.empty() || !(runs.back().font == chosen)) {
            runs.push_back({{}, chosen});
        }
        runs.back().text.append(clean, i, static_cast<std::size_t>(length));
        i += static_cast<std::size_t>(length);
    }
    return runs;
}

}  // namespace graphics
