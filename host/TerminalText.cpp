/*
 * Escapes text for a terminal by walking it one code point at a time with ICU's UTF-8 decoder,
 * copying each one unchanged unless it is malformed, a control character other than the line
 * break, or a bidirectional control.
 */
#include "host/TerminalText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>

std::string TerminalText::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto size = static_cast<std::int32_t>(text.size());
    // Room for a backslash, a letter and the hex digits of any code point.
    char escaped[16];
    for (std::int32_t i = 0; i < size;) {
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, size, c);
        // U8_NEXT yields a negative value for an ill-formed sequence and has already moved past
        // its bytes, so each of them is shown alone as \xNN; a lone 0x9b becomes \x9b.
        if (c < 0) {
            for (std::int32_t k = start; k < i; ++k) {
                std::snprintf(escaped, sizeof escaped, "\\x%02x", bytes[k]);
                out += escaped;
            }
        } else if (c != '\n' && (u_charType(c) == U_CONTROL_CHAR ||
                                 u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL))) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out.append(
                text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    return out;
}
