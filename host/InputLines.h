#pragma once

// The lines a person types on a file descriptor (standard input), read as
// they arrive and never waited for: the host asks whether a line is there
// between turns of the application's run loop, so the application goes on
// while the user reads the screen and types.

#include <deque>
#include <optional>
#include <string>

class InputLines {
  public:
    explicit InputLines(int fd) : fd_(fd) {}

    // Reads what has arrived, without waiting; answers whether a whole line
    // (or the end of the input) is there to take.
    bool ready();
    // The next whole line without its line break; at the end of the input
    // the unfinished last line, then nullopt. Never waits: nullopt too while
    // nothing is ready.
    std::optional<std::string> take();
    bool ended() const { return ended_ && lines_.empty() && partial_.empty(); }

  private:
    int fd_;
    std::deque<std::string> lines_;
    std::string partial_;
    bool ended_ = false;
};
