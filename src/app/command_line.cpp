/*
 * Turns the program's arguments into a CommandLine and answers the requests that end it at once.
 * parseCommandLine walks the list once. An argument whose text before any '=' names a value option
 * fills that option's field. Any other argument is handed alone to knownOption, which builds a
 * fresh Qt parser for that one argument, and whatever is neither lands in ignored as typed, as
 * does every argument from "--" on. answerCommandLine then names the ignored arguments on the
 * error stream and prints the usage text or the version, returning true when the caller should
 * end.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <optional>

namespace zendrov {
namespace {

enum class Option { usage, version, settingsInConfigFolder };

const QString kUsageOption = QStringLiteral("help");
const QString kVersionOption = QStringLiteral("version");
const QString kConfigFolderOption = QStringLiteral("xdg-config");
const QString kEndOfOptions = QStringLiteral("--");
// These three carry their dashes because they are compared with the raw argument, never through
// the parser, so only the double-dash spelling takes a value; "-motor" reaches knownOption, fails
// there and is ignored.
const QString kOutGaugeOption = QStringLiteral("--outgauge");
const QString kMotorOption = QStringLiteral("--motor");
const QString kMotorExportOption = QStringLiteral("--motor-exportieren");

// Each argument is read on its own: none of these options takes a value (the options with one
// are taken before they are asked), so an argument is either exactly one known option or ignored
// as a whole, and the ignored ones can be named as typed.
// A single dash works like two (-help, -version), so that -reverse is one unknown option and not
// the letters r, e, v, e, r, s, e.
std::optional<Option> knownOption(const QString& argument) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), kUsageOption}));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("v"), kVersionOption}));
    parser.addOption(QCommandLineOption(kConfigFolderOption));
    // parse takes the first element as the program's name, hence the fixed "zendrov". It fails on
    // an unknown option such as -reverse, and a plain word like foo parses as a positional
    // argument; both come back as nullopt.
    if (!parser.parse({QStringLiteral("zendrov"), argument}) ||
        !parser.positionalArguments().isEmpty()) {
        return std::nullopt;
    }
    if (parser.isSet(kUsageOption)) {
        return Option::usage;
    }
    if (parser.isSet(kVersionOption)) {
        return Option::version;
    }
    if (parser.isSet(kConfigFolderOption)) {
        return Option::settingsInConfigFolder;
    }
    return std::nullopt;  // "--" alone
}

// The options with a value, and where each one's value goes.
std::optional<QString>* valueOf(CommandLine& commandLine, const QString& option) {
    if (option == kOutGaugeOption) {
        return &commandLine.outGaugeAddress;
    }
    if (option == kMotorOption) {
        return &commandLine.motorFolder;
    }
    if (option == kMotorExportOption) {
        return &commandLine.motorExportFolder;
    }
    return nullptr;
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine commandLine;
    bool usage = false;
    bool version = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // An option with a value: after '=', or the next argument unless that is an option.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // With no '=' indexOf gives -1 and left(-1) returns the whole argument, so "--motor=V8"
        // looks up "--motor" and "--motor" looks up itself; after "--" nothing is looked up.
        if (std::optional<QString>* value =
                optionsEnded ? nullptr : valueOf(commandLine, argument.left(equals))) {
            if (equals >= 0) {
                *value = argument.mid(equals + 1);
                continue;
            }
            // An argument starting with '-' is not taken as the value: "--motor V8" takes V8 and
            // skips past it, while "--motor --help" or a final "--motor" leaves an empty string,
            // and --help is read on the next turn. A repeated option keeps its last value.
            const bool valueFollows =
                i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1Char('-'));
            *value = valueFollows ? arguments[++i] : QString();
            continue;
        }
        const std::optional<Option> option = optionsEnded ? std::nullopt : knownOption(argument);
        // Updated after the lookup, so "--" itself is read once, gives no option and joins ignored
        // like every argument after it.
        optionsEnded = optionsEnded || argument == kEndOfOptions;
        if (!option) {
            commandLine.ignored.append(argument);
            continue;
        }
        usage = usage || *option == Option::usage;
        version = version || *option == Option::version;
        commandLine.settingsInConfigFolder =
            commandLine.settingsInConfigFolder || *option == Option::settingsInConfigFolder;
    }
    // Help wins over version whatever their order, since both flags are only gathered in the loop.
    if (usage) {
        commandLine.request = CommandLine::Request::showUsage;
    } else if (version) {
        commandLine.request = CommandLine::Request::showVersion;
    }
    return commandLine;
}

CommandLine parseCommandLine(int argc, const char* const argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return parseCommandLine(arguments);
}

QString usageText() {
    return QStringLiteral(
        "Aufruf: zendrov [Option]\n"
        "\n"
        "Zendrov simuliert einen Automotor mit Sechsganggetriebe. Tasten: W Gas, S Bremse,\n"
        "Pfeil hoch und Pfeil runter schalten, E Motor aus und an, Leertaste Nitro.\n"
        "\n"
        "Optionen:\n"
        "  -h, --help      diese Hilfe zeigen\n"
        "  -v, --version   die Version zeigen\n"
        "  --xdg-config    die Einstellungen in $XDG_CONFIG_HOME/zendrov/ halten (ohne diese\n"
        "                  Variable in ~/.config/zendrov/) statt im Arbeitsverzeichnis; so\n"
        "                  startet das Anwendungsmenü Zendrov\n"
        "  --outgauge HOST:PORT\n"
        "                  jeden Simulationsschritt als OutGauge-Paket über UDP an HOST:PORT\n"
        "                  senden (etwa 127.0.0.1:4444 oder [::1]:4444)\n"
        "  --motor NAME    mit dem Motor im Ordner NAME starten (unter\n"
        "                  $XDG_DATA_HOME/zendrov/motoren/ oder /usr/share/zendrov/motoren/)\n"
        "  --motor-exportieren ORDNER\n"
        "                  den eingebauten V12 als Vorlage für einen eigenen Motor in ORDNER\n"
        "                  schreiben und enden\n"
        "\n"
        "Jedes andere Argument wird mit einer Meldung übergangen.\n");
}

QString versionText() {
    // ZENDROV_VERSION is pasted next to the literal, so it must be defined as a string literal
    // when this file is compiled.
    return QStringLiteral("Zendrov " ZENDROV_VERSION);
}

QString ignoredArgumentLine(const QString& argument) {
    return QStringLiteral("zendrov: unbekanntes Argument „%1“ wird ignoriert").arg(argument);
}

bool answerCommandLine(const CommandLine& commandLine, std::FILE* output, std::FILE* errors) {
    // The ignored arguments are named before anything else, also when the program goes on to run.
    for (const QString& argument : commandLine.ignored) {
        print(errors, ignoredArgumentLine(argument) + QLatin1Char('\n'));
    }
    switch (commandLine.request) {
        case CommandLine::Request::showUsage:
            print(output, usageText());
            return true;
        case CommandLine::Request::showVersion:
            print(output, versionText() + QLatin1Char('\n'));
            return true;
        case CommandLine::Request::run:
            break;
    }
    return false;
}

}  // namespace zendrov
