/*
 * Draws alerts, action sheets and the share sheet into a bitmap covering the screen. `contentOf`
 * reduces an `Alert`, an `ActionSheet` or an `AlertController` to a `Content`: title, message,
 * buttons with roles, and whether it is a sheet. `draw` dims the screen and then lays out either a
 * centred alert or a sheet anchored to the bottom. `drawHeader` runs twice, once without a context
 * to measure and once to draw at the position that measurement gave. Sheets draw their cancel box
 * first, and the other panel sits above the edge it returns.
 */
#include "platform/ui/AlertPainter.h"

#include <algorithm>
#include <numbers>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/ViewPainter.h"

namespace ui {

namespace {

// Layout sizes in points: a fixed-width alert panel and its button rows, and the taller sheet
// buttons inset from the screen edges.
constexpr double kAlertWidth = 270;
constexpr double kAlertButtonHeight = 44;
constexpr double kSheetButtonHeight = 57;
constexpr double kSheetMargin = 8;
constexpr double kPadding = 16;

// A tile is 60 wide and spaced every 76, leaving 16 between tiles. A row holds 14 of inset, the 60
// tile, a 5 gap and a 28 title, which is 107, within the 112 row height.
constexpr double kTileSize = 60;
constexpr double kTileStep = 76;
constexpr double kTileInset = 14;
constexpr double kTileRowHeight = 112;

const graphics::Color kPanel = graphics::Color::white(0.97);
const graphics::Color kLine = graphics::Color::white(0.8);
const graphics::Color kBlue = graphics::Color::rgb(0, 122.0 / 255.0, 1);

// Four quarter arcs, one per corner in turn; the joins between them form the straight edges. The
// path is filled with the current fill colour, so callers set the colour first.
void roundedRect(graphics::BitmapContext& context, const graphics::Rect& r, double radius) {
    context.beginPath();
    context.addArc(r.origin.x + radius, r.origin.y + radius, radius, std::numbers::pi,
                   1.5 * std::numbers::pi, false);
    context.addArc(r.maxX() - radius, r.origin.y + radius, radius, 1.5 * std::numbers::pi,
                   2 * std::numbers::pi, false);
    context.addArc(r.maxX() - radius, r.maxY() - radius, radius, 0, 0.5 * std::numbers::pi, false);
    context.addArc(r.origin.x + radius, r.maxY() - radius, radius, 0.5 * std::numbers::pi,
                   std::numbers::pi, false);
    context.closePath();
    context.fillPath();
}

// Cancel buttons are bold and destructive ones red, all others blue; long titles are truncated in
// the middle.
TextStyle buttonStyle(const AlertPainter::Button& button, double size) {
    TextStyle style;
    style.font = button.role == AlertPainter::ButtonRole::cancel ? Font::boldSystemFontOfSize(size)
                                                                 : Font::systemFontOfSize(size);
    style.color = button.role == AlertPainter::ButtonRole::destructive
                      ? graphics::Color::rgb(1, 59.0 / 255.0, 48.0 / 255.0)
                      : kBlue;
    style.alignment = TextAlignment::center;
    style.lineBreakMode = LineBreakMode::truncateMiddle;
    return style;
}

// The title and message block of a panel `width` wide; answers its height
// (drawn only when `context` is given).
double drawHeader(graphics::BitmapContext* context, const AlertPainter::Content& content, double x,
                  double y, double width, bool sheet) {
    TextStyle title;
    title.font = sheet ? Font::systemFontOfSize(13) : Font::boldSystemFontOfSize(17);
    title.color = sheet ? graphics::Color::grayColor() : graphics::Color::blackColor();
    title.alignment = TextAlignment::center;
    // A `maxLines` of 0 lets the title and message wrap to as many lines as needed.
    title.maxLines = 0;
    title.centerVertically = false;
    TextStyle message = title;
    message.font = Font::systemFontOfSize(13);
    // Text wraps inside the panel less 16 of padding on each side.
    double inner = width - 2 * kPadding;
    double height = 0;
    // Title first, then message; an empty one takes no space.
    for (const auto& [text, style] :
         {std::pair{content.title, title}, {content.message, message}}) {
        if (text.empty()) {
            continue;
        }
        auto lines = TextPainter::lines(text, style, inner, 0);
        double h = style.font.lineHeight() * static_cast<double>(lines.size());
        if (context) {
            TextPainter::draw(*context, text, {x + kPadding, y + kPadding + height, inner, h},
                              style);
        }
        // Each block adds a 4-point gap below it; the last gap is removed in the returned height.
        height += h + 4;
    }
    // Adds padding above and below, minus the last gap. One 20-high title line gives 24, then 24 +
    // 32 − 4 = 52. With no title and no message the height is 0, with no padding.
    return height > 0 ? height + 2 * kPadding - 4 : 0;
}

void drawAlert(graphics::BitmapContext& context, const graphics::Rect& screen,
               const AlertPainter::Content& content) {
    const auto& buttons = content.buttons;
    // Exactly two buttons share one row in halves; any other count stacks, for example three make
    // 132 of rows under the header.
    const bool sideBySide = buttons.size() == 2;
    // Measured without drawing, so the box can be centred before anything is painted.
    double header = drawHeader(nullptr, content, 0, 0, kAlertWidth, false);
    double rows = sideBySide ? 1 : static_cast<double>(buttons.size());
    double height = header + rows * kAlertButtonHeight;
    graphics::Rect box{screen.midX() - kAlertWidth / 2, screen.midY() - height / 2, kAlertWidth,
                       height};
    context.setFillColor(kPanel);
    roundedRect(context, box, 13);
    drawHeader(&context, content, box.origin.x, box.origin.y, kAlertWidth, false);
    double y = box.origin.y + header;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        graphics::Rect slot{box.origin.x, y, kAlertWidth, kAlertButtonHeight};
        if (sideBySide) {
            slot = {box.origin.x + static_cast<double>(i) * kAlertWidth / 2, y, kAlertWidth / 2,
                    kAlertButtonHeight};
        } else {
            // Only the stacked layout moves down; side-by-side slots all stay on the header's
            // bottom edge.
            y += kAlertButtonHeight;
        }
        context.setFillColor(kLine);
        // A hairline along each slot's top separates it from what is above; the second of a
        // side-by-side pair also gets a vertical divider.
        context.fillRect({slot.origin.x, slot.origin.y, slot.size.width, 0.5});
        if (sideBySide && i == 1) {
            context.fillRect({slot.origin.x, slot.origin.y, 0.5, slot.size.height});
        }
        TextPainter::draw(context, buttons[i].title, slot.insetBy(4, 0),
                          buttonStyle(buttons[i], 17));
    }
}

// The cancel buttons of a sheet in their own box along the bottom of
// `screen`; answers where the panel above them ends.
double drawCancelButtons(graphics::BitmapContext& context, const graphics::Rect& screen,
                         const std::vector<AlertPainter::Button>& cancel) {
    // Example: on an 800-high screen, one cancel button fills 735 to 792, and 727 is returned for
    // the panel above.
    const double width = screen.size.width - 2 * kSheetMargin;
    const double x = screen.origin.x + kSheetMargin;
    double bottom = screen.maxY() - kSheetMargin;
    // With no cancel buttons, the panel above rests directly on the bottom margin.
    if (cancel.empty()) {
        return bottom;
    }
    const double height = kSheetButtonHeight * static_cast<double>(cancel.size());
    graphics::Rect box{x, bottom - height, width, height};
    context.setFillColor(graphics::Color::whiteColor());
    roundedRect(context, box, 13);
    for (std::size_t i = 0; i < cancel.size(); ++i) {
        TextPainter::draw(context, cancel[i].title,
                          {x, box.origin.y + kSheetButtonHeight * static_cast<double>(i), width,
                           kSheetButtonHeight},
                          buttonStyle(cancel[i], 20));
    }
    return box.origin.y - kSheetMargin;
}

// The first character of UTF-8 `text`.
std::string firstCharacter(const std::string& text) {
    // Requires non-empty text; callers pass only non-empty titles. The lead byte picks the length:
    // below 0xC0 it is 1, below 0xE0 it is 2, below 0xF0 it is 3, and otherwise 4. `substr` stops
    // at the end of shorter text.
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text.substr(0, length);
}

// One row of share-sheet tiles from `y` in a panel starting at `x`: a
// rounded square with the activity's image (or its title's initial) and
// the title under it. Tiles past the panel's width are cut off.
void drawTileRow(graphics::BitmapContext& context, const std::vector<AlertPainter::Tile>& tiles,
                 double x, double y) {
    TextStyle title;
    title.font = Font::systemFontOfSize(11);
    title.color = graphics::Color::white(0.2);
    title.alignment = TextAlignment::center;
    title.maxLines = 2;
    title.centerVertically = false;
    TextStyle initial;
    initial.font = Font::boldSystemFontOfSize(26);
    initial.color = kBlue;
    initial.alignment = TextAlignment::center;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Tile i starts at x + 14 + 76·i, so the third tile sits at x + 166.
        const graphics::Rect tile{x + kTileInset + kTileStep * static_cast<double>(i),
                                  y + kTileInset, kTileSize, kTileSize};
        // A grey square with a white one inset by half a point leaves a hairline border.
        context.setFillColor(kLine);
        roundedRect(context, tile, 14);
        context.setFillColor(graphics::Color::whiteColor());
        roundedRect(context, tile.insetBy(0.5, 0.5), 13.5);
        // An image is fitted, keeping its aspect, into the 36-point square left after a 12-point
        // inset.
        if (const auto& image = tiles[i].image) {
            ViewPainter::drawImage(context, *image,
                                   ViewPainter::imageRect(ContentMode::scaleAspectFit,
                                                          image->size(), tile.insetBy(12, 12)),
                                   1, kBlue);
        } else if (!tiles[i].title.empty()) {
            TextPainter::draw(context, firstCharacter(tiles[i].title), tile, initial);
        }
        // The title box overhangs the tile by 8 on each side and is 28 high, enough for two
        // 11-point lines.
        TextPainter::draw(context, tiles[i].title,
                          {tile.origin.x - 8, tile.maxY() + 5, kTileSize + 16, 28}, title);
    }
}

