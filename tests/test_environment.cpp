// Linked into every test program: tests run headless and silent whatever the developer's
// environment says (Qt's offscreen platform, OpenAL Soft's null backend; a test that needs another
// backend sets it itself before opening a device), and every test case keeps the program's
// preferences and data in folders of its own (XDG_CONFIG_HOME, XDG_DATA_HOME and HOME), made fresh
// before it and removed after it, so that no case sees what another left behind and none ever
// reads or writes the user's own. Where such a folder cannot be made the program stops at once
// rather than fall back on the user's.
//
// Under continuous integration (CI set, and not "false" or "0") a skipped case fails: the install
// step must bring everything a case needs, and a skip there would pass a case that never ran.

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr const char* kFolderVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"};

// QSettings reads XDG_CONFIG_HOME once, at its first use in a program, and keeps the folder: it
// is told of each new one.
void pointQSettingsAt(const std::filesystem::path& configFolder) {
    const QString folder = QString::fromStdString(configFolder.string());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

// A fresh folder under /tmp with one subfolder per variable, pointed to by it while it lives;
// afterwards the variables are as they were before and the folder is gone.
class PrivateFolders {
  public:
    PrivateFolders() {
        std::string pattern = "/tmp/zendrov-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr,
                         "test environment: cannot make a folder in /tmp (%s); stopping rather "
                         "than use the user's own\n",
                         std::strerror(errno));
            std::abort();
        }
        root_ = pattern;
        for (size_t i = 0; i < std::size(kFolderVariables); ++i) {
            const char* variable = kFolderVariables[i];
            if (const char* value = std::getenv(variable)) {
                previous_[i] = value;
            }
            const std::filesystem::path folder = root_ / variable;
            std::error_code error;
            if (!std::filesystem::create_directory(folder, error) ||
                setenv(variable, folder.c_str(), 1) != 0) {
                std::fprintf(stderr, "test environment: cannot set up %s at %s; stopping\n",
                             variable, folder.c_str());
                std::abort();
            }
        }
        pointQSettingsAt(root_ / "XDG_CONFIG_HOME");
    }
    /// At exit: the folders go, QSettings and the environment are left as they are.
    void leaveQtAlone() { restore_ = false; }
    ~PrivateFolders() {
        if (getpid() != owner_) {
            return;  // the forked child of a death test: the folders are its parent's
        }
        if (restore_) {
            for (size_t i = 0; i < std::size(kFolderVariables); ++i) {
                if (previous_[i]) {
                    setenv(kFolderVariables[i], previous_[i]->c_str(), 1);
                } else {
                    unsetenv(kFolderVariables[i]);
                }
            }
            pointQSettingsAt(previous_[0]
                                 ? std::filesystem::path(*previous_[0])
                                 : std::filesystem::path(previous_[2].value_or("")) / ".config");
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;

  private:
    pid_t owner_ = getpid();
    bool restore_ = true;
    std::filesystem::path root_;
    std::optional<std::string> previous_[std::size(kFolderVariables)];
};

bool underContinuousIntegration() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0' && std::strcmp(ci, "false") != 0 &&
           std::strcmp(ci, "0") != 0;
}

// Gives each case folders of its own; what runs outside a case (static set-up, listing the cases)
// has the program's, made before main.
class FoldersPerCase final : public testing::EmptyTestEventListener {
  public:
    void OnTestStart(const testing::TestInfo&) override {
        caseFolders_ = std::make_unique<PrivateFolders>();
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        if (info.result()->Skipped() && underContinuousIntegration()) {
            ADD_FAILURE() << "skipped under continuous integration (CI=" << std::getenv("CI")
                          << "): a case that cannot run here fails";
        }
        caseFolders_.reset();
    }
    // Destroyed at exit, after Qt's own statics: only the folders are removed, and only by the
    // process that made them (not by the forked child of a death test). Until then whatever a
    // program writes after its last case still goes to its own folders, never to the user's.
    ~FoldersPerCase() override {
        for (PrivateFolders* folders : {caseFolders_.get(), programFolders_.get()}) {
            if (folders != nullptr) {
                folders->leaveQtAlone();
            }
        }
    }

  private:
    std::unique_ptr<PrivateFolders> programFolders_ = std::make_unique<PrivateFolders>();
    std::unique_ptr<PrivateFolders> caseFolders_;
};

struct HeadlessAndSilent {
    HeadlessAndSilent() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        // GoogleTest owns and deletes the listener.
        testing::UnitTest::GetInstance()->listeners().Append(new FoldersPerCase);
    }
};
const HeadlessAndSilent headlessAndSilent;

}  // namespace
