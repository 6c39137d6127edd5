#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace kw::test {

struct CliRun {
    int status;
    std::string out;
};

// Runs a shell command line; standard error is dropped, standard output kept.
inline CliRun RunShell(const std::string& line) {
    const std::string command = "{ " + line + "; } 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    CliRun run{-1, {}};
    if (pipe == nullptr) {
        return run;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.out += buffer;
    }
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Runs kardwerk-cli with the arguments (already quoted for the shell).
inline CliRun RunCli(const std::string& args) {
    return RunShell(std::string(KARDWERK_CLI) + " " + args);
}

// A path quoted for the shell.
inline std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

}  // namespace kw::test