void drawSheet(graphics::BitmapContext& context, const graphics::Rect& screen,
               const AlertPainter::Content& content) {
    // Cancel-role buttons go to the bottom box in their original order; all others join the upper
    // panel.
    std::vector<AlertPainter::Button> group;
    std::vector<AlertPainter::Button> cancel;
    for (const auto& button : content.buttons) {
        (button.role == AlertPainter::ButtonRole::cancel ? cancel : group).push_back(button);
    }
    const double width = screen.size.width - 2 * kSheetMargin;
    const double x = screen.origin.x + kSheetMargin;
    double header = drawHeader(nullptr, content, 0, 0, width, true);
    double groupHeight = header + kSheetButtonHeight * static_cast<double>(group.size());
    // The cancel box is drawn first, because the panel's position depends on where that box ends.
    double bottom = drawCancelButtons(context, screen, cancel);
    // With no header and no other buttons, only the cancel box appears.
    if (groupHeight <= 0) {
        return;
    }
    graphics::Rect box{x, bottom - groupHeight, width, groupHeight};
    context.setFillColor(kPanel);
    roundedRect(context, box, 13);
    drawHeader(&context, content, x, box.origin.y, width, true);
    double y = box.origin.y + header;
    for (const auto& button : group) {
        // No separator above the first button when there is no header over it.
        if (y > box.origin.y) {
            context.setFillColor(kLine);
            context.fillRect({x, y, width, 0.5});
        }
        TextPainter::draw(context, button.title, {x + 4, y, width - 8, kSheetButtonHeight},
                          buttonStyle(button, 20));
        y += kSheetButtonHeight;
    }
}

}  // namespace

