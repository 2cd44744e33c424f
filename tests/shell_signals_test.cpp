#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include "app/termination_signals.h"

namespace zendrov {
namespace {

struct SignalCase {
    const char* name;
    int signal;
    friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class TerminationSignal : public testing::TestWithParam<SignalCase> {
  protected:
    void TearDown() override {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
    }
};

// The process lives on after the signal, so that the loop can end and shutdown can run.
TEST_P(TerminationSignal, IsNotedInsteadOfEndingTheProcess) {
    catchTerminationSignals();
    EXPECT_FALSE(terminationRequested());
    ASSERT_EQ(std::raise(GetParam().signal), 0);
    EXPECT_TRUE(terminationRequested());
}

// A request from before the signals were caught (an earlier run in the same process) is gone.
TEST_P(TerminationSignal, CatchingAgainForgetsAnEarlierRequest) {
    catchTerminationSignals();
    ASSERT_EQ(std::raise(GetParam().signal), 0);
    catchTerminationSignals();
    EXPECT_FALSE(terminationRequested());
}

INSTANTIATE_TEST_SUITE_P(Table, TerminationSignal,
                         testing::Values(SignalCase{"Sigterm", SIGTERM},
                                         SignalCase{"Sigint", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zendrov
