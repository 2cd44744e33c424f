/*
 * Runs the icon generator once per suite into a temporary directory, then checks for each of seven
 * sizes that its hicolor theme PNG matches the committed file byte for byte, and that the
 * committed file decodes at that size with an alpha channel and the expected transparent and
 * opaque points. A separate test requires the committed 32-pixel theme icon to be the same file as
 * the window icon.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <ostream>

namespace {

// A missing or unopenable file gives an empty array, which the tests read as "no icon".
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString themeIconPath(const QString& root, int size) {
    return QDir(root).filePath(QStringLiteral("hicolor/%1x%1/apps/zendrov.png").arg(size));
}

const QString kCommitted = QStringLiteral(ZENDROV_PICTURES_DIR);

// The generator runs once for all sizes.
class IconTheme : public testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() {
        output_ = new QTemporaryDir;
        // QProcess::execute blocks until the generator exits and returns its exit code, or a
        // negative value if it crashed or could not start; exitCode_ stays -1 until then, so every
        // sized case fails its first assertion unless the run ended cleanly.
        exitCode_ = QProcess::execute(QStringLiteral(ZENDROV_MAKE_PICTURES), {output_->path()});
    }
    static void TearDownTestSuite() {
        delete output_;
        output_ = nullptr;
    }

    static QTemporaryDir* output_;
    static int exitCode_;
};

QTemporaryDir* IconTheme::output_ = nullptr;
int IconTheme::exitCode_ = -1;

TEST_P(IconTheme, IconIsDrawnAtItsSizeWithAlphaAndReproducesTheCommittedFile) {
    const int size = GetParam();
    ASSERT_EQ(exitCode_, 0);
    const QByteArray committed = fileBytes(themeIconPath(kCommitted, size));
    // An empty committed file would make the byte comparison pass against an equally empty output,
    // so it is rejected first.
    ASSERT_FALSE(committed.isEmpty()) << "no committed icon of " << size << " pixels";
    EXPECT_TRUE(fileBytes(themeIconPath(output_->path(), size)) == committed)
        << "the generator draws another icon of " << size << " pixels";

    QImage image;
    ASSERT_TRUE(image.loadFromData(committed, "PNG"));
    EXPECT_EQ(image.size(), QSize(size, size));
    ASSERT_TRUE(image.hasAlphaChannel());
    // Transparent corners around an opaque dial face.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(size - 1, size - 1)), 0);
    // For 16 pixels this samples (8, 12), a quarter of the height below the centre.
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size * 3 / 4)), 255);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconTheme, testing::Values(16, 24, 32, 48, 64, 128, 256),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Pixels" + std::to_string(info.param);
                         });

TEST(IconTheme32, IsTheWindowIcon) {
    const QByteArray window =
        fileBytes(QDir(kCommitted).filePath(QStringLiteral("zendrov_icon.png")));
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(fileBytes(themeIconPath(kCommitted, 32)) == window);
}

}  // namespace
