/*
 * Tests the drive settings file. It covers how parseDriveSettings reads keys, comments, group
 * headers, line breaks and numbers, and the exact text formatDriveSettings produces. On disk,
 * loading never writes, and saving is two steps: createSettingsFile yields an optional writer, and
 * writeDriveSettings consumes it by move and reports whether the new file was committed.
 * Permission and file-size cases run in a child process, optionally without root, and report back
 * through exit codes.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings_text.h"
#include "settings_test_support.h"

namespace zendrov {
namespace {

namespace fs = std::filesystem;

// --- Reading rules ---------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string file;
    float g1;  // expected gearRatio of first gear
    // Lets gtest name a case by its label instead of dumping file bytes that may hold NUL or byte
    // order marks.
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ReadingRules : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadingRules, FindsTheFirstGearRatio) {
    const ReadCase& c = GetParam();
    // Exact float comparison; 3.0f in the cases is the default first gear, the result whenever no
    // G1 line is read before the search stops.
    EXPECT_EQ(parseDriveSettings(c.file).gearRatio[0], c.g1);
}

// The NUL cases build std::string with an explicit length so the bytes after NUL survive: "G1 = 2"
// is 6 bytes, the NUL makes 7, "5" makes 8. The literal is split after \0 so it is not read as the
// octal escape \05. A BOM only counts at the very start; later it spoils that line's key.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReadingRules,
    testing::Values(
        ReadCase{"plain_line", "G1 = 2.5\r\n", 2.5f},
        ReadCase{"lower_case_without_blanks", "g1=2.5", 2.5f},
        ReadCase{"blanks_and_tabs_everywhere", " \t G1 \t=\t 2.5 \t\r\n", 2.5f},
        ReadCase{"first_line_wins", "G1 = 2.5\r\nG1 = 4.5\r\n", 2.5f},
        ReadCase{"group_header_ends_the_search", "G2 = 1\r\n[Anything]\r\nG1 = 2.5\r\n", 3.0f},
        ReadCase{"indented_group_header", "  [x\r\nG1 = 2.5\r\n", 3.0f},
        ReadCase{"comment_line", "; G1 = 9\r\n", 3.0f},
        ReadCase{"indented_comment", " \t; G1 = 9\r\nG1 = 2\r\n", 2.0f},
        ReadCase{"empty_value_gives_zero", "G1 =\r\n", 0.0f},
        ReadCase{"key_without_equals_gives_zero", "G1\nG2 = 1\n", 0.0f},
        ReadCase{"line_after_key_without_equals_is_read", "X\nG1 = 2.5\n", 2.5f},
        ReadCase{"other_key_with_same_prefix", "G10 = 9\r\nG1 = 2.5\r\n", 2.5f},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBFG1 = 2.5\r\n", 2.5f},
        ReadCase{"lf_only", "G2 = 1\nG1 = 2.5\n", 2.5f},
        ReadCase{"cr_only", "G2 = 1\rG1 = 2.5\r", 2.5f},
        ReadCase{"runs_of_breaks_and_blank_lines", "\r\n\r\n\n\r  \t \r\nG1 = 2.5", 2.5f},
        ReadCase{"no_final_break", "G1 = 2.5", 2.5f}, ReadCase{"comma_decimal", "G1 = 3,5", 3.0f},
        ReadCase{"trailing_comment", "G1 = 2.5 ; comment", 2.5f},
        ReadCase{"exponent_d", "G1 = 1d2", 100.0f},
        ReadCase{"beyond_float_is_infinite", "G1 = 1e39", std::numeric_limits<float>::infinity()},
        ReadCase{"written_infinity_reads_back", "G1 = -1e999",
                 -std::numeric_limits<float>::infinity()},
        ReadCase{"nul_byte_in_value",
                 std::string("G1 = 2\0"
                             "5",
                             8),
                 2.0f},
        ReadCase{"nul_byte_in_key",
                 std::string("G\0"
                             "1 = 9\nG1 = 2.5",
                             16),
                 2.5f},
        ReadCase{"mark_only_at_start", "G2 = 1\r\n\xEF\xBB\xBFG1 = 2.5\r\n", 3.0f},
        ReadCase{"short_file", "G", 3.0f}, ReadCase{"empty_file", "", 3.0f}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Integer keys match case-insensitively. A "$" hex prefix gives 0, "20.9" is cut to 20, the sign
// of -3 is kept, and 250 is not clamped to a percent range.
TEST(ReadingRules, IntegerKeysUseTheFileIntegerRule) {
    const DriveSettings s = parseDriveSettings(
        "REIFEN = $7D0\r\ndrehzahlbeg.=20.9\r\nnos = -3\r\nLAUTSTAERKE = 250\r\n");
    EXPECT_EQ(s.tyreCircumferenceMm, 0);
    EXPECT_EQ(s.rpmLimit, 20);
    EXPECT_EQ(s.nitroStrength, -3);
    EXPECT_EQ(s.volumePercent, 250);
}

// The header [Group] stops the search, so the later G1 = 1 is ignored. Widening to double shows
// the defaults are float values: 2.3f is 2.2999999523162842 and 0.8f is 0.800000011920929.
TEST(ReadingRules, AFileWithoutKeysGivesExactlyTheDefaults) {
    const DriveSettings s = parseDriveSettings("; nothing here\r\n[Group]\r\nG1 = 1\r\n");
    EXPECT_TRUE(sameSettings(s, defaultDriveSettings()));
    EXPECT_EQ(static_cast<double>(s.gearRatio[1]), 2.2999999523162842);
    EXPECT_EQ(static_cast<double>(s.gearRatio[5]), 0.800000011920929);
}

// The bytes (i * 7919) & 0xFF form a fixed pattern; the parse result is discarded, since only
// returning normally is checked.
TEST(ReadingRules, ArbitraryBytesLoadQuietly) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        binary.push_back(static_cast<char>((i * 7919) & 0xFF));
    }
    (void)parseDriveSettings(binary);

    // 10 * 1024 * 1024 = 10485760 sevens, far beyond float range, so the value reads as infinity
    // rather than failing.
    const std::string longLine = "G1 = " + std::string(10 * 1024 * 1024, '7');
    EXPECT_EQ(parseDriveSettings(longLine).gearRatio[0], std::numeric_limits<float>::infinity());

    const std::string longKey(10 * 1024 * 1024, 'x');
    // A 10 MiB line without "=" matches no key and leaves every default.
    EXPECT_TRUE(sameSettings(parseDriveSettings(longKey), defaultDriveSettings()));

    const std::string manyDigits =
        "Reifen = " + std::string(5000, '9') + "\nAchs = 0." + std::string(5000, '0') + "1\n";
    const DriveSettings s = parseDriveSettings(manyDigits);
    // 5000 nines saturate at INT32_MAX instead of wrapping. A fraction with 5000 zeros before the
    // 1 underflows to 0.
    EXPECT_EQ(s.tyreCircumferenceMm, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s.axleRatio, 0.0f);
}

// --- Written form ----------------------------------------------------------------------------

TEST(WrittenForm, DefaultsGiveThe171ByteFile) {
    // The defaults must produce kDefaultSettingsFile byte for byte, 171 bytes in all.
    const std::string text = formatDriveSettings(defaultDriveSettings());
    EXPECT_EQ(text, kDefaultSettingsFile);
    EXPECT_EQ(text.size(), 171u);
}

// Floats are written in fixed notation with six decimals, so FLT_MAX appears with all 39 integer
// digits.
TEST(WrittenForm, ExtremeValuesAreWrittenInFull) {
    DriveSettings s = defaultDriveSettings();
    s.gearRatio[0] = std::numeric_limits<float>::max();
    s.gearRatio[1] = -std::numeric_limits<float>::max();
    s.gearRatio[2] = 0.1234567f;
    s.gearRatio[3] = std::numeric_limits<float>::infinity();
    s.tyreCircumferenceMm = std::numeric_limits<int32_t>::min();
    s.volumePercent = -15;
    const std::string text = formatDriveSettings(s);
    EXPECT_NE(text.find("G1 = 340282346638528859811704183484516925440.000000\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("G2 = -340282346638528859811704183484516925440.000000\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("G3 = 0.123457\r\n"), std::string::npos);
    EXPECT_NE(text.find("Reifen = -2147483648\r\n"), std::string::npos);
    EXPECT_NE(text.find("Lautstaerke = -15\r\n"), std::string::npos);

    const DriveSettings back = parseDriveSettings(text);
    EXPECT_EQ(back.gearRatio[0], s.gearRatio[0]);
    EXPECT_EQ(back.gearRatio[1], s.gearRatio[1]);
    // The six-decimal form rounds 0.1234567f to 0.123457, so this value does not read back as the
    // original.
    EXPECT_EQ(back.gearRatio[2], 0.123457f);
    EXPECT_EQ(back.gearRatio[3], s.gearRatio[3]);
    EXPECT_EQ(back.tyreCircumferenceMm, s.tyreCircumferenceMm);
    EXPECT_EQ(back.volumePercent, -15);
}

// --- The file on disk ------------------------------------------------------------------------

TEST_F(SettingsDirectory, MissingFileGivesDefaultsAndIsNotCreated) {
    // Loading a missing file returns the defaults and must not create it.
    EXPECT_TRUE(sameSettings(loadDriveSettings(path_.string()), defaultDriveSettings()));
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(SettingsDirectory, LoadingLeavesTheFileUntouched) {
    // Mixed-case keys, LF-only breaks, a comment and a header are all left as they are; loading
    // never rewrites the file.
    const std::string content = "; mine\r\ng1=2.5\n[x]\n";
    writeBytes(path_, content);
    EXPECT_EQ(loadDriveSettings(path_.string()).gearRatio[0], 2.5f);
    EXPECT_EQ(readBytes(path_), content);
}

TEST_F(SettingsDirectory, SaveReplacesTheWholeFileAndReadsBack) {
    writeBytes(path_, "; old comment\r\nExtra = 1\r\n[Group]\r\nG1 = 9\r\n");
    DriveSettings s = defaultDriveSettings();
    s.gearRatio[4] = 1.25f;
    s.nitroStrength = 25;

    auto writer = createSettingsFile(path_.string());
    ASSERT_TRUE(writer.has_value());
    EXPECT_TRUE(writeDriveSettings(std::move(*writer), s));

    const std::string written = readBytes(path_);
    // A save replaces the whole file, so the old comment, the unknown Extra key and the group
    // header are gone.
    EXPECT_EQ(written, formatDriveSettings(s));
    EXPECT_TRUE(sameSettings(loadDriveSettings(path_.string()), s));
    EXPECT_EQ(fs::directory_iterator(dir_)->path(), path_) << "no temporary file is left behind";
}

TEST_F(SettingsDirectory, DefaultSaveWritesExactly171Bytes) {
    auto writer = createSettingsFile(path_.string());
    ASSERT_TRUE(writer.has_value());
    EXPECT_TRUE(writeDriveSettings(std::move(*writer), defaultDriveSettings()));
    EXPECT_EQ(readBytes(path_), kDefaultSettingsFile);
}

TEST_F(SettingsDirectory, AbandonedWriterLeavesTheOldFile) {
    writeBytes(path_, "G1 = 2.5\r\n");
    { auto writer = createSettingsFile(path_.string()); }
    EXPECT_EQ(readBytes(path_), "G1 = 2.5\r\n");
}

// A write that fails half-way (here: the file size limit of a full disk) keeps the old settings.
TEST_F(SettingsDirectory, FailedWriteKeepsTheOldFile) {
    const std::string old = "G1 = 2.5\r\nLautstaerke = 70\r\n";
    writeBytes(path_, old);

    auto writer = createSettingsFile(path_.string());
    ASSERT_TRUE(writer.has_value());

    bool committed = true;
    {
        // 64 bytes is well below the 171 bytes of the default form, so the write fails partway.
        const FileSizeLimit limit(64);  // fewer bytes than the written form needs
        committed = writeDriveSettings(std::move(*writer), defaultDriveSettings());
    }

    EXPECT_FALSE(committed);
    EXPECT_EQ(readBytes(path_), old);
    EXPECT_EQ(fs::directory_iterator(dir_)->path(), path_) << "no temporary file is left behind";
}

// --- Saving: who may replace what ------------------------------------------------------------

constexpr mode_t kNoFile = 0;
// The child checks its G1 = 2.5 before saving. Any successful save rewrites the file, so "; keep
// me" only survives a failed one.
constexpr const char* kOldFile = "G1 = 2.5\r\n; keep me\r\n";

struct SaveCase {
    const char* name;
    mode_t fileMode;  // kNoFile: there is no file before the save
    mode_t dirMode;
    // True runs the child without root; false keeps the test's own user, which the "for root" case
    // relies on.
    bool asNobody;
    std::optional<SaveFailure> failure;  // none: the save succeeds
    mode_t modeAfter;                    // the file's mode after the save; kNoFile: no file
    friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

class SaveRules : public SettingsDirectory, public testing::WithParamInterface<SaveCase> {};

// The child reports 0 for a save, 10 plus the failure for a failed one, 1 when the file no
// longer loads before the save.
TEST_P(SaveRules, SaveSucceedsOrFailsAndLeavesTheFileAsItWas) {
    const SaveCase& c = GetParam();
    if (c.fileMode != kNoFile) {
        writeBytes(path_, kOldFile);
        ASSERT_EQ(chmod(path_.c_str(), c.fileMode), 0);
    }
    ASSERT_EQ(chmod(dir_.c_str(), c.dirMode), 0);
    const std::string path = path_.string();
    DriveSettings saved = defaultDriveSettings();
    saved.nitroStrength = 25;

    const int result = runInChildProcess(
        [&] {
            // Confirms the child's user can read the old file before saving, so a failure cannot
            // be blamed on an unreadable file.
            if (c.fileMode != kNoFile && loadDriveSettings(path).gearRatio[0] != 2.5f) {
                return 1;
            }
            // Preset so a failure that never sets the out-parameter shows up as otherError.
            SaveFailure failure = SaveFailure::otherError;
            std::optional<SettingsFileWriter> writer = createSettingsFile(path, &failure);
            if (writer && writeDriveSettings(std::move(*writer), saved, &failure)) {
                return 0;
            }
            // The offset of 10 keeps failure codes apart from 0 (saved) and 1 (old file not
            // loadable).
            return 10 + static_cast<int>(failure);
        },
        c.asNobody);

    // Exit code 90 signals that the child could not give up root, which would make the user-based
    // cases meaningless.
    ASSERT_NE(result, 90) << "could not drop root";
    EXPECT_EQ(result, c.failure ? 10 + static_cast<int>(*c.failure) : 0);
    // For a case with no file before or after, the folder must be empty, with no temporary file
    // either.
    if (c.modeAfter == kNoFile) {
        EXPECT_FALSE(fs::exists(path_));
        EXPECT_TRUE(namesIn(dir_).empty());
        return;
    }
    // A failed save must leave kOldFile byte for byte; a successful one must equal the formatted
    // settings.
    EXPECT_EQ(readBytes(path_), c.failure ? kOldFile : formatDriveSettings(saved));
    EXPECT_EQ(modeOf(path_), c.modeAfter);
    EXPECT_EQ(namesIn(dir_), std::vector<std::string>{kSettingsFileName})
        << "no temporary file is left behind";
}

// A closed folder (0555) allows no temporary file, so a writable file there is rewritten in place,
// while a missing file cannot be created. Mode 0444 refuses the save even for root. A 0644 file
// readable but not writable by the child gives noFilePermission.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveRules,
    testing::Values(
        SaveCase{"new_file_gets_the_usual_mode", kNoFile, 0777, true, std::nullopt, 0644},
        SaveCase{"replaced_file_keeps_its_mode", 0606, 0777, false, std::nullopt, 0606},
        SaveCase{"users_file_keeps_its_mode", 0666, 0777, true, std::nullopt, 0666},
        SaveCase{"writable_file_in_a_closed_folder_is_rewritten_in_place", 0666, 0555, true,
                 std::nullopt, 0666},
        SaveCase{"read_only_file_stays_for_root", 0444, 0777, false, SaveFailure::readOnlyFile,
                 0444},
        SaveCase{"read_only_file_stays_for_a_user", 0444, 0777, true, SaveFailure::readOnlyFile,
                 0444},
        SaveCase{"someone_elses_file_stays", 0644, 0777, true, SaveFailure::noFilePermission, 0644},
        SaveCase{"no_new_file_in_a_closed_folder", kNoFile, 0555, true,
                 SaveFailure::noFolderPermission, kNoFile}),
    [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// --- Saving under a file size limit ------------------------------------------------------------

struct SizeLimitCase {
    const char* name;
    mode_t dirMode;  // 0555: the folder allows no temporary file, the file is rewritten in place
    friend void PrintTo(const SizeLimitCase& c, std::ostream* os) { *os << c.name; }
};

class SizeLimit : public SettingsDirectory, public testing::WithParamInterface<SizeLimitCase> {};

// A real limit, with SIGXFSZ left at its default action, which would end the process: the save
// fails like on a full disk, the old file stays whole, and the process lives on.
TEST_P(SizeLimit, SaveFailsWithoutEndingTheProgram) {
    // 0666 lets the unprivileged child write the file, so only the size limit can stop the save.
    writeBytes(path_, kOldFile);
    ASSERT_EQ(chmod(path_.c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir_.c_str(), GetParam().dirMode), 0);
    const std::string path = path_.string();

    const int result = runInChildProcess(
        [&path] {
            std::signal(SIGXFSZ, SIG_DFL);
            struct rlimit limit {};
            // Reading the limits first keeps the hard limit and lowers only the soft one to 64
            // bytes.
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 64;  // fewer bytes than the written form needs
            setrlimit(RLIMIT_FSIZE, &limit);
            SaveFailure failure = SaveFailure::otherError;
            std::optional<SettingsFileWriter> writer = createSettingsFile(path, &failure);
            if (!writer) {
                return 2;
            }
            if (writeDriveSettings(std::move(*writer), defaultDriveSettings(), &failure)) {
                return 3;
            }
            // Only fileTooLarge counts; any other failure reason means the limit was reported as
            // something else.
            return failure == SaveFailure::fileTooLarge ? 0 : 4;
        },
        true);

    EXPECT_EQ(result, 0) << "2: could not open, 3: saved, 4: other failure, 99: killed";
    EXPECT_EQ(readBytes(path_), kOldFile);
    EXPECT_EQ(namesIn(dir_), std::vector<std::string>{kSettingsFileName});
}

// Both ways of saving must fail cleanly: through a replacement file and by rewriting in place.
INSTANTIATE_TEST_SUITE_P(Files, SizeLimit,
                         testing::Values(SizeLimitCase{"replacement", 0777},
                                         SizeLimitCase{"in_place", 0555}),
                         [](const testing::TestParamInfo<SizeLimitCase>& info) {
                             return std::string(info.param.name);
                         });

// The folder message uses only the directory part of the path: "/srv/autos/x.ini" gives
// "/srv/autos". The file messages use the name as given, and diskFull names nothing.
TEST(SaveFailureReasons, TellTheUserWhatWentWrongInGerman) {
    EXPECT_EQ(saveFailureReason(SaveFailure::noFilePermission, kSettingsFileName),
              "Keine Schreibberechtigung für „Zendrov Settings.ini“.");
    EXPECT_EQ(saveFailureReason(SaveFailure::readOnlyFile, kSettingsFileName),
              "Die Datei „Zendrov Settings.ini“ ist schreibgeschützt.");
    EXPECT_EQ(saveFailureReason(SaveFailure::noFolderPermission, "/srv/autos/x.ini"),
              "Keine Schreibberechtigung für den Ordner „/srv/autos“.");
    EXPECT_EQ(saveFailureReason(SaveFailure::diskFull, kSettingsFileName),
              "Kein Speicherplatz mehr frei.");
}

}  // namespace
}  // namespace zendrov
