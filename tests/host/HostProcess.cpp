/*
 * Spawns the program named by BARCODES_BINARY with its standard input on one pipe and both output
 * streams on another, in the test's own environment with the given variables replacing any of the
 * same name. send writes lines to that input, waitFor reads output into a buffer until a text
 * shows up after the last match, and finish closes the input, reaps the child and drains the rest
 * of its output. The destructor calls finish and kills the child if it has not ended within ten
 * seconds.
 */
#include "tests/host/HostProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

extern char** environ;

HostProcess::HostProcess(const std::vector<std::string>& arguments,
                         const Environment& environment) {
    int in[2];
    int out[2];
    // O_CLOEXEC keeps the pipe ends out of the child except where dup2 places them on its standard
    // descriptors.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        bool replaced = false;
        // Matching the name plus '=' keeps HOMEX from being dropped when HOME is overridden.
        for (const auto& [name, value] : environment)
            replaced = replaced || entry.starts_with(name + "=");
        if (!replaced)
            variables.push_back(entry);
    }
    for (const auto& [name, value] : environment)
        variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    std::vector<std::string> words{BARCODES_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, words[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // With the child's ends closed just above, a read sees end of file once no process holds the
    // write end any more.
    input_ = in[1];
    output_fd_ = out[0];
}

HostProcess::~HostProcess() {
    if (pid_ > 0 && finish(10) == -1) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0)
        ::close(input_);
    if (output_fd_ >= 0)
        ::close(output_fd_);
}

void HostProcess::send(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t written = 0;
    while (input_ >= 0 && written < text.size()) {
        const ssize_t count = ::write(input_, text.data() + written, text.size() - written);
        // A failed or zero-length write stops sending, and the rest of the line is dropped.
        if (count <= 0)
            return;
        written += static_cast<std::size_t>(count);
    }
}

bool HostProcess::readSome(double seconds) {
    pollfd ready{output_fd_, POLLIN, 0};
    // A timeout answers true: nothing has arrived yet, which is not the end of the output.
    if (::poll(&ready, 1, static_cast<int>(seconds * 1000)) <= 0)
        return true;
    char buffer[4096];
    const ssize_t count = ::read(output_fd_, buffer, sizeof buffer);
    if (count <= 0)
        return false;
    output_.append(buffer, static_cast<std::size_t>(count));
    return true;
}

bool HostProcess::waitFor(const std::string& text, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Searching from seen_ makes each wait match only output that came after the previous
        // match.
        if (const auto at = output_.find(text, seen_); at != std::string::npos) {
            seen_ = at + text.size();
            return true;
        }
        const double left =
            std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        if (output_fd_ < 0 || left <= 0 || !readSome(std::min(left, 0.1)))
            return false;
    }
}

int HostProcess::finish(double seconds) {
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid_ > 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // Reads to end of file so that output printed just before exit is kept.
            while (readSome(0.1)) {
            }
            // A child ended by a signal also answers -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > end)
            return -1;
        // Keep its output flowing, so it never blocks writing.
        readSome(0.05);
    }
    return -1;
}
