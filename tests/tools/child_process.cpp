/*
 * Runs a program with its output and errors in one pipe and collects text and exit status while
 * the caller waits. The constructor forks and keeps the reading end; output, waitForOutput and
 * wait all read it through drain, which appends to m_output. Reading while waiting matters, since
 * a child that fills the pipe would block and never end. Once wait has reaped the child, its
 * status is kept and terminate does nothing more.
 */
#include "tests/tools/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tools_test {
namespace {

using Clock = std::chrono::steady_clock;

int statusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    // As a shell reports it: SIGTERM (15) gives 143, SIGKILL (9) gives 137.
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::optional<std::string>>& environment) {
    int pipeEnds[2];
    // On failure m_pid stays -1 and started() is false. Close-on-exec keeps the pipe's own ends
    // out of the new program; the copies made by dup2 stay open.
    if (argv.empty() || pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    // Everything the child needs is made before the fork: between fork and exec only
    // async-signal-safe calls are allowed.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : environment) {
        if (value) variables[name] = *value;
        else variables.erase(name);
    }
    std::vector<std::string> envText;
    for (const auto& [name, value] : variables) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken only once envText is complete, as growing the vector could move the
    // strings.
    for (std::string& entry : envText) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> command = argv;
#if defined(TEST_PROGRAM_EMULATOR)
    // A cross build's programs are of another processor: this machine starts them through the
    // emulator that ctest runs the tests with (qemu-user), which cannot start them by itself.
    if (command[0].rfind(std::string(BINARY_DIR) + "/", 0) == 0) {
        std::vector<std::string> emulator;
        std::istringstream words(TEST_PROGRAM_EMULATOR);
        for (std::string word; words >> word;) emulator.push_back(word);
        command.insert(command.begin(), emulator.begin(), emulator.end());
    }
#endif
    std::vector<char*> args;
    for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const std::string failed = "cannot start " + argv[0] + "\n";

    m_pid = fork();
    if (m_pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        // Its own process group, so that ending it ends what it started (a shell script's children).
        setpgid(0, 0);
        // The lookup uses this process's PATH; a PATH among the changes reaches only the child.
        // When the start fails, the child still counts as started and ends with 127.
        execvpe(args[0], args.data(), envp.data());
        if (write(STDERR_FILENO, failed.data(), failed.size()) < 0) {
        }
        _exit(127);
    }
    // With the write end still open here, reading would never meet the end of the output.
    close(pipeEnds[1]);
    if (m_pid < 0) {
        close(pipeEnds[0]);
        return;
    }
    m_out = pipeEnds[0];
}

ChildProcess::~ChildProcess() {
    terminate();
    if (m_out >= 0) close(m_out);
}

void ChildProcess::drain(int timeoutMillis) {
    if (m_out < 0) return;
    pollfd fd{m_out, POLLIN, 0};
    while (poll(&fd, 1, timeoutMillis) > 0) {
        char buffer[4096];
        const ssize_t n = read(m_out, buffer, sizeof buffer);
        if (n <= 0) {
            close(m_out);
            m_out = -1;
            return;
        }
        m_output.append(buffer, std::size_t(n));
        // Only the first poll waits; after that, just what is already there is read.
        timeoutMillis = 0;
    }
}

const std::string& ChildProcess::output() {
    drain(0);
    return m_output;
}

bool ChildProcess::waitForOutput(const std::string& text, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        drain(50);
        if (m_output.find(text) != std::string::npos) return true;
        // Gives up early only when the pipe is closed and the child has ended.
        if (Clock::now() >= end || (m_out < 0 && wait(0.0))) return m_output.find(text) != std::string::npos;
    }
}

std::optional<Finished> ChildProcess::wait(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!m_status && m_pid > 0) {
        int raw = 0;
        // A child can be reaped only once, so the status is stored for later calls. With 0 seconds
        // this looks once and returns.
        const pid_t done = waitpid(m_pid, &raw, WNOHANG);
        if (done == m_pid) {
            m_status = statusOf(raw);
            break;
        }
        drain(20);
        if (Clock::now() >= end) return std::nullopt;
    }
    drain(0);
    while (m_out >= 0) drain(100);  // what it wrote last
    return Finished{m_status.value_or(-1), m_output};
}

void ChildProcess::terminate() {
    if (m_pid <= 0 || m_status) return;
    // The negative number addresses the whole process group that the child made for itself.
    kill(-m_pid, SIGTERM);
    if (!wait(3.0)) {
        kill(-m_pid, SIGKILL);
        wait(5.0);
    }
}

Finished run(const std::vector<std::string>& argv, const std::map<std::string, std::optional<std::string>>& environment,
             double seconds) {
    ChildProcess child(argv, environment);
    if (!child.started()) return {};
    if (auto finished = child.wait(seconds)) return *finished;
    child.terminate();
    // Reports -1 instead of the signal's 143 or 137, so a timeout differs from a child ended by a
    // signal.
    return {-1, child.output()};
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

TemporaryFolder::TemporaryFolder() {
    // mkdtemp writes the chosen name over the X's, hence a writable array. If it fails, m_path
    // stays empty and the destructor removes nothing.
    char pattern[] = "/tmp/tools_test_XXXXXX";
    if (mkdtemp(pattern)) m_path = std::string(pattern) + "/";
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace tools_test
