#pragma once

// Media queries as a page's style sheets write them ("screen and
// (max-width: 600px), print"), decided for the view a page is shown in: a
// screen of the view's width and height. Media types all and screen match;
// features are width, height and their device- forms with min-/max-
// prefixes, orientation and aspect-ratio; "not" and "only" lead a query,
// "and" joins its parts, commas list alternatives. What is not understood
// does not match.

#include <string_view>

#include "platform/graphics/Geometry.h"

namespace web {

class MediaQuery {
  public:
    // Whether the comma-separated query list matches a screen of `viewport`;
    // an empty list matches.
    static bool matches(std::string_view list, graphics::Size viewport);
};

}  // namespace web
