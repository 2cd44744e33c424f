#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/telemetry/recording_file.h"
#include "telemetry/recording_writer.h"

namespace zendrov {
namespace {

// A recording into a folder of its own.
class RecordingFileTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zendrov-recording-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "fahrt.csv").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string fileText() const {
        std::ifstream file(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
    std::string path_;
};

// What a child process that records under a file size limit ends with.
enum ChildOutcome { kFailedAsTooLarge = 0, kNotCreated = 2, kAllWritten = 3, kOtherReason = 4 };

// A real limit of 100 bytes, with SIGXFSZ at its default action, which would end the process
// at the first write past it: the recording fails with its reason instead, in whole lines.
TEST_F(RecordingFileTest, AFileSizeLimitEndsTheRecordingAndNotTheProgram) {
    const std::string path = path_;
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string problem;
        std::unique_ptr<RecordingSink> file = createRecordingFile(path, problem);
        if (!file) {
            _exit(kNotCreated);
        }
        RecordingWriter writer(std::move(file));
        for (int row = 0; row < 20; ++row) {
            writer.append("0.000,1,1000,0.000,0,300,1,0,0,0\r\n");  // 34 bytes
        }
        const std::string reason = writer.finish();
        if (reason.empty()) {
            _exit(kAllWritten);
        }
        _exit(reason == "Die Datei würde größer als erlaubt werden." ? kFailedAsTooLarge
                                                                     : kOtherReason);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kFailedAsTooLarge) << "2: not created, 3: all written, "
                                                         "4: another reason";
    // Two whole rows fit in 100 bytes; the third would not.
    EXPECT_EQ(fileText(),
              "0.000,1,1000,0.000,0,300,1,0,0,0\r\n0.000,1,1000,0.000,0,300,1,0,0,0\r\n");
}

}  // namespace
}  // namespace zendrov
