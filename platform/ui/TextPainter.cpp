/*
 * Turns a string into the lines that get drawn, then paints them. lines splits or wraps the text
 * and caps the count by maxLines and by how many line heights fit the height. It then shortens the
 * last line, or each line, through truncate. Wrapping goes through TextMeasurement::wrapLines so
 * the breaks match the ones layout measured. draw places each line in the rectangle by alignment,
 * with optional vertical centring.
 */
#include "platform/ui/TextPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextMeasurement.h"

namespace ui {

namespace {

// Appended wherever a line is truncated.
constexpr const char* kEllipsis = "\xE2\x80\xA6";

// A wrapped line drawn without the spaces it ends with, so that alignment
// places what is seen.
std::string withoutTrailingSpaces(std::string line) {
    // Only spaces and tabs are stripped; other whitespace stays.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        line.pop_back();
    }
    return line;
}

}  // namespace

graphics::Font TextPainter::drawingFont(const Font& font) {
    return font.drawingFont();
}

std::string TextPainter::truncate(const std::string& line, const Font& font, double width,
                                  LineBreakMode mode) {
    // Only the three truncating modes shorten anything; wrap and clip modes get the line back
    // unchanged.
    if (mode != LineBreakMode::truncateHead && mode != LineBreakMode::truncateMiddle &&
        mode != LineBreakMode::truncateTail) {
        return line;
    }
    if (font.widthOf(line) <= width) {
        return line;
    }
    // Cuts are made on code points, so a multi-byte character is never split.
    auto points = Font::codePointsOf(line);
    // Keeps `keep` characters around the ellipsis, as many as fit.
    auto shortened = [&](std::size_t keep) {
        std::vector<char32_t> head;
        std::vector<char32_t> tail;
        if (mode == LineBreakMode::truncateTail) {
            head.assign(points.begin(), points.begin() + static_cast<long>(keep));
        } else if (mode == LineBreakMode::truncateHead) {
            tail.assign(points.end() - static_cast<long>(keep), points.end());
        } else {
            // In middle mode the front gets the odd character: keeping 5 puts 3 before the
            // ellipsis and 2 after it.
            std::size_t front = (keep + 1) / 2;
            head.assign(points.begin(), points.begin() + static_cast<long>(front));
            tail.assign(points.end() - static_cast<long>(keep - front), points.end());
        }
        return Font::textOf(head) + kEllipsis + Font::textOf(tail);
    };
    // Binary search for the largest keep in [0, size] whose shortened text fits the width. mid
    // rounds up, so setting low = mid always makes progress. If not even the bare ellipsis fits,
    // low ends at 0 and only the ellipsis is returned.
    std::size_t low = 0;
    std::size_t high = points.size();
    while (low < high) {
        std::size_t mid = (low + high + 1) / 2;
        if (font.widthOf(shortened(mid)) <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return shortened(low);
}

std::vector<std::string> TextPainter::lines(const std::string& text, const TextStyle& style,
                                            double width, double height) {
    const Font& font = style.font;
    // A one-line style never wraps, and neither does a zero width.
    const bool singleLine = style.maxLines == 1;
    const bool wraps = !singleLine && width > 0;
    std::vector<std::string> all;
    if (wraps) {
        // Broken where layout measured the breaks.
        for (auto& line : TextMeasurement::wrapLines(text, font, width,
                                                     style.lineBreakMode == LineBreakMode::charWrap
                                                         ? LineBreakMode::charWrap
                                                         : LineBreakMode::wordWrap)) {
            all.push_back(withoutTrailingSpaces(std::move(line)));
        }
    } else {
        // Without wrapping, each paragraph becomes one line.
        for (const auto& paragraph : TextMeasurement::paragraphs(text)) {
            all.push_back(Font::textOf(paragraph));
        }
    }
    // A one-line style joins its paragraphs with single spaces, so "a\nb" becomes "a b".
    if (singleLine && all.size() > 1) {
        std::string joined;
        for (const auto& line : all) {
            joined += (joined.empty() ? "" : " ") + line;
        }
        all = {joined};
    }
    // maxLines of 0 or less puts no limit on the count.
    std::size_t limit = style.maxLines > 0 ? static_cast<std::size_t>(style.maxLines) : all.size();
    const double lineHeight = style.font.lineHeight();
    // The height allows floor(height / lineHeight) lines, and at least one. The 0.01 lets a height
    // just short of a whole number of lines count it: 43.99 / 22 gives 2.
    if (height > 0 && lineHeight > 0) {
        limit = std::min(limit,
                         std::max<std::size_t>(
                             1, static_cast<std::size_t>(std::floor(height / lineHeight + 0.01))));
    }
    if (all.size() > limit) {
        all.resize(limit);
        auto mode = style.lineBreakMode;
        // When lines are dropped, head and middle modes act as tail, so the ellipsis marks the
        // lost text at the end. Other modes cut without an ellipsis.
        if (mode == LineBreakMode::truncateHead || mode == LineBreakMode::truncateMiddle) {
            mode = LineBreakMode::truncateTail;
        }
        if (mode == LineBreakMode::truncateTail) {
            // The ellipsis is appended before truncating, so the last kept line shows it even when
            // the line fits. With no width, 1e9 lets the line through unchanged.
            all.back() = truncate(all.back() + kEllipsis, font, width > 0 ? width : 1e9, mode);
        }
    } else if (width > 0) {
        for (auto& line : all) {
            line =
                truncate(line, font, width, singleLine ? style.lineBreakMode : LineBreakMode::clip);
        }
    }
    return all;
}

void TextPainter::draw(graphics::BitmapContext& context, const std::string& text,
                       const graphics::Rect& rect, const TextStyle& style) {
    // Empty text or a non-positive width draws nothing.
    if (text.empty() || rect.size.width <= 0) {
        return;
    }
    auto font = drawingFont(style.font);
    auto shown = lines(text, style, rect.size.width, rect.size.height);
    const double lineHeight = style.font.lineHeight();
    double y = rect.origin.y;
    if (style.centerVertically) {
        // Example: a 44-tall rectangle holding one 20-point line starts drawing 12 points down.
        y += (rect.size.height - lineHeight * static_cast<double>(shown.size())) / 2;
    }
    context.setFillColor(style.color);
    for (const auto& line : shown) {
        // Measured with the same layer-font metric truncate used, so alignment matches the
        // shortened text.
        double width = style.font.widthOf(line);
        double x = rect.origin.x;
        if (style.alignment == TextAlignment::center) {
            x += (rect.size.width - width) / 2;
        } else if (style.alignment == TextAlignment::right) {
            x += rect.size.width - width;
        }
        // Each line sits (lineHeight - h) / 2 below its band's top, where h is the drawing font's
        // measured height of an empty string.
        context.drawText(line, {x, y + (lineHeight - font.measure("").height) / 2}, font);
        y += lineHeight;
    }
}

}  // namespace ui
