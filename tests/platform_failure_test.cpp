/*
 * Tests PlatformFailureGuard through Qt's message handler chain. While a guard lives, Qt messages
 * are held back; they reach the previously installed handler in their original order once the
 * guard ends, whether by end() or by leaving scope. A qFatal under the guard ends the process with
 * exit code zero and one line on stderr.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <vector>

#include "app/window/platform_failure.h"

namespace zendrov {
namespace {

// Global because a QtMessageHandler is a plain function pointer with no room for per-test state;
// SetUp empties it before each test.
std::vector<QString> passedOn;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    passedOn.push_back(text);
}

class QtMessages : public testing::Test {
  protected:
    void SetUp() override {
        passedOn.clear();
        // Installed before any guard is made, so the guard's passed-on messages land in passedOn;
        // the returned old handler is restored in TearDown.
        previous_ = qInstallMessageHandler(recordMessage);
    }
    void TearDown() override { qInstallMessageHandler(previous_); }

  private:
    QtMessageHandler previous_ = nullptr;
};

TEST_F(QtMessages, AreHeldWhileTheGuardLivesAndPassedOnInOrderWhenItEnds) {
    PlatformFailureGuard guard;
    qWarning("eins");
    qCritical("zwei");
    EXPECT_TRUE(passedOn.empty());
    guard.end();
    EXPECT_EQ(passedOn, (std::vector<QString>{QStringLiteral("eins"), QStringLiteral("zwei")}));
    qWarning("drei");
    EXPECT_EQ(passedOn.size(), 3u) << "after the guard, messages go straight on";
}

TEST_F(QtMessages, AreAlsoPassedOnWhenTheGuardEndsByLeavingItsScope) {
    {
        PlatformFailureGuard guard;
        qWarning("eins");
    }
    EXPECT_EQ(passedOn, std::vector<QString>{QStringLiteral("eins")});
}

TEST(PlatformFailureGuardDeathTest, TurnsQtsFatalEndIntoOneLineAndExitCodeZero) {
    // The death test runs in a child process. The anchored pattern allows exactly one line on
    // stderr, so the held-back warning must be dropped rather than printed.
    EXPECT_EXIT(
        {
            PlatformFailureGuard guard;
            qWarning("held back, never shown");
            qFatal(
                "This application failed to start because no Qt platform plugin could be "
                "initialized.");
        },
        testing::ExitedWithCode(0),
        "^zendrov: kein Fenstersystem lässt sich öffnen \\([^\n]*\\)\n$");
}

}  // namespace
}  // namespace zendrov