// Only an `ActionSheet` has a destructive index; a button at both the cancel and the destructive
// index counts as cancel.
AlertPainter::Content AlertPainter::contentOf(const Alert& alert) {
    Content content{alert.title(), alert.message(), {}, false};
    int destructive = -1;
    if (auto sheet = dynamic_cast<const ActionSheet*>(&alert)) {
        content.sheet = true;
        destructive = sheet->destructiveButtonIndex();
    }
    for (int i = 0; i < alert.numberOfButtons(); ++i) {
        ButtonRole role = i == alert.cancelButtonIndex() ? ButtonRole::cancel
                          : i == destructive             ? ButtonRole::destructive
                                                         : ButtonRole::normal;
        content.buttons.push_back({alert.buttonTitleAtIndex(i), role});
    }
    return content;
}

// It is a sheet only for the action-sheet style; roles come from each action's style, in action
// order.
AlertPainter::Content AlertPainter::contentOf(const AlertController& controller) {
    Content content{controller.title(),
                    controller.message(),
                    {},
                    controller.preferredStyle() == AlertControllerStyle::actionSheet};
    for (const auto& action : controller.actions()) {
        ButtonRole role = action->style() == AlertActionStyle::cancel ? ButtonRole::cancel
                          : action->style() == AlertActionStyle::destructive
                              ? ButtonRole::destructive
                              : ButtonRole::normal;
        content.buttons.push_back({action->title(), role});
    }
    return content;
}

