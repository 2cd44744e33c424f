#pragma once

// A shell started up for real on the offscreen platform, in a fresh directory of its own, with
// scripted random draws and the failure box replaced by a list of its messages.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell.h"
#include "shell_qt_application.h"

namespace zendrov {

class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(int32_t value) : value_(value) {}
    int32_t randomInt(int32_t n) override {
        bounds.push_back(n);
        return value_;
    }
    std::vector<int32_t> bounds;

  private:
    int32_t value_;
};

class ShellFixture : public testing::Test {
  protected:
    void SetUp() override {
        shellTestApplication();
        char pattern[] = "/tmp/zendrov-shell-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        settingsPath_ = dir_ / kSettingsFileName;
    }

    void TearDown() override {
        shell_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Makes the shell; `randomDraw` is what every random draw returns.
    Shell& makeShell(int32_t randomDraw = 0) {
        ShellPlatform platform;
        auto random = std::make_unique<ScriptedRandom>(randomDraw);
        random_ = random.get();
        platform.random = std::move(random);
        platform.settingsPath = settingsPath_.string();
        platform.showFailure = [this](const QString& message) {
            failures_.push_back(message.toStdString());
        };
        shell_ = std::make_unique<Shell>(std::move(platform));
        return *shell_;
    }

    Shell& startedShell(int32_t randomDraw = 0) {
        Shell& shell = makeShell(randomDraw);
        EXPECT_TRUE(startUp(shell));
        return shell;
    }

    std::filesystem::path dir_;
    std::filesystem::path settingsPath_;
    std::unique_ptr<Shell> shell_;
    ScriptedRandom* random_ = nullptr;
    std::vector<std::string> failures_;
};

}  // namespace zendrov
