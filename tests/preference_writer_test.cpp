// The preferences written on a thread of their own: in the order asked for, all of them by the
// time the writer goes, and the file left alone when nothing changes.

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "settings/preference_writer.h"
#include "settings/program_preferences.h"

namespace zendrov {
namespace {

QString valueOf(const char* key) {
    return programPreferences()->value(QString::fromLatin1(key)).toString();
}

// The preferences file's inode: a write goes to a new file that takes the old one's name.
std::optional<ino_t> fileIdentity() {
    struct stat status {};
    if (stat(programPreferences()->fileName().toLocal8Bit().constData(), &status) != 0) {
        return std::nullopt;
    }
    return status.st_ino;
}

class PreferenceWriterTest : public testing::Test {
  protected:
    void SetUp() override {
        // The preferences in a folder of this test's own.
        char pattern[] = "/tmp/zendrov-preferences-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromLocal8Bit(pattern));
        auto preferences = programPreferences();
        preferences->remove(QStringLiteral("probe"));
        preferences->setValue(QStringLiteral("probe/bleibt"), QStringLiteral("da"));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};

TEST_F(PreferenceWriterTest, WritesInTheOrderAskedAndFinishesBeforeItGoes) {
    {
        PreferenceWriter writer;
        writer.write(QStringLiteral("probe/motor"), QStringLiteral("a"));
        writer.write(QStringLiteral("probe/motor"), QStringLiteral("b"));
        writer.write(QStringLiteral("probe/andere"), 7);
        writer.finish();
        EXPECT_EQ(valueOf("probe/motor"), QStringLiteral("b"));
        EXPECT_EQ(valueOf("probe/andere"), QStringLiteral("7"));

        // Asked for just before the writer goes: still written.
        for (int i = 0; i < 20; ++i) {
            writer.write(QStringLiteral("probe/motor"), QString::number(i));
        }
    }
    EXPECT_EQ(valueOf("probe/motor"), QStringLiteral("19"));
    EXPECT_EQ(valueOf("probe/bleibt"), QStringLiteral("da"));
}

TEST_F(PreferenceWriterTest, TheSameValueAgainLeavesTheFileAlone) {
    PreferenceWriter writer;
    writer.write(QStringLiteral("probe/motor"), QStringLiteral("v8"));
    writer.finish();
    const std::optional<ino_t> written = fileIdentity();
    ASSERT_TRUE(written);

    writer.write(QStringLiteral("probe/motor"), QStringLiteral("v8"));
    writer.finish();
    EXPECT_EQ(fileIdentity(), written);

    writer.write(QStringLiteral("probe/motor"), QStringLiteral("v12"));
    writer.finish();
    EXPECT_NE(fileIdentity(), written);
}

}  // namespace
}  // namespace zendrov