// Tiles keep the order of `offeredActivities` and carry each activity's title, image and row.
std::vector<AlertPainter::Tile> AlertPainter::tilesOf(const ActivityViewController& sheet) {
    std::vector<Tile> tiles;
    for (const auto& activity : sheet.offeredActivities()) {
        tiles.push_back({activity.title, activity.image, activity.share});
    }
    return tiles;
}

void AlertPainter::drawShareSheet(graphics::BitmapContext& context, const graphics::Rect& screen,
                                  const std::vector<Tile>& tiles, const std::string& cancel) {
    // Dims the whole screen with 40 percent black before drawing the sheet.
    context.setFillColor(graphics::Color::white(0, 0.4));
    context.fillRect(screen);
    // The single Cancel box is always drawn; the tile panel rests above the edge it returns.
    const double bottom = drawCancelButtons(context, screen, {{cancel, ButtonRole::cancel}});
    std::vector<Tile> share;
    std::vector<Tile> actions;
    for (const auto& tile : tiles) {
        (tile.share ? share : actions).push_back(tile);
    }
    // Empty rows are dropped, so one kind of activity gives a single row; with none at all, only
    // Cancel shows.
    std::vector<const std::vector<Tile>*> rows;
    for (const auto* row : {&share, &actions}) {
        if (!row->empty()) {
            rows.push_back(row);
        }
    }
    if (rows.empty()) {
        return;
    }
    const double height = kTileRowHeight * static_cast<double>(rows.size());
    const graphics::Rect panel{screen.origin.x + kSheetMargin, bottom - height,
                               screen.size.width - 2 * kSheetMargin, height};
    context.setFillColor(kPanel);
    roundedRect(context, panel, 13);
    context.saveGState();
    // Clips to the panel so tiles past its width are cut off; save and restore keep the clip from
    // affecting later drawing.
    context.clipToRect(panel);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double y = panel.origin.y + kTileRowHeight * static_cast<double>(i);
        if (i > 0) {
            context.setFillColor(kLine);
            // The separator between rows starts one tile inset in from the left and runs to the
            // panel's right edge.
            context.fillRect({panel.origin.x + kTileInset, y, panel.size.width - kTileInset, 0.5});
        }
        drawTileRow(context, *rows[i], panel.origin.x, y);
    }
    context.restoreGState();
}

void AlertPainter::draw(graphics::BitmapContext& context, const graphics::Rect& screen,
                        const Content& content) {
    // The same dimming as the share sheet; the `sheet` flag then chooses the bottom layout or the
    // centred one.
    context.setFillColor(graphics::Color::white(0, 0.4));
    context.fillRect(screen);
    if (content.sheet) {
        drawSheet(context, screen, content);
    } else {
        drawAlert(context, screen, content);
    }
}

}  // namespace ui
