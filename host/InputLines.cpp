/*
 * Turns the bytes of a file descriptor into lines without ever blocking: ready() drains whatever
 * poll reports readable into a queue of lines, and take() hands them out, then the unterminated
 * tail once the input has ended.
 */
#include "host/InputLines.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

bool InputLines::ready() {
    while (lines_.empty() && !ended_) {
        pollfd input{fd_, POLLIN, 0};
        // A zero timeout makes poll only look, and a result of 0 (nothing yet) leaves the loop, so
        // the run loop is never held up.
        const int polled = ::poll(&input, 1, 0);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        char buffer[4096];
        const ssize_t count = ::read(fd_, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A read of zero bytes is the end of input; other failures end it too, so the loop cannot
        // spin.
        if (count <= 0) {
            ended_ = true;
            break;
        }
        for (ssize_t i = 0; i < count; ++i) {
            if (buffer[i] == '\n') {
                lines_.push_back(std::move(partial_));
                partial_.clear();
            } else {
                partial_ += buffer[i];
            }
        }
    }
    return !lines_.empty() || ended_;
}

std::optional<std::string> InputLines::take() {
    if (lines_.empty())
        ready();
    if (!lines_.empty()) {
        std::string line = std::move(lines_.front());
        lines_.pop_front();
        return line;
    }
    if (ended_ && !partial_.empty())
        return std::exchange(partial_, std::string());
    return std::nullopt;
}
