#pragma once

// Text as the host prints it to a terminal: what a scanned code, a page or a
// typed line brings is shown, never obeyed. Control characters (C0, DEL, C1)
// other than the line break, the bidirectional controls (embeddings,
// overrides, isolates and marks) and bytes that are not UTF-8 become visible
// escapes, so no text recolours the terminal, sets its title or reorders
// what follows it on the line.

#include <string>
#include <string_view>

class TerminalText {
  public:
    // `text` with each such character as "\u001b" (the form JSON strings
    // take, so a JSON string stays one) and each stray byte as "\x9b".
    static std::string escape(std::string_view text);
};
