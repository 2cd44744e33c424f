/*
 * Checks how parseCommandLine turns argument lists into a CommandLine, and where settingsFilePath
 * puts the settings file. Each argument aspect has its own table of cases: the request, the
 * config-folder flag, the ignored arguments, the --outgauge address, and the --motor and
 * --motor-exportieren folders. Each case's name also becomes its test name. The settings tests
 * feed settingsFilePath a map instead of the real environment and check against a temporary
 * folder. They look at the path it returns, the folder it creates and its permissions. They also
 * check that loading falls back to defaults when the folder cannot be made.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "app/command_line.h"
#include "app/settings_location.h"
#include "settings/settings_file.h"

namespace zendrov {
namespace {

// --- Arguments --------------------------------------------------------------------------------

struct ArgumentsCase {
    // Printed by operator<< and turned into the test name at instantiation, so each must be a
    // distinct name made only of letters, digits and underscores.
    const char* name;
    QStringList arguments;
    CommandLine::Request request;
    bool settingsInConfigFolder;
    // Expected in the order they were given; the last case keeps "Motor" before "-reverse".
    QStringList ignored;
};

// Lets gtest show a failing case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const ArgumentsCase& c) {
    return out << c.name;
}

class Arguments : public testing::TestWithParam<ArgumentsCase> {};

// All three fields are compared in every case, so a case about ignored arguments also proves that
// the request stays run and the config-folder flag stays off.
TEST_P(Arguments, AreReadAsTheProgramMeansThem) {
    const ArgumentsCase& c = GetParam();
    const CommandLine commandLine = parseCommandLine(c.arguments);
    EXPECT_EQ(commandLine.request, c.request);
    EXPECT_EQ(commandLine.settingsInConfigFolder, c.settingsInConfigFolder);
    EXPECT_EQ(commandLine.ignored, c.ignored);
}

using Request = CommandLine::Request;

// The lambda turns each case into a test name such as
// CommandLine/Arguments.AreReadAsTheProgramMeansThem/HelpWinsOverVersion.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Arguments,
    testing::Values(
        ArgumentsCase{"NoArgumentRuns", {}, Request::run, false, {}},
        ArgumentsCase{"HelpShowsTheUsage", {"--help"}, Request::showUsage, false, {}},
        ArgumentsCase{"ShortHelpShowsTheUsage", {"-h"}, Request::showUsage, false, {}},
        ArgumentsCase{"VersionShowsTheVersion", {"--version"}, Request::showVersion, false, {}},
        ArgumentsCase{
            "HelpWinsOverVersion", {"--version", "--help"}, Request::showUsage, false, {}},
        ArgumentsCase{"UnknownOptionIsNamedAndRuns", {"--fast"}, Request::run, false, {"--fast"}},
        // Qt's own options are unknown here: one name each, not a row of one-letter options.
        ArgumentsCase{"QtReverseIsNamedWhole", {"-reverse"}, Request::run, false, {"-reverse"}},
        ArgumentsCase{"QtTitleAndItsValueAreBothNamed",
                      {"-qwindowtitle", "Anders"},
                      Request::run,
                      false,
                      {"-qwindowtitle", "Anders"}},
        ArgumentsCase{"QtDisplayAndItsValueAreBothNamed",
                      {"-display", ":97"},
                      Request::run,
                      false,
                      {"-display", ":97"}},
        ArgumentsCase{"BareWordIsNamedAndRuns", {"Motor"}, Request::run, false, {"Motor"}},
        ArgumentsCase{
            "LettersOfKnownOptionsTogetherAreUnknown", {"-hv"}, Request::run, false, {"-hv"}},
        ArgumentsCase{"AValueOnAnOptionWithoutOneIsIgnoredWhole",
                      {"--xdg-config=ja"},
                      Request::run,
                      false,
                      {"--xdg-config=ja"}},
        ArgumentsCase{"AfterTheEndOfOptionsNothingIsAnOption",
                      {"--", "--help"},
                      Request::run,
                      false,
                      {"--", "--help"}},
        ArgumentsCase{"ConfigFolderOptionIsKnown", {"--xdg-config"}, Request::run, true, {}},
        ArgumentsCase{"IgnoredArgumentsLeaveTheKnownOnesInForce",
                      {"Motor", "--xdg-config", "-reverse"},
                      Request::run,
                      true,
                      {"Motor", "-reverse"}}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return info.param.name; });

struct OutGaugeCase {
    const char* name;
    QStringList arguments;
    // nullopt means the option did not appear; an empty QString means it appeared without a value,
    // as in LastArgumentWithoutValue and AnOptionIsNotItsValue.
    std::optional<QString> address;
    QStringList ignored;
};

std::ostream& operator<<(std::ostream& out, const OutGaugeCase& c) {
    return out << c.name;
}

class OutGaugeArgument : public testing::TestWithParam<OutGaugeCase> {};

// The request is required to be run in every case, so a present, empty or ignored address never
// turns the call into a usage or version request.
TEST_P(OutGaugeArgument, TakesTheAddressAsTypedForTheTelemetryToCheck) {
    const OutGaugeCase& c = GetParam();
    const CommandLine commandLine = parseCommandLine(c.arguments);
    EXPECT_EQ(commandLine.outGaugeAddress, c.address);
    EXPECT_EQ(commandLine.ignored, c.ignored);
    EXPECT_EQ(commandLine.request, Request::run);
}

// The value is not checked: port 0 passes unchanged, and after an equals sign the bracketed IPv6
// form keeps its brackets and port.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, OutGaugeArgument,
    testing::Values(
        OutGaugeCase{"Absent", {"--xdg-config"}, std::nullopt, {}},
        OutGaugeCase{"ValueAfterIt", {"--outgauge", "127.0.0.1:4444"}, "127.0.0.1:4444", {}},
        OutGaugeCase{"ValueAfterAnEqualsSign", {"--outgauge=[::1]:4444"}, "[::1]:4444", {}},
        OutGaugeCase{"AnyValueIsTakenAsTyped", {"--outgauge", "127.0.0.1:0"}, "127.0.0.1:0", {}},
        OutGaugeCase{"LastArgumentWithoutValue", {"--outgauge"}, QString(), {}},
        OutGaugeCase{"AnOptionIsNotItsValue", {"--outgauge", "--xdg-config"}, QString(), {}},
        OutGaugeCase{"AfterTheEndOfOptionsItIsIgnored",
                     {"--", "--outgauge", "x:1"},
                     std::nullopt,
                     {"--", "--outgauge", "x:1"}}),
    [](const testing::TestParamInfo<OutGaugeCase>& info) { return info.param.name; });

struct MotorCase {
    const char* name;
    QStringList arguments;
    // Follows the same rule as the address: nullopt when absent, an empty QString when the option
    // has no value.
    std::optional<QString> folder;
    std::optional<QString> exportFolder;
    std::optional<QString> address;
    // A hidden friend, found by argument-dependent lookup, so gtest prints these cases by name
    // just like the free operators above.
    friend std::ostream& operator<<(std::ostream& out, const MotorCase& c) { return out << c.name; }
};

class MotorArguments : public testing::TestWithParam<MotorCase> {};

TEST_P(MotorArguments, TakeTheirValuesBesideEachOther) {
    const MotorCase& c = GetParam();
    const CommandLine commandLine = parseCommandLine(c.arguments);
    EXPECT_EQ(commandLine.motorFolder, c.folder);
    EXPECT_EQ(commandLine.motorExportFolder, c.exportFolder);
    EXPECT_EQ(commandLine.outGaugeAddress, c.address);
    // None of these options or their values may land among the ignored arguments.
    EXPECT_TRUE(commandLine.ignored.isEmpty());
}

// ExportIsNotTakenForMotor requires that --motor-exportieren is not read as --motor, even though
// it begins with it.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, MotorArguments,
    testing::Values(
        MotorCase{"FolderAfterIt", {"--motor", "mein-v8"}, "mein-v8", std::nullopt, std::nullopt},
        MotorCase{
            "FolderAfterAnEqualsSign", {"--motor=mein v8"}, "mein v8", std::nullopt, std::nullopt},
        MotorCase{"ExportIsNotTakenForMotor",
                  {"--motor-exportieren", "/tmp/vorlage"},
                  std::nullopt,
                  "/tmp/vorlage",
                  std::nullopt},
        MotorCase{"AllThreeTogether",
                  {"--outgauge", "h:1", "--motor", "a", "--motor-exportieren=b"},
                  "a",
                  "b",
                  "h:1"},
        MotorCase{"WithoutValueBeforeAnOption",
                  {"--motor", "--outgauge", "h:1"},
                  QString(),
                  std::nullopt,
                  "h:1"}),
    [](const testing::TestParamInfo<MotorCase>& info) { return info.param.name; });

// The version text is built from the ZENDROV_VERSION macro, so the build has to define it. The
// ignored-argument line must quote the argument in „…“ marks and stay on one line.
TEST(CommandLineTexts, NameTheVersionAndTheIgnoredArgument) {
    EXPECT_EQ(versionText(), QStringLiteral("Zendrov ") + QStringLiteral(ZENDROV_VERSION));
    EXPECT_TRUE(
        ignoredArgumentLine(QStringLiteral("-reverse")).contains(QStringLiteral("„-reverse“")));
    EXPECT_FALSE(ignoredArgumentLine(QStringLiteral("x")).contains(QLatin1Char('\n')));
    EXPECT_TRUE(usageText().startsWith(QStringLiteral("Aufruf: zendrov")));
    EXPECT_TRUE(usageText().contains(QStringLiteral("--xdg-config")));
    EXPECT_TRUE(usageText().contains(QStringLiteral("--outgauge HOST:PORT")));
}

// --- Settings location ------------------------------------------------------------------------

class SettingsLocation : public testing::Test {
  protected:
    // The temporary folder is removed when the fixture is destroyed; if it could not be made, the
    // test stops here.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Resolves a path relative to the temporary folder, which every expected location below is
    // built from.
    std::filesystem::path at(const char* relative) const {
        return std::filesystem::path(dir_.path().toStdString()) / relative;
    }
    // Looks names up in environment_; a name not in the map gives an empty string, which the cases
    // treat the same as an unset variable.
    std::string settingsPath(bool inConfigFolder) const {
        return settingsFilePath(inConfigFolder, [this](const char* name) {
            const auto found = environment_.find(name);
            return found != environment_.end() ? found->second : std::string();
        });
    }

    QTemporaryDir dir_;
    std::map<std::string, std::string> environment_;
};

// Without the config-folder flag the result is the bare file name, and XDG_CONFIG_HOME is not
// touched: no folder appears there.
TEST_F(SettingsLocation, FromATerminalTheFileIsInTheWorkingDirectory) {
    environment_ = {{"XDG_CONFIG_HOME", at("config").string()}, {"HOME", at("home").string()}};
    EXPECT_EQ(settingsPath(false), kSettingsFileName);
    EXPECT_FALSE(std::filesystem::exists(at("config")));
}

// Only XDG_CONFIG_HOME is set, and its parent "a" does not exist yet. The call itself must create
// the whole chain and leave the zendrov folder with mode 0700.
TEST_F(SettingsLocation, TheConfigFolderIsMadePrivateWhenMissing) {
    environment_ = {{"XDG_CONFIG_HOME", at("a/config").string()}};
    EXPECT_EQ(settingsPath(true), (at("a/config/zendrov") / kSettingsFileName).string());
    ASSERT_TRUE(std::filesystem::is_directory(at("a/config/zendrov")));
    struct stat status {};
    ASSERT_EQ(::stat(at("a/config/zendrov").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// The existing file must survive the lookup: loading it afterwards still reads G1 = 2.5 into
// gearRatio[0].
TEST_F(SettingsLocation, AnExistingFolderAndItsFileAreKept) {
    std::filesystem::create_directories(at("config/zendrov"));
    const auto file = at("config/zendrov") / kSettingsFileName;
    { std::ofstream(file) << "G1 = 2.5\n"; }
    environment_ = {{"XDG_CONFIG_HOME", at("config").string()}};
    EXPECT_EQ(settingsPath(true), file.string());
    EXPECT_FLOAT_EQ(loadDriveSettings(settingsPath(true)).gearRatio[0], 2.5f);
}

struct FallbackCase {
    const char* name;
    // The value lambda in the test expands this; values without '@' are passed unchanged, so
    // relative or empty ones can be tested.
    const char* xdgConfigHome;  // "@x" is the folder x inside the test folder
    const char* home;
    const char* expectedFolder;  // relative to the test folder; empty: the working directory
};

std::ostream& operator<<(std::ostream& out, const FallbackCase& c) {
    return out << c.name;
}

class SettingsFallback : public SettingsLocation,
                         public testing::WithParamInterface<FallbackCase> {};

TEST_P(SettingsFallback, FollowsTheBaseDirectoryRules) {
    const FallbackCase& c = GetParam();
    const auto value = [this](const char* v) {
        // rfind with position 0 tests only for a leading '@', and v + 1 drops it: "@home" becomes
        // <test folder>/home, while "home" and "" stay as they are.
        return std::string(v).rfind("@", 0) == 0 ? at(v + 1).string() : std::string(v);
    };
    environment_ = {{"XDG_CONFIG_HOME", value(c.xdgConfigHome)}, {"HOME", value(c.home)}};
    // An empty expected folder stands for the working directory, where the result is the bare file
    // name.
    const std::string expected = *c.expectedFolder == '\0'
                                     ? std::string(kSettingsFileName)
                                     : (at(c.expectedFolder) / kSettingsFileName).string();
    EXPECT_EQ(settingsPath(true), expected);
}

// An empty or relative XDG_CONFIG_HOME falls back to HOME/.config. An empty or relative HOME
// leaves only the working directory.
INSTANTIATE_TEST_SUITE_P(
    SettingsLocation, SettingsFallback,
    testing::Values(
        FallbackCase{"UnsetConfigHomeMeansDotConfig", "", "@home", "home/.config/zendrov"},
        FallbackCase{"RelativeConfigHomeIsIgnored", "config", "@home", "home/.config/zendrov"},
        FallbackCase{"ConfigHomeWinsOverHome", "@xdg", "@home", "xdg/zendrov"},
        FallbackCase{"NoUsableFolderKeepsTheWorkingDirectory", "", "", ""},
        FallbackCase{"RelativeHomeKeepsTheWorkingDirectory", "", "home", ""}),
    [](const testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

// Because "blocked" is a regular file, blocked/zendrov cannot be created, yet the path is still
// returned. createSettingsFile then gives no value, and loading returns the default rpmLimit.
TEST_F(SettingsLocation, AFolderThatCannotBeMadeLeavesSavingToFailQuietly) {
    { std::ofstream(at("blocked")) << "a file, not a folder"; }
    environment_ = {{"XDG_CONFIG_HOME", at("blocked").string()}};
    const std::string path = settingsPath(true);
    EXPECT_EQ(path, (at("blocked/zendrov") / kSettingsFileName).string());
    EXPECT_FALSE(createSettingsFile(path).has_value());
    EXPECT_EQ(loadDriveSettings(path).rpmLimit, defaultDriveSettings().rpmLimit);
}

}  // namespace
}  // namespace zendrov
