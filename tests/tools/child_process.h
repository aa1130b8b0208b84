#pragma once
// Programs run by the tools' tests as a user runs them: a child process with its own
// environment changes, its output (stdout and stderr together) collected, its exit status.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tools_test {

struct Finished {
    int status = -1;     // the exit status, or 128 + the signal that ended it
    std::string output;  // stdout and stderr, interleaved as written
};

class ChildProcess {
public:
    // Starts argv[0] (looked up on PATH) with the environment changes: a value sets the
    // variable, nothing removes it.
    ChildProcess(const std::vector<std::string>& argv,
                 const std::map<std::string, std::optional<std::string>>& environment = {});
    ~ChildProcess();  // ends the child (SIGTERM, then SIGKILL) if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // Reads what the child printed so far without waiting.
    const std::string& output();
    // Waits, reading its output, until the output holds the text or the seconds pass; true
    // when it appeared.
    bool waitForOutput(const std::string& text, double seconds);
    // Waits for the end; nothing when it still runs after the seconds (it keeps running).
    std::optional<Finished> wait(double seconds);
    void terminate();

private:
    void drain(int timeoutMillis);

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_output;
    std::optional<int> m_status;
};

// Runs the program to its end (at most the seconds; then it is killed and the status is -1).
Finished run(const std::vector<std::string>& argv,
             const std::map<std::string, std::optional<std::string>>& environment = {}, double seconds = 120.0);

// True when the program is on PATH.
bool onPath(const std::string& program);

// A fresh empty folder under /tmp (ends in '/'), removed with its contents by the destructor.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

}  // namespace tools_test
