#pragma once

// The program's command line. The program takes no arguments besides asking for its usage text or
// its version, the option the applications menu starts it with, and the three options with a
// value: the telemetry stream's address (--outgauge HOST:PORT), the sound set to start with
// (--motor NAME) and the folder to write the built-in V12 into as a sound set
// (--motor-exportieren DIR); every other argument is named on standard error and otherwise
// ignored. Qt never sees the arguments, so its own options
// (-reverse, -qwindowtitle, -display) cannot change what the program does.

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace zendrov {

struct CommandLine {
    enum class Request { run, showUsage, showVersion };
    Request request = Request::run;
    /// Keep the settings file in the user's configuration folder instead of the working directory.
    bool settingsInConfigFolder = false;
    /// The address after --outgauge (or --outgauge=), as typed; empty when none followed it,
    /// nullopt without the option. The telemetry reads and checks it.
    std::optional<QString> outGaugeAddress;
    /// The sound set's folder name after --motor, as typed (empty when none followed); nullopt
    /// without the option.
    std::optional<QString> motorFolder;
    /// The folder after --motor-exportieren, to write the built-in V12 into as a sound set.
    std::optional<QString> motorExportFolder;
    /// Every argument that means nothing to the program, as typed, in order.
    QStringList ignored;
};

/// Reads `arguments` (without the program's name).
CommandLine parseCommandLine(const QStringList& arguments);

/// Reads the process's arguments (argv[1] on).
CommandLine parseCommandLine(int argc, const char* const argv[]);

/// The German usage text that --help prints.
QString usageText();

/// "Zendrov <version>".
QString versionText();

/// The one line that names an ignored argument.
QString ignoredArgumentLine(const QString& argument);

/// Prints one line on `errors` for each ignored argument, then the usage text or the version on
/// `output` when one was asked for. True when that was all and the program should end now.
bool answerCommandLine(const CommandLine& commandLine, std::FILE* output, std::FILE* errors);

}  // namespace zendrov
