// The environment every test program runs in: each case gets preferences, data and home folders of
// its own, fresh and empty, gone after it; and under continuous integration a skipped case fails
// (run by CTest on its own, with CI=true, and expected to fail).

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Folders {
    std::filesystem::path config;
    std::filesystem::path data;
    std::filesystem::path home;
};

Folders currentFolders() {
    const auto folder = [](const char* variable) {
        const char* value = std::getenv(variable);
        return std::filesystem::path(value != nullptr ? value : "");
    };
    return {folder("XDG_CONFIG_HOME"), folder("XDG_DATA_HOME"), folder("HOME")};
}

// What the first case saw, for the second to compare with; the cases run in the order written.
Folders firstCaseFolders;

// Whether `folder` is one the environment made (never the user's own), existing and empty.
bool freshAndEmpty(const std::filesystem::path& folder) {
    const bool ours = folder.string().rfind("/tmp/zendrov-test-", 0) == 0;
    EXPECT_TRUE(ours) << folder;
    if (!ours) {
        return false;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << folder;
    return true;
}

TEST(TestEnvironment, ACaseStartsWithEmptyFoldersOfItsOwnAndLeavesPreferencesBehind) {
    firstCaseFolders = currentFolders();
    for (const auto& folder :
         {firstCaseFolders.config, firstCaseFolders.data, firstCaseFolders.home}) {
        if (freshAndEmpty(folder)) {
            std::ofstream(folder / "left-behind") << "a preference";
        }
    }
    if (firstCaseFolders.config.string().rfind("/tmp/zendrov-test-", 0) == 0) {
        QSettings preferences(QStringLiteral("zendrov"), QStringLiteral("zendrov"));
        preferences.setValue(QStringLiteral("left/behind"), 1);
        preferences.sync();
        EXPECT_EQ(preferences.fileName().toStdString(),
                  (firstCaseFolders.config / "zendrov" / "zendrov.conf").string());
    }
}

TEST(TestEnvironment, TheNextCaseSeesNothingOfTheFirstsFolders) {
    const Folders mine = currentFolders();
    for (const auto& folder : {mine.config, mine.data, mine.home}) {
        freshAndEmpty(folder);
    }
    EXPECT_NE(mine.config, firstCaseFolders.config);
    EXPECT_NE(mine.data, firstCaseFolders.data);
    EXPECT_NE(mine.home, firstCaseFolders.home);
    EXPECT_FALSE(std::filesystem::exists(firstCaseFolders.config));
    EXPECT_FALSE(std::filesystem::exists(firstCaseFolders.data));
    EXPECT_FALSE(std::filesystem::exists(firstCaseFolders.home));
    // The program's preferences through Qt, which keeps the folder it first found.
    const QSettings preferences(QStringLiteral("zendrov"), QStringLiteral("zendrov"));
    EXPECT_FALSE(preferences.contains(QStringLiteral("left/behind")));
    EXPECT_EQ(preferences.fileName().toStdString(),
              (mine.config / "zendrov" / "zendrov.conf").string());
}

// Run only by the CTest entry that sets CI=true and expects this program to report a failure.
TEST(TestEnvironment, DISABLED_ASkipUnderContinuousIntegrationFails) {
    GTEST_SKIP() << "a tool this case needs is missing";
}

}  // namespace
