/*
 * Checks that RunChild starts a program with only the environment it is given, captures its
 * standard output, and reports whether it exited, timed out or never started, without waiting on
 * it past its timeout.
 */
#include "base/ChildProcess.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

using namespace std::chrono_literals;

TEST(ChildProcess, RunsTheProgramWithItsOwnEnvironmentAndReportsHowItEnded) {
    ChildRun run;
    run.argv = {"/bin/sh", "-c", "echo \"$GREETING $HOME\"; echo lost >&2; exit 3"};
    run.environment = std::vector<std::string>{"GREETING=hello"};
    run.captureOutput = true;
    const ChildResult result = RunChild(run);
    EXPECT_EQ(result.end, ChildEnd::Exited);
    EXPECT_EQ(result.exitCode, 3);
    // HOME is not in the given environment, so it expands to nothing, and the line sent to
    // standard error does not reach the captured output.
    EXPECT_EQ(result.output, "hello \n");

    run.argv = {"kardwerk-no-such-program"};
    EXPECT_EQ(RunChild(run).end, ChildEnd::NotStarted);
}

TEST(ChildProcess, IsNotWaitedOnPastItsTimeout) {
    const auto started = std::chrono::steady_clock::now();
    ChildRun hangs;
    hangs.argv = {"sleep", "30"};
    hangs.timeout = 200ms;
    EXPECT_EQ(RunChild(hangs).end, ChildEnd::TimedOut);

    // The program ends, but what it left running holds its output open.
    ChildRun leaves;
    leaves.argv = {"/bin/sh", "-c", "sleep 30 & echo started"};
    leaves.timeout = 200ms;
    leaves.captureOutput = true;
    const ChildResult result = RunChild(leaves);
    // The run counts as exited, not timed out, even though the background sleep still holds the
    // output open.
    EXPECT_EQ(result.end, ChildEnd::Exited);
    EXPECT_EQ(result.output, "started\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

}  // namespace
}  // namespace kw
