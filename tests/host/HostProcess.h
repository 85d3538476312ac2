#pragma once

// The `barcodes` program run as a person runs it: lines written to its
// standard input as they would be typed, its output (both streams) read as
// it comes, on the test's application home.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

class HostProcess {
  public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Starts the program with `arguments` (none: the interactive host) and
    // these variables added to the environment.
    HostProcess(const std::vector<std::string>& arguments, const Environment& environment);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool isRunning() const { return pid_ > 0; }
    // Types one line.
    void send(const std::string& line);
    // Reads until the output after the last text waited for holds `text`,
    // for `seconds` of real time at most; answers whether it came.
    bool waitFor(const std::string& text, double seconds = 30);
    // Everything printed so far.
    const std::string& output() const { return output_; }
    // Ends its input and waits for it to end; answers its exit status (-1
    // when it did not end by itself within `seconds`).
    int finish(double seconds = 30);

  private:
    // Reads what is there, waiting at most `seconds` for something; false at
    // the end of the output.
    bool readSome(double seconds);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_fd_ = -1;
    std::string output_;
    std::size_t seen_ = 0;
};
