// replay --script FILE [--out DIR] [--size WxH] [--data DIR] [--assets DIR]
// replay --monkey SECONDS [--seed N] [--job J] [--out DIR] [--size WxH] [--data DIR] [--assets DIR]
//
// Plays the game headless from a script (see script.h for its lines), or plays it at random
// (see monkey.h). The window is 1024 x 768 unless --size says otherwise; the writable folder is
// --data, or a fresh temporary folder (removed at the end) so that a run starts as a first
// start; the assets are the placeholder pack unless --assets names a real asset folder; files
// go into --out (default out/), with host.log and audio.log at the end.
//
// Prints one line per host call, log line and failed expectation, each beginning with the frame
// number. Exit status: 0 when every line ran and every expectation held (the monkey: when
// nothing broke), 1 otherwise, 2 for a script or a command line it cannot read.

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "shell/job_table.h"
#include "tools/replay/monkey.h"
#include "tools/replay/runner.h"
#include "tools/replay/script.h"
#include "tools/replay/session.h"

#ifndef PLACEHOLDER_DIR
#error "PLACEHOLDER_DIR must be set by the build"
#endif

namespace {

constexpr int kUsageStatus = 2;

int usage(const std::string& problem) {
    std::cerr << "replay: " << problem << "\n"
              << "usage: replay --script FILE [--out DIR] [--size WxH] [--data DIR] [--assets DIR]\n"
              << "       replay --monkey SECONDS [--seed N] [--job J] [--out DIR] [--size WxH] [--data DIR] [--assets DIR]\n";
    return kUsageStatus;
}

std::string withSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::optional<engine::Size> readSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto w = replay::readInteger(text.substr(0, x));
    const auto h = replay::readInteger(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) return std::nullopt;
    return engine::Size(float(*w), float(*h));
}

// A crash says so on stderr before the process dies of its signal (a non-zero status).
void onCrash(int signal) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "replay: crashed (signal %d)\n", signal);
    if (n > 0 && write(STDERR_FILENO, text, std::size_t(n)) < 0) {
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

int main(int argc, char** argv) {
    std::string scriptPath, out = "out", data, assets = PLACEHOLDER_DIR, size = "1024x768";
    std::optional<double> monkeySeconds;
    std::uint64_t seed = 1;
    int job = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return usage("option " + option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--script") scriptPath = value;
        else if (option == "--out") out = value;
        else if (option == "--size") size = value;
        else if (option == "--data") data = value;
        else if (option == "--assets") assets = value;
        else if (option == "--monkey") {
            const auto seconds = replay::readFloat(value);
            // At most about four months of game time, so that the frame count stays exact.
            if (!seconds || !(*seconds >= 0.0f && *seconds <= 1e7f)) return usage("--monkey needs SECONDS from 0 to 1e7");
            monkeySeconds = double(*seconds);
        } else if (option == "--seed") {
            const auto n = replay::readInteger(value);
            if (!n || *n < 0) return usage("--seed needs a whole number >= 0");
            seed = std::uint64_t(*n);
        } else if (option == "--job") {
            const auto n = replay::readInteger(value);
            if (!n || *n < 1 || *n > job_table::kJobCount) return usage("--job needs a job number from 1 to 16");
            job = int(*n);
        } else {
            return usage("unknown option " + option);
        }
    }
    if (scriptPath.empty() == !monkeySeconds) return usage("give either --script FILE or --monkey SECONDS");
    if (job != 0 && !monkeySeconds) return usage("--job plays the monkey inside a job: give --monkey SECONDS too");
    const auto window = readSize(size);
    if (!window) return usage("--size needs WxH, for example 1024x768 or 768x1024");
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) return usage("the asset folder " + assets + " does not exist");

    std::vector<replay::Command> commands;
    if (!monkeySeconds) {
        std::ifstream file(scriptPath, std::ios::binary);
        if (!file) {
            std::cerr << scriptPath << ": cannot read the script\n";
            return kUsageStatus;
        }
        std::stringstream text;
        text << file.rdbuf();
        replay::ParsedScript parsed = replay::parseScript(text.str());
        if (parsed.error) {
            std::cerr << scriptPath << ":" << parsed.error->line << ": " << parsed.error->reason << "\n    "
                      << parsed.error->source << "\n";
            return kUsageStatus;
        }
        commands = std::move(parsed.commands);
    }

    std::string temporary;
    if (data.empty()) {
        char folder[] = "/tmp/replay_data_XXXXXX";
        if (!mkdtemp(folder)) {
            std::cerr << "replay: cannot make a temporary writable folder\n";
            return 1;
        }
        data = temporary = folder;
    }
    std::filesystem::create_directories(data, ec);
    std::filesystem::create_directories(out, ec);
    if (!std::filesystem::is_directory(out, ec)) {
        std::cerr << "replay: cannot make the output folder " << out << "\n";
        return 1;
    }

    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, onCrash);

    int status = 0;
    {
        replay::Session session({*window, withSeparator(assets), withSeparator(data), withSeparator(out)}, std::cout);
        session.launch();
        status = monkeySeconds ? replay::runMonkey(session, *monkeySeconds, seed, job) : replay::runScript(session, commands);
        session.shutdown();
        if (!session.writeLogs()) {
            std::cerr << "replay: cannot write the logs into " << out << "\n";
            status = 1;
        }
    }
    if (!temporary.empty()) std::filesystem::remove_all(temporary, ec);
    return status;
}
