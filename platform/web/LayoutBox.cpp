/*
 * Supplies LayoutBox's accessors and its move. The optional decoration is made only on demand, and
 * the text style or the decoration answers for background and border, with empty defaults when
 * neither exists.
 */
#include "platform/web/LayoutBox.h"

namespace web {

BoxDecoration& LayoutBox::decorated() {
    if (!decoration) {
        decoration = std::make_unique<BoxDecoration>();
    }
    return *decoration;
}

const std::optional<graphics::Color>& LayoutBox::background() const {
    // A static empty optional lets background() return a reference even when the box has neither a
    // text style nor a decoration.
    static const std::optional<graphics::Color> none;
    // A text run's style wins over any decoration.
    if (textStyle) {
        return textStyle->background;
    }
    return decoration ? decoration->background : none;
}

std::array<double, 4> LayoutBox::border() const {
    return decoration ? decoration->border : std::array<double, 4>{0, 0, 0, 0};
}

void LayoutBox::offsetBy(double dx, double dy) {
    frame = frame.offsetBy(dx, dy);
    // The replaced image's content rect moves with the frame, and children move recursively, so
    // the whole subtree shifts by the same amount.
    if (decoration) {
        decoration->content = decoration->content.offsetBy(dx, dy);
    }
    for (auto& child : children) {
        child.offsetBy(dx, dy);
    }
}

}  // namespace web
