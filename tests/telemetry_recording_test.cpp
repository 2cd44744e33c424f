/*
 * Checks telemetry recording. recordingHeader and appendRecordingRow produce CSV text with CRLF
 * line ends. RecordingWriter passes appended text to a RecordingSink from its own thread in timed
 * rounds and on finish(). When the sink fails, it keeps only whole lines and stops. MemorySink
 * keeps the delivered bytes in a Contents object shared with the test, so the test can inspect
 * what reached the sink and whether it was closed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "telemetry/recording_csv.h"
#include "telemetry/recording_writer.h"

namespace zendrov {
namespace {

// --- The rows -----------------------------------------------------------------------------------

TEST(RecordingCsv, TheHeaderNamesEveryColumnWithItsUnit) {
    // The columns appear in the order appendRecordingRow writes them, each with its German unit.
    EXPECT_EQ(recordingHeader(),
              "Zeit (s),Schritt,Drehzahl (U/min),Geschwindigkeit (km/h),Gang (0 = Leerlauf),"
              "Nitro-Vorrat (Schritte),Motor an (0/1),Gas (0/1),Bremse (0/1),Nitro aktiv (0/1)"
              "\r\n");
}

struct RowCase {
    const char* name;
    uint32_t timeMs;
    int64_t step;
    int32_t rpm;
    float speedKmh;
    int8_t gear;
    int32_t nitroReserve;
    // Written inverted in the "Motor an" column, so 0 is recorded as 1.
    uint8_t engineOff;
    bool throttle, brake, nitroFiring;
    const char* row;
};

std::ostream& operator<<(std::ostream& out, const RowCase& c) {
    return out << c.name;
}

class RecordingRow : public testing::TestWithParam<RowCase> {};

TEST_P(RecordingRow, IsOneLineOfPlainNumbers) {
    const RowCase& c = GetParam();
    StepSample sample;
    sample.timeMs = c.timeMs;
    sample.step = c.step;
    sample.state.rpm = c.rpm;
    sample.state.speedKmh = c.speedKmh;
    sample.state.gear = c.gear;
    sample.state.nitroReserve = c.nitroReserve;
    sample.state.engineOff = c.engineOff;
    sample.throttle = c.throttle;
    sample.brake = c.brake;
    sample.nitroFiring = c.nitroFiring;
    std::string text = "before\r\n";
    // The row is appended after the existing text, which is left untouched.
    appendRecordingRow(text, sample);
    EXPECT_EQ(text, std::string("before\r\n") + c.row);
}

// The millisecond time is printed as seconds with three decimals: 16 gives 0.016 and 4294967295
// gives 4294967.295. Speed also has three decimals, and a huge float is written in full fixed
// notation with no exponent. The boolean columns are 0 or 1.
INSTANTIATE_TEST_SUITE_P(
    Recording, RecordingRow,
    testing::Values(RowCase{"TheFirstStepAtIdle", 16, 1, 1000, 0.0f, 0, 300, 0, false, false, false,
                            "0.016,1,1000,0.000,0,300,1,0,0,0\r\n"},
                    RowCase{"ThrottleAndNitroInThirdGear", 61234, 3674, 5123, 58.571426f, 3, 41, 0,
                            true, false, true, "61.234,3674,5123,58.571,3,41,1,1,0,1\r\n"},
                    RowCase{"AStalledEngineCoastingBelowZeroWhileBraking", 600000, 36000, 0, -0.5f,
                            1, 301, 1, false, true, false,
                            "600.000,36000,0,-0.500,1,301,0,0,1,0\r\n"},
                    RowCase{"TheClockWrappedAndAHugeSpeed", 4294967295u, 257698037, -2147483647 - 1,
                            1e30f, 6, 0, 1, false, false, false,
                            "4294967.295,257698037,-2147483648,"
                            "1000000015047466219876688855040.000,6,0,0,0,0,0\r\n"}),
    [](const testing::TestParamInfo<RowCase>& info) { return info.param.name; });

struct PositionCase {
    const char* name;
    float throttle;
    float brake;
    const char* row;
};

class RecordedPedals : public testing::TestWithParam<PositionCase> {};

// Pedals at exactly 0 or 1 print as "0" and "1", and positions between them get two decimals, so
// 1/3 gives 0.33. The last case shows that 7 clamps to 1 and NaN to 0.
TEST_P(RecordedPedals, HoldTheirPositionsWithTwoDecimals) {
    StepSample sample;
    sample.timeMs = 1000;
    sample.step = 60;
    sample.state.rpm = 4140;
    sample.throttle = GetParam().throttle;
    sample.brake = GetParam().brake;
    std::string text;
    appendRecordingRow(text, sample);
    EXPECT_EQ(text, GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(Recording, RecordedPedals,
                         testing::Values(PositionCase{"HalfThrottle", 0.5f, 0.0f,
                                                      "1.000,60,4140,0.000,0,0,1,0.50,0,0\r\n"},
                                         PositionCase{"AThirdOfTheBrakeRounded", 0.0f, 1.0f / 3.0f,
                                                      "1.000,60,4140,0.000,0,0,1,0,0.33,0\r\n"},
                                         PositionCase{"TheFirstTravelPastTheRestZone", 0.05f, 0.95f,
                                                      "1.000,60,4140,0.000,0,0,1,0.05,0.95,0\r\n"},
                                         PositionCase{"BothFullAreOnes", 1.0f, 1.0f,
                                                      "1.000,60,4140,0.000,0,0,1,1,1,0\r\n"},
                                         PositionCase{"OutOfRangeAndNotANumberAreClamped", 7.0f,
                                                      std::numeric_limits<float>::quiet_NaN(),
                                                      "1.000,60,4140,0.000,0,0,1,1,0,0\r\n"}),
                         [](const testing::TestParamInfo<PositionCase>& info) {
                             return info.param.name;
                         });

// --- The writer
// -----------------------------------------------------------------------------------

// Keeps what it is given in memory, shared with the test; fails like a full disk once `capacity`
// bytes are in.
class MemorySink final : public RecordingSink {
  public:
    /// `bytes` and `closed` are the writer thread's until it has finished; `taken` may be
    /// watched meanwhile.
    struct Contents {
        std::string bytes;
        bool closed = false;
        // Atomic because the test polls it while the writer thread is still writing.
        std::atomic<std::size_t> taken{0};
    };
    // A capacity of std::string::npos means the sink never runs out of room.
    MemorySink(std::shared_ptr<Contents> contents, std::size_t capacity)
        : contents_(std::move(contents)), capacity_(capacity) {}

    // Takes as much as fits and reports how many bytes it took. When it takes fewer than offered,
    // it returns a reason, as a full disk would.
    WriteResult write(std::string_view bytes) override {
        // bytes.size() never exceeds capacity_, so this subtraction cannot wrap around.
        const std::size_t room = capacity_ - contents_->bytes.size();
        const std::size_t taken = std::min(room, bytes.size());
        contents_->bytes.append(bytes.substr(0, taken));
        contents_->taken += taken;
        return {taken, taken < bytes.size() ? "Kein Speicherplatz mehr frei." : ""};
    }
    // The only call that shrinks the contents, so the failure cases' whole-row results depend on
    // the writer calling it.
    void cutTo(uint64_t size) override { contents_->bytes.resize(size); }
    // An empty reason means the close succeeded.
    std::string close() override {
        contents_->closed = true;
        return {};
    }

  private:
    // Shared so that the contents outlive the sink, which the writer owns.
    std::shared_ptr<Contents> contents_;
    std::size_t capacity_;
};

class RecordingWriterTest : public testing::Test {
  protected:
    // A fixture writer with a given sink capacity, unlimited by default.
    std::unique_ptr<RecordingWriter> writer(std::size_t capacity = std::string::npos) {
        // Hours between the thread's own rounds: only finish() writes, so a test knows when.
        return std::make_unique<RecordingWriter>(std::make_unique<MemorySink>(contents_, capacity),
                                                 std::chrono::hours(1));
    }
    std::shared_ptr<MemorySink::Contents> contents_ = std::make_shared<MemorySink::Contents>();
};

TEST_F(RecordingWriterTest, FinishWritesEveryLineInOrderAndClosesTheSink) {
    auto recorder = writer();
    std::string expected;
    // A thousand rows check that order holds over many appends.
    for (int i = 0; i < 1000; ++i) {
        const std::string line = "row " + std::to_string(i) + "\r\n";
        recorder->append(line);
        expected += line;
    }
    EXPECT_EQ(recorder->finish(), "");
    EXPECT_EQ(contents_->bytes, expected);
    EXPECT_TRUE(contents_->closed);
    EXPECT_TRUE(recorder->done());
    EXPECT_FALSE(recorder->failed());
}

TEST_F(RecordingWriterTest, DroppedUnfinishedItStillWritesEverything) {
    // The temporary writer is destroyed at the end of this statement, so its destructor must write
    // everything before the check runs.
    writer()->append("a\r\nb\r\n");
    EXPECT_EQ(contents_->bytes, "a\r\nb\r\n");
}

TEST_F(RecordingWriterTest, WritesOnItsOwnWithoutBeingAsked) {
    RecordingWriter recorder(std::make_unique<MemorySink>(contents_, std::string::npos),
                             std::chrono::milliseconds(1));
    recorder.append("a\r\n");
    // Rounds a millisecond apart; a minute is only the limit for a machine that stalls.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Polls taken rather than bytes, because bytes belongs to the writer thread until finish().
    while (std::chrono::steady_clock::now() < giveUp && contents_->taken == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // 3 is the length of "a\r\n", which was written by a timed round before finish().
    EXPECT_EQ(contents_->taken, 3u);
    recorder.finish();
    EXPECT_EQ(contents_->bytes, "a\r\n");
}

struct FailureCase {
    const char* name;
    std::size_t capacity;
    // What must remain once the partial row has been cut away.
    const char* kept;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
    return out << c.name;
}

class RecordingWriterFailure : public RecordingWriterTest,
                               public testing::WithParamInterface<FailureCase> {};

// Three rows of eight bytes; the sink takes `capacity` bytes and then fails.
TEST_P(RecordingWriterFailure, KeepsTheWholeRowsBeforeTheFailureAndStops) {
    auto recorder = writer(GetParam().capacity);
    recorder->append("row 001\n");
    recorder->append("row 002\n");
    recorder->append("row 003\n");
    // finish() returns the sink's own reason.
    EXPECT_EQ(recorder->finish(), "Kein Speicherplatz mehr frei.");
    EXPECT_EQ(contents_->bytes, GetParam().kept);
    EXPECT_TRUE(recorder->failed());
    EXPECT_TRUE(contents_->closed);
    // Nothing more is taken, and asking again gives the same answer.
    recorder->append("row 004\n");
    EXPECT_EQ(recorder->finish(), "Kein Speicherplatz mehr frei.");
    EXPECT_EQ(contents_->bytes, GetParam().kept);
}

// With 11 bytes of room, the sink takes the first row and 3 bytes of the second, and those 3 bytes
// are cut. With 23, the 7 bytes of the third row are cut. With 4, nothing whole remains.
INSTANTIATE_TEST_SUITE_P(
    Recording, RecordingWriterFailure,
    testing::Values(FailureCase{"NothingFits", 0, ""}, FailureCase{"HalfARowFits", 4, ""},
                    FailureCase{"OneRowAndABitFit", 11, "row 001\n"},
                    FailureCase{"TwoRowsExactlyFit", 16, "row 001\nrow 002\n"},
                    FailureCase{"AllButTheLastByteFits", 23, "row 001\nrow 002\n"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The sink has room for 20 bytes.
TEST_F(RecordingWriterTest, AFailureInALaterRoundKeepsTheEarlierRounds) {
    RecordingWriter recorder(std::make_unique<MemorySink>(contents_, 20),
                             std::chrono::milliseconds(1));
    recorder.append("row 001\n");
    recorder.append("row 002\n");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Waiting until 16 bytes are taken makes sure the first two rows went out in an earlier round.
    // The third row then gets 4 bytes before the failure, and only those 4 are cut.
    while (std::chrono::steady_clock::now() < giveUp && contents_->taken < 16) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    recorder.append("row 003\n");
    EXPECT_EQ(recorder.finish(), "Kein Speicherplatz mehr frei.");
    EXPECT_EQ(contents_->bytes, "row 001\nrow 002\n");
}

}  // namespace
}  // namespace zendrov
