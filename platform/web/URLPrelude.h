#pragma once

// URL and URLSearchParams for a page's scripts, written in JavaScript and run
// in each frame's context after the DOM prelude: URLs parsed against a base
// as browsers parse them (special schemes with their default ports, dot
// segments, percent-encoding), their parts read and set, and a URL's query
// as search parameters kept in step with it.

#include <string_view>

namespace web {

std::string_view urlPrelude();

}  // namespace web
