// The built-in pictures as the program carries them: the file format, the needle's rows, the dial
// geometry the needles rely on, the gear-lever diagrams' colours and shapes, and that the
// generator reproduces the committed files.
//
// This program links nothing but the pictures library, so it also shows that the resources are
// registered without any initialisation call.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dashboard/built_in_pictures.h"
#include "dashboard/picture_catalog.h"
#include "sim/number_conversion.h"

namespace zendrov {
namespace {

// --- Reading the pictures --------------------------------------------------------------------

constexpr int kBitmapHeadersSize = 54;

// Bytes are taken from the most significant end down, each step shifting the value left a byte, so
// the byte at offset ends up lowest: 0x36 0x00 0x00 0x00 gives 54. The uint8_t cast keeps bytes
// above 127 from sign-extending through char. Size must be at most 4.
uint32_t readLittleEndian(const QByteArray& bytes, int offset, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
    }
    return value;
}

// The defaulted == and <=> compare r, then g, then b, which lets colours be checked with EXPECT_EQ
// and collected in a std::set; PrintTo shows them as triples in failures.
struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    friend auto operator<=>(const Rgb&, const Rgb&) = default;
    friend void PrintTo(const Rgb& c, std::ostream* os) {
        *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};

// Bitmap rows are padded to a multiple of 4 bytes. Width 101 needs 303 bytes and is stored in (303
// + 3) / 4 * 4 = 304; width 220 needs exactly 660 and gets no padding.
int rowBytes(int width) {
    return (width * 3 + 3) / 4 * 4;
}

// A 24-bit bitmap read from its file; pixel (x, y) counts from the top-left.
class Bitmap {
  public:
    // Accepts only files with the BM signature, complete headers, 24 bits per pixel and no
    // compression. The height is read as signed, so a top-down file with a negative height is
    // refused along with zero sizes. The 4096 cap bounds the allocation, and the end of the pixel
    // data is computed in 64 bits before it is compared with the file size.
    static std::optional<Bitmap> decode(const QByteArray& file) {
        if (file.size() < kBitmapHeadersSize || !file.startsWith("BM") ||
            readLittleEndian(file, 28, 2) != 24 || readLittleEndian(file, 30, 4) != 0) {
            return std::nullopt;
        }
        const int width = static_cast<int32_t>(readLittleEndian(file, 18, 4));
        const int height = static_cast<int32_t>(readLittleEndian(file, 22, 4));
        const uint32_t offset = readLittleEndian(file, 10, 4);
        if (width <= 0 || height <= 0 || width > 4096 || height > 4096 ||
            offset + static_cast<int64_t>(rowBytes(width)) * height > file.size()) {
            return std::nullopt;
        }
        Bitmap bitmap;
        bitmap.width = width;
        bitmap.height = height;
        bitmap.pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const int fileRow = height - 1 - y;  // bottom-up
            // Each file row starts rowBytes(width) after the previous one, which skips the
            // padding.
            const char* row = file.constData() + offset + fileRow * rowBytes(width);
            for (int x = 0; x < width; ++x) {
                const auto* bgr = reinterpret_cast<const uint8_t*>(row + 3 * x);
                // The file stores each pixel as blue, green, red, so the bytes are reversed into
                // Rgb.
                bitmap.pixels[static_cast<size_t>(y) * width + x] = {bgr[2], bgr[1], bgr[0]};
            }
        }
        return bitmap;
    }

    // There is no bounds check: callers keep x and y inside the picture, either through contains
    // or by clamping.
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    /// Green channel at a point between pixel centres, interpolated bilinearly. Green is high on
    /// the dials' white and zero on their red zone, so it tells white marks apart from red.
    double greenAt(double px, double py) const { return sample(px, py, &Rgb::g); }
    // Red is high on both white and red ink, so red-zone checks pair it with a low greenAt.
    double redAt(double px, double py) const { return sample(px, py, &Rgb::r); }

    int width = 0;
    int height = 0;

  private:
    // Pixel centres lie at half-integer coordinates, so subtracting 0.5 moves a point into index
    // space. The floor gives the upper-left neighbour, and the fractions weight all four
    // neighbours. For example, (10.75, 5.5) gives u 10.25 and v 5.0, so the result is 0.75 of
    // pixel (10, 5) plus 0.25 of pixel (11, 5). Neighbours past an edge are clamped, so points
    // just outside repeat the border pixel.
    double sample(double px, double py, int Rgb::*channel) const {
        const double u = px - 0.5;
        const double v = py - 0.5;
        const int x0 = roundToInt32(std::floor(u));
        const int y0 = roundToInt32(std::floor(v));
        const double fx = u - x0;
        const double fy = v - y0;
        const auto value = [&](int x, int y) {
            x = std::clamp(x, 0, width - 1);
            y = std::clamp(y, 0, height - 1);
            return static_cast<double>(at(x, y).*channel);
        };
        return (value(x0, y0) * (1 - fx) + value(x0 + 1, y0) * fx) * (1 - fy) +
               (value(x0, y0 + 1) * (1 - fx) + value(x0 + 1, y0 + 1) * fx) * fy;
    }

    // Row-major from the top row, index y * width + x; at and sample rely on this layout.
    std::vector<Rgb> pixels;
};

// Each picture decoded once from the program's resources.
const Bitmap& picture(int number) {
    // This static persists for the whole test program, so each picture is decoded once. std::map
    // nodes never move on insertion, so returned references stay valid as more pictures are added.
    // An unreadable picture is reported on its first request and then cached as an empty 0 by 0
    // Bitmap.
    static std::map<int, Bitmap> cache;
    auto found = cache.find(number);
    if (found == cache.end()) {
        std::optional<Bitmap> bitmap = Bitmap::decode(builtInPictureBytes(number));
        if (!bitmap) {
            ADD_FAILURE() << "picture " << number << " cannot be read";
            bitmap = Bitmap();
        }
        found = cache.emplace(number, *bitmap).first;
    }
    return found->second;
}

// A file that cannot be opened yields an empty array, so a missing file shows up as a byte
// mismatch.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Joins the file name onto the directory named by the ZENDROV_PICTURES_DIR macro, the on-disk
// files the built-in pictures are compared against.
QString committedPath(const char* fileName) {
    return QDir(QStringLiteral(ZENDROV_PICTURES_DIR)).filePath(QString::fromUtf8(fileName));
}

struct Box {
    int left, top, right, bottom;  ///< inclusive pixel columns and rows
    friend bool operator==(const Box&, const Box&) = default;
    friend void PrintTo(const Box& b, std::ostream* os) {
        *os << "columns " << b.left << " to " << b.right << ", rows " << b.top << " to "
            << b.bottom;
    }
};

// The smallest box holding every pixel of `area` that passes `keep`; left > right when none does.
template <typename Keep>
Box boundingBox(const Bitmap& bitmap, Box area, Keep keep) {
    // The box starts inverted, one past each edge of area, so the first kept pixel sets all four
    // sides through min and max. If no pixel is kept, it keeps left > right. contains lets area
    // reach past the picture.
    Box box{area.right + 1, area.bottom + 1, area.left - 1, area.top - 1};
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            if (bitmap.contains(x, y) && keep(bitmap.at(x, y))) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

// --- Dial angles -----------------------------------------------------------------------------

// Degrees clockwise from pointing left, as the needles turn.
struct Point {
    // A position in picture coordinates, x to the right and y downward, in pixels.
    double x, y;
};

// Angle 0 points left of centre and 90 straight up, because y grows downward. For example,
// pointAt({114, 114}, 90, 10) is (114, 104).
Point pointAt(Point centre, double angleDegrees, double radius) {
    const double a = angleDegrees * std::numbers::pi / 180.0;
    return {centre.x - radius * std::cos(a), centre.y - radius * std::sin(a)};
}

// The inverse of pointAt: atan2 of the offset from p to the centre, moved from −180..180 into
// 0..360. A point directly left of the centre gives 0, one directly above gives 90.
double angleOf(Point p, Point centre) {
    const double degrees = std::atan2(centre.y - p.y, centre.x - p.x) * 180.0 / std::numbers::pi;
    return degrees < 0 ? degrees + 360.0 : degrees;
}

/// a − b folded into −180 to 180.
double angleBetween(double a, double b) {
    // std::remainder rounds the quotient to the nearest whole turn, so 350 against 10 gives −20,
    // not 340.
    return std::remainder(a - b, 360.0);
}

// --- File format -----------------------------------------------------------------------------

struct FormatCase {
    const char* name;
    int number;
    int width, height;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class PictureFile : public testing::TestWithParam<FormatCase> {};

TEST_P(PictureFile, IsACompleteUncompressed24BitBottomUpBitmap) {
    const FormatCase& c = GetParam();
    const QByteArray file = builtInPictureBytes(c.number);
    const int stride = rowBytes(c.width);
    // This is an ASSERT so the header reads and the padding loop stay inside the file. For a 101
    // by 101 gear diagram, the size is 54 + 304 × 101 = 30758.
    ASSERT_EQ(file.size(), kBitmapHeadersSize + stride * c.height);

    EXPECT_EQ(file.left(2), QByteArray("BM"));
    EXPECT_EQ(readLittleEndian(file, 2, 4), static_cast<uint32_t>(file.size())) << "file size";
    EXPECT_EQ(readLittleEndian(file, 6, 4), 0u) << "reserved";
    EXPECT_EQ(readLittleEndian(file, 10, 4), 54u) << "pixels right after the headers";
    EXPECT_EQ(readLittleEndian(file, 14, 4), 40u) << "information header size";
    EXPECT_EQ(readLittleEndian(file, 18, 4), static_cast<uint32_t>(c.width));
    EXPECT_EQ(readLittleEndian(file, 22, 4), static_cast<uint32_t>(c.height))
        << "a positive height: rows stored bottom-up";
    EXPECT_EQ(readLittleEndian(file, 26, 2), 1u) << "planes";
    EXPECT_EQ(readLittleEndian(file, 28, 2), 24u) << "bits per pixel";
    EXPECT_EQ(readLittleEndian(file, 30, 4), 0u) << "uncompressed";
    EXPECT_EQ(readLittleEndian(file, 34, 4), static_cast<uint32_t>(stride * c.height));
    EXPECT_EQ(readLittleEndian(file, 46, 4), 0u) << "no palette";

    // Each row is padded from width × 3 bytes up to the stride, and every padding byte must be
    // zero; a gear diagram has one such byte per row.
    int nonZeroPadding = 0;
    for (int row = 0; row < c.height; ++row) {
        for (int i = c.width * 3; i < stride; ++i) {
            nonZeroPadding += file[kBitmapHeadersSize + row * stride + i] != 0;
        }
    }
    EXPECT_EQ(nonZeroPadding, 0);

    // The catalog's declared size must agree with the header read above.
    const PictureInfo* info = dashboardPicture(c.number);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, c.width);
    EXPECT_EQ(info->height, c.height);
}

// Picture numbers 0 to 9 in catalog order; each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureFile,
    testing::Values(
        FormatCase{"SpeedometerDial", 0, 228, 226}, FormatCase{"TachometerDial", 1, 235, 228},
        FormatCase{"NeedleImage", 2, 220, 220}, FormatCase{"GearDiagram1", 3, 101, 101},
        FormatCase{"GearDiagram2", 4, 101, 101}, FormatCase{"GearDiagram3", 5, 101, 101},
        FormatCase{"GearDiagram4", 6, 101, 101}, FormatCase{"GearDiagram5", 7, 101, 101},
        FormatCase{"GearDiagram6", 8, 101, 101}, FormatCase{"GearDiagramNeutral", 9, 101, 101}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Both lookups must answer numbers outside the catalog: a null entry and empty bytes.
TEST(PictureCatalog, NumbersOutsideZeroToNineHaveNoPicture) {
    for (int number : {-1, 10, 1000}) {
        EXPECT_EQ(dashboardPicture(number), nullptr) << number;
        EXPECT_TRUE(builtInPictureBytes(number).isEmpty()) << number;
    }
}

TEST(ProgramIcon, IsA32By32PngWithAlpha) {
    const QByteArray png = programIconBytes();
    // 33 bytes covers the 8-byte signature and the whole IHDR chunk: 4 bytes of length, 4 of type,
    // 13 of data and 4 of CRC.
    ASSERT_GE(png.size(), 33);
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    // PNG stores its integers big-endian, unlike the bitmaps above.
    const auto bigEndian = [&](int offset) {
        return (static_cast<uint32_t>(static_cast<uint8_t>(png[offset])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[offset + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[offset + 2])) << 8) |
               static_cast<uint8_t>(png[offset + 3]);
    };
    EXPECT_EQ(bigEndian(16), 32u) << "width";
    EXPECT_EQ(bigEndian(20), 32u) << "height";
    // In IHDR, byte 24 is the bit depth and byte 25 the colour type; type 6 is truecolour with
    // alpha.
    EXPECT_EQ(png[24], 8) << "bits per channel";
    EXPECT_EQ(png[25], 6) << "red, green, blue and alpha";
}

TEST(BuiltInPictures, AreTheCommittedFilesWithoutAnInitialisationCall) {
    // The ':/' prefix goes to Qt's resource system. Each catalog entry's resource path is then
    // compared byte for byte with its file on disk.
    QFile needle(QStringLiteral(":/pictures/needle.bmp"));
    ASSERT_TRUE(needle.open(QIODevice::ReadOnly));
    EXPECT_EQ(needle.readAll(), fileBytes(committedPath("needle.bmp")));

    for (int number = 0; number < kDashboardPictureCount; ++number) {
        const PictureInfo& info = *dashboardPicture(number);
        EXPECT_EQ(fileBytes(QString::fromUtf8(info.resourcePath)),
                  fileBytes(committedPath(info.fileName)))
            << info.name;
    }
    EXPECT_EQ(programIconBytes(), fileBytes(committedPath(programIcon().fileName)));
}

TEST(MakePictures, ASecondRunReproducesTheCommittedBytes) {
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    // Runs the generator named by ZENDROV_MAKE_PICTURES with the temporary directory as its only
    // argument and waits for it. QProcess::execute returns a negative value when the program
    // cannot start or crashes, so that also fails here.
    const int exitCode = QProcess::execute(QStringLiteral(ZENDROV_MAKE_PICTURES), {output.path()});
    ASSERT_EQ(exitCode, 0);

    // The program icon is checked along with every dashboard picture.
    std::vector<const PictureInfo*> files{&programIcon()};
    for (int number = 0; number < kDashboardPictureCount; ++number) {
        files.push_back(dashboardPicture(number));
    }
    for (const PictureInfo* info : files) {
        const QByteArray made = fileBytes(QDir(output.path()).filePath(info->fileName));
        // The emptiness check matters because fileBytes returns empty for a missing file, and two
        // missing files would otherwise compare equal.
        EXPECT_FALSE(made.isEmpty()) << info->fileName;
        // EXPECT_TRUE on == keeps a mismatch from printing both files' contents.
        EXPECT_TRUE(made == fileBytes(committedPath(info->fileName)))
            << info->fileName << " differs from the committed file";
    }
}

// --- Needle ----------------------------------------------------------------------------------

constexpr int kNeedlePicture = 2;

// Builds the whole expected 220 × 220 picture: black everywhere except rows 105 to 114. Those rows
// mirror about the line between rows 109 and 110, so the needle is symmetric about y = 110, the
// picture's middle.
TEST(NeedleImage, MatchesItsRowTableAndIsBlackElsewhere) {
    const Rgb red{237, 28, 36};
    const Rgb grey{120, 120, 120};
    struct Run {
        int first, last;
        Rgb colour;
    };
    // Rows 105 to 109; rows 114 down to 110 mirror them.
    const std::vector<std::vector<Run>> upperRows = {
        {{94, 118, grey}},
        {{68, 93, grey}, {94, 118, red}, {119, 119, grey}},
        {{43, 67, grey}, {68, 119, red}, {120, 120, grey}},
        {{17, 43, grey}, {44, 119, red}, {120, 120, grey}},
        {{4, 17, grey}, {18, 120, red}, {121, 121, grey}},
    };
    std::vector<Rgb> expected(220 * 220, kBlack);
    for (int i = 0; i < 5; ++i) {
        for (const Run& run : upperRows[i]) {
            for (int x = run.first; x <= run.last; ++x) {
                // Rows 105 + i and 114 − i receive the same runs; i = 0 paints rows 105 and 114.
                expected[(105 + i) * 220 + x] = run.colour;
                expected[(114 - i) * 220 + x] = run.colour;
            }
        }
    }
    const Bitmap& needle = picture(kNeedlePicture);
    ASSERT_EQ(needle.width, 220);
    ASSERT_EQ(needle.height, 220);
    int wrong = 0;
    for (int y = 0; y < 220; ++y) {
        for (int x = 0; x < 220; ++x) {
            // ++wrong runs only for a mismatched pixel, and only the first five mismatches are
            // reported; the total is still checked after the loops.
            if (needle.at(x, y) != expected[y * 220 + x] && ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is "
                              << testing::PrintToString(needle.at(x, y)) << ", expected "
                              << testing::PrintToString(expected[y * 220 + x]);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// --- Needles over the dial hubs --------------------------------------------------------------

// The brightness-weighted centre of the hub disc, in picture coordinates.
Point measuredHubCentre(const Bitmap& dial, Point nominal) {
    double sum = 0, sumX = 0, sumY = 0;
    for (int y = 0; y < dial.height; ++y) {
        for (int x = 0; x < dial.width; ++x) {
            const double dx = x + 0.5 - nominal.x;
            const double dy = y + 0.5 - nominal.y;
            if (dx * dx + dy * dy <= 20.0 * 20.0) {
                const double w = dial.at(x, y).g;
                sum += w;
                sumX += w * (x + 0.5);
                sumY += w * (y + 0.5);
            }
        }
    }
    return {sumX / sum, sumY / sum};
}

// The needle's centre line, from the rows its pixels lie in.
double measuredNeedleAxis(const Bitmap& needle) {
    // Averages y + 0.5 over every non-black pixel. For the needle's symmetric rows 105 to 114,
    // that is 110, half the height.
    double count = 0, sumY = 0;
    for (int y = 0; y < needle.height; ++y) {
        for (int x = 0; x < needle.width; ++x) {
            if (needle.at(x, y) != kBlack) {
                count += 1;
                sumY += y + 0.5;
            }
        }
    }
    return sumY / count;
}

// Where the needle quad is drawn and its size, which scales the 220-pixel needle picture, relative
// to where the dial is drawn.
struct PivotCase {
    const char* name;
    int dialNumber;
    Point dialAt;      ///< where the dial's top-left is drawn on the surface
    Point nominalHub;  ///< the hub centre in the dial picture
    Point needleAt;    ///< the needle quad's top-left on the surface
    double quadSize;   ///< the needle quad's width and height
    friend void PrintTo(const PivotCase& c, std::ostream* os) { *os << c.name; }
};

class NeedlePivot : public testing::TestWithParam<PivotCase> {};

TEST_P(NeedlePivot, LiesOnTheHubCentre) {
    const PivotCase& c = GetParam();
    const Bitmap& needle = picture(kNeedlePicture);
    const Point hub = measuredHubCentre(picture(c.dialNumber), c.nominalHub);
    // The measured hub must lie within 0.05 pixel of the nominal one, so the placement check below
    // can work from it.
    EXPECT_NEAR(hub.x, c.nominalHub.x, 0.05);
    EXPECT_NEAR(hub.y, c.nominalHub.y, 0.05);

    // The quad turns about its centre, so the needle's axis must run through the picture's centre.
    const double axis = measuredNeedleAxis(needle);
    EXPECT_DOUBLE_EQ(axis, needle.height / 2.0);

    // The pivot on the surface is needleAt plus the picture centre times the scale. Speedometer:
    // 342 + 110 × 1 = 452 = 338 + 114. Tachometer: the scale 150/220 makes 110 into 75, so 42 + 75
    // = 117 and 40 + 75 = 115.
    const double scale = c.quadSize / needle.width;
    EXPECT_NEAR(c.needleAt.x + needle.width / 2.0 * scale, c.dialAt.x + hub.x, 0.05);
    EXPECT_NEAR(c.needleAt.y + axis * scale, c.dialAt.y + hub.y, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Dashboard, NeedlePivot,
    testing::Values(PivotCase{"SpeedNeedleOnSpeedometer", 0, {338, 0}, {114, 114}, {342, 4}, 220},
                    PivotCase{"RpmNeedleOnTachometer", 1, {0, 0}, {117, 115}, {42, 40}, 150}),
    [](const testing::TestParamInfo<PivotCase>& info) { return std::string(info.param.name); });

// --- Dials -----------------------------------------------------------------------------------

struct Mark {
    double angle;
    const char* label;  ///< nullptr for a thin mark
};

// One dial's expected geometry: its centre, the white hub's box, the badge's box, the outer radius
// of the thick marks, and all marks, thick and thin, in degrees as pointAt measures them.
struct DialCase {
    const char* name;
    int number;
    Point centre;
    Box hub;
    Box badge;           ///< "V12"
    double outerRadius;  ///< of the thick marks
    std::vector<Mark> marks;
    friend void PrintTo(const DialCase& c, std::ostream* os) { *os << c.name; }
};

// Thick marks as listed, a thin one halfway between each pair of neighbours.
std::vector<Mark> withThinMarksBetween(const std::vector<Mark>& thick) {
    std::vector<Mark> marks;
    for (size_t i = 0; i < thick.size(); ++i) {
        if (i > 0) {
            // The gap goes through std::remainder so pairs across 0 work: from 346 to 8 the gap is
            // 22, giving a thin mark at 357. Midpoints are not folded into 0..360; the tests
            // compare them through angleBetween.
            const double gap = std::remainder(thick[i].angle - thick[i - 1].angle, 360.0);
            marks.push_back({thick[i - 1].angle + gap / 2.0, nullptr});
        }
        marks.push_back(thick[i]);
    }
    return marks;
}

DialCase speedometerCase() {
    // Fifteen labelled marks from 20 to 300 and fourteen thin ones between them, plus the thin 10
    // km/h mark at 312, before the 20.
    std::vector<Mark> marks = withThinMarksBetween({{323.5, "20"},
                                                    {346, "40"},
                                                    {8, "60"},
                                                    {30, "80"},
                                                    {53, "100"},
                                                    {76, "120"},
                                                    {99.5, "140"},
                                                    {123.5, "160"},
                                                    {147, "180"},
                                                    {170, "200"},
                                                    {193, "220"},
                                                    {215, "240"},
                                                    {238, "260"},
                                                    {260, "280"},
                                                    {283, "300"}});
    marks.push_back({312, nullptr});  // 10 km/h
    return {"SpeedometerDial", 0, {114, 114}, {100, 100, 127, 127}, {91, 67, 134, 81}, 114, marks};
}

DialCase tachometerCase() {
    // The tachometer's marks are listed one by one because its thin marks are not halfway: 338.5
    // lies between 329.5 and 356.5, whose midpoint is 343.
    return {"TachometerDial",
            1,
            {117, 115},
            {103, 101, 130, 128},
            {93, 68, 135, 81},
            117,
            {{329.5, "0"},
             {338.5, nullptr},
             {356.5, "1"},
             {14, nullptr},
             {31.5, "2"},
             {49.5, nullptr},
             {67.5, "3"},
             {84.5, nullptr},
             {103.5, "4"},
             {121, nullptr},
             {139.5, "5"},
             {157.5, nullptr},
             {175, "6"},
             {192.5, nullptr},
             {210, "7"}}};
}

class DialPicture : public testing::TestWithParam<DialCase> {
  protected:
    const Bitmap& dial() const { return picture(GetParam().number); }
};

TEST_P(DialPicture, HubIsAWhiteDisc28PixelsAcross) {
    const DialCase& c = GetParam();
    const auto brightWhite = [](Rgb p) { return p.r > 128 && p.g > 128 && p.b > 128; };
    const Box near{roundToInt32(c.centre.x) - 25, roundToInt32(c.centre.y) - 25,
                   roundToInt32(c.centre.x) + 25, roundToInt32(c.centre.y) + 25};
    // The hub's box is 28 by 28, e.g. columns 100 to 127 on the speedometer, found within 25
    // pixels either side of the centre.
    EXPECT_EQ(boundingBox(dial(), near, brightWhite), c.hub);

    for (int y = near.top; y <= near.bottom; ++y) {
        for (int x = near.left; x <= near.right; ++x) {
            const double distance = std::hypot(x + 0.5 - c.centre.x, y + 0.5 - c.centre.y);
            const Rgb p = dial().at(x, y);
            // Pixels within 13 of the centre must be near white and those 15 or more away black.
            // The ring between them is the disc's soft edge and is left unchecked.
            if (distance <= 13.0) {
                ASSERT_GE(std::min({p.r, p.g, p.b}), 250) << "(" << x << ", " << y << ")";
            } else if (distance >= 15.0) {
                ASSERT_EQ(p, kBlack) << "(" << x << ", " << y << ")";
            }
        }
    }
}

TEST_P(DialPicture, V12FillsItsBoxAboveTheHub) {
    const auto visible = [](Rgb p) { return std::max({p.r, p.g, p.b}) > 96; };
    // Any channel above 96 counts as ink, so the badge box must be the exact extent of everything
    // visible in that search area.
    EXPECT_EQ(boundingBox(dial(), {84, 60, 146, 92}, visible), GetParam().badge);
}

// Where the ring at `radius` is white, as the angles of the middles of its white stretches.
std::vector<double> whiteStretchesAround(const Bitmap& dial, Point centre, double radius) {
    constexpr double kStep = 0.05;
    std::vector<double> middles;
    std::optional<double> start;
    // Start inside a black stretch so that no white one is cut in two at the seam.
    const double origin = 300.0;
    // Runs to 360 plus half a step so the last sample, back at the starting angle, survives
    // accumulated floating-point error in t.
    for (double t = 0; t <= 360.0 + kStep / 2; t += kStep) {
        const Point p = pointAt(centre, origin + t, radius);
        const bool white = dial.greenAt(p.x, p.y) > 128;
        if (white && !start) {
            start = t;
        } else if (!white && start) {
            // t is the first non-white sample, so t − kStep is the last white one. A white run
            // from t = 100.00 to 100.35 gives 300 + 100.175, which fmod folds to 40.175.
            middles.push_back(std::fmod(origin + (*start + t - kStep) / 2.0, 360.0));
            start.reset();
        }
    }
    return middles;
}

TEST_P(DialPicture, EveryMarkStandsAtItsAngleAndThereAreNoOthers) {
    const DialCase& c = GetParam();
    // At each of three radii along the marks, the white stretches must match the marks one for one
    // in count. Each expected angle needs a found stretch within 1°.
    for (double radius : {100.0, 106.0, 112.0}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius);
        const std::vector<double> found = whiteStretchesAround(dial(), c.centre, radius);
        EXPECT_EQ(found.size(), c.marks.size());
        for (const Mark& mark : c.marks) {
            const auto nearest =
                std::min_element(found.begin(), found.end(), [&](double a, double b) {
                    return std::abs(angleBetween(a, mark.angle)) <
                           std::abs(angleBetween(b, mark.angle));
                });
            // Guards the dereference when no stretch was found, where min_element returns end.
            ASSERT_NE(nearest, found.end());
            EXPECT_LE(std::abs(angleBetween(*nearest, mark.angle)), 1.0)
                << "mark at " << mark.angle << " found at " << *nearest;
        }
    }
}

TEST_P(DialPicture, ThickMarksAreAbout4PixelsWideAndThinOnes1To2) {
    const DialCase& c = GetParam();
    constexpr double kRadius = 106.0;
    constexpr double kStep = 0.02;
    for (const Mark& mark : c.marks) {
        // The ink across the mark, in pixels along the ring.
        double ink = 0;
        for (double d = -4.0; d <= 4.0; d += kStep) {
            const Point p = pointAt(c.centre, mark.angle + d, kRadius);
            // Each step covers kStep degrees of arc, 0.02 × π / 180 × 106 ≈ 0.037 pixel, weighted
            // by green from 0 to 1. The sum is therefore the white width across the ±4° window, in
            // pixels.
            ink += dial().greenAt(p.x, p.y) / 255.0 * kStep * std::numbers::pi / 180.0 * kRadius;
        }
        if (mark.label) {
            EXPECT_NEAR(ink, 4.0, 0.6) << "thick mark at " << mark.angle;
        } else {
            EXPECT_GE(ink, 1.0) << "thin mark at " << mark.angle;
            EXPECT_LE(ink, 2.0) << "thin mark at " << mark.angle;
        }
    }
}

TEST_P(DialPicture, ThickMarksReachFrom92PixelsToTheOuterRadius) {
    const DialCase& c = GetParam();
    for (const Mark& mark : c.marks) {
        if (!mark.label) {
            continue;
        }
        const auto green = [&](double radius) {
            const Point p = pointAt(c.centre, mark.angle, radius);
            return dial().greenAt(p.x, p.y);
        };
        // Green must be high just inside both ends of a thick mark (93 and outerRadius − 1) and
        // low just beyond them (90.5 and outerRadius + 1.5).
        EXPECT_GT(green(93.0), 200) << mark.angle;
        EXPECT_GT(green(c.outerRadius - 1.0), 200) << mark.angle;
        EXPECT_LT(green(90.5), 60) << mark.angle;
        const Point beyond = pointAt(c.centre, mark.angle, c.outerRadius + 1.5);
        // The point past the outer end can fall off the picture, where sampling would clamp to the
        // edge pixel, so it is checked only inside.
        if (dial().contains(roundToInt32(beyond.x), roundToInt32(beyond.y))) {
            EXPECT_LT(green(c.outerRadius + 1.5), 60) << mark.angle;
        }
    }
}

TEST_P(DialPicture, LabelsAreUprightNumbers14PixelsHighCentredOnTheirMarks) {
    const DialCase& c = GetParam();
    // Half the angle between neighbouring labels, less a little.
    const double window = c.number == 0 ? 9.0 : 14.0;
    for (const Mark& mark : c.marks) {
        if (!mark.label) {
            continue;
        }
        SCOPED_TRACE(mark.label);
        // Starts inverted, so the first ink pixel sets every side; left > right afterwards means
        // no ink was found.
        Box box{dial().width, dial().height, -1, -1};
        for (int y = 0; y < dial().height; ++y) {
            for (int x = 0; x < dial().width; ++x) {
                const Point p{x + 0.5, y + 0.5};
                const double distance = std::hypot(p.x - c.centre.x, p.y - c.centre.y);
                // Label ink is any pixel 58 to 89 pixels out, within the window of the mark's
                // angle, with green above 96; their bounding box is taken as the label.
                if (distance < 58.0 || distance > 89.0 ||
                    std::abs(angleBetween(angleOf(p, c.centre), mark.angle)) > window ||
                    dial().at(x, y).g <= 96) {
                    continue;
                }
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
        ASSERT_LE(box.left, box.right) << "no label found";
        EXPECT_NEAR(box.bottom - box.top + 1, 14, 1);
        // The + 1 turns inclusive indices into the continuous middle: columns 10 to 12 span 10.0
        // to 13.0, centred at 11.5.
        const Point middle{(box.left + box.right + 1) / 2.0, (box.top + box.bottom + 1) / 2.0};
        EXPECT_NEAR(angleBetween(angleOf(middle, c.centre), mark.angle), 0.0, 1.5);
        const double distance = std::hypot(middle.x - c.centre.x, middle.y - c.centre.y);
        EXPECT_GE(distance, 75.0);
        EXPECT_LE(distance, 87.0);
    }
}

TEST_P(DialPicture, IsWhiteOnBlackOutsideTheRedZone) {
    const DialCase& c = GetParam();
    int coloured = 0;
    for (int y = 0; y < dial().height; ++y) {
        for (int x = 0; x < dial().width; ++x) {
            const Rgb p = dial().at(x, y);
            const Point at{x + 0.5, y + 0.5};
            const double distance = std::hypot(at.x - c.centre.x, at.y - c.centre.y);
            const double angle = angleOf(at, c.centre);
            const bool inRedZone =
                c.number == 1 && distance > 94 && distance < 119 && angle > 164 && angle < 209;
            coloured += !inRedZone && (p.r != p.g || p.g != p.b);
        }
    }
    EXPECT_EQ(coloured, 0);
    for (auto [x, y] : {std::pair{0, 0},
                        {dial().width - 1, 0},
                        {0, dial().height - 1},
                        {dial().width - 1, dial().height - 1}}) {
        EXPECT_EQ(dial().at(x, y), kBlack) << "corner (" << x << ", " << y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Dials, DialPicture, testing::Values(speedometerCase(), tachometerCase()),
                         [](const testing::TestParamInfo<DialCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SpeedometerDial, Has3By4DotWhereTheNeedleRests) {
    const Bitmap& dial = picture(0);
    const Point centre{114, 114};
    // The dot is expected 73 pixels out at 310°, just before the 10 km/h mark at 312. The 13 by 13
    // box around it takes green above 96 as ink.
    const Point expected = pointAt(centre, 310.0, 73.0);
    const Box around{roundToInt32(expected.x) - 6, roundToInt32(expected.y) - 6,
                     roundToInt32(expected.x) + 6, roundToInt32(expected.y) + 6};
    const Box dot = boundingBox(dial, around, [](Rgb p) { return p.g > 96; });
    EXPECT_EQ(dot.right - dot.left + 1, 3);
    EXPECT_EQ(dot.bottom - dot.top + 1, 4);
    const Point middle{(dot.left + dot.right + 1) / 2.0, (dot.top + dot.bottom + 1) / 2.0};
    EXPECT_NEAR(angleOf(middle, centre), 310.0, 1.5);
    EXPECT_NEAR(std::hypot(middle.x - centre.x, middle.y - centre.y), 73.0, 1.0);
}

class TachometerRedZone : public testing::Test {
  protected:
    static constexpr Point kCentre{117, 115};
    // Each test gets a reference into the shared picture cache; the fixture decodes nothing
    // itself.
    const Bitmap& dial = picture(1);

    // Red ink needs red above 128 and green below 64, which white fails; white is judged by green
    // alone, and black by both channels being low.
    bool redAt(double angle, double radius) const {
        const Point p = pointAt(kCentre, angle, radius);
        return dial.redAt(p.x, p.y) > 128 && dial.greenAt(p.x, p.y) < 64;
    }
    bool whiteAt(double angle, double radius) const {
        const Point p = pointAt(kCentre, angle, radius);
        return dial.greenAt(p.x, p.y) > 128;
    }
    // Whether the ring at `radius` turns black somewhere from one angle to another.
    bool blackGapBetween(double from, double to, double radius) const {
        // Steps 0.05° from `from` to `to` inclusive and stops at the first black sample.
        for (double a = from; a <= to; a += 0.05) {
            const Point p = pointAt(kCentre, a, radius);
            if (dial.redAt(p.x, p.y) < 64 && dial.greenAt(p.x, p.y) < 64) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(TachometerRedZone, SpansFromMidway5500And6000ToJustBefore7000) {
    for (double radius : {99.0, 106.0, 114.0}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius);
        double first = 0, last = 0;
        for (double a = 140; a <= 240; a += 0.05) {
            if (redAt(a, radius)) {
                // first stays 0 until red is seen. The scan starts at 140°, so 0 is never a real
                // hit, and a missing zone fails the 166.5 check.
                first = first == 0 ? a : first;
                last = a;
            }
        }
        EXPECT_NEAR(first, 166.5, 1.0);
        EXPECT_NEAR(last, 207.0, 1.0);
    }
}

TEST_F(TachometerRedZone, RunsFrom96To117PixelsFromTheCentre) {
    for (double angle : {171.0, 184.0, 200.0}) {
        // 94.5 lies before the red begins and 97.5 and 115.5 inside it, checked at three angles
        // across the zone.
        EXPECT_FALSE(redAt(angle, 94.5)) << angle;
        EXPECT_TRUE(redAt(angle, 97.5)) << angle;
        EXPECT_TRUE(redAt(angle, 115.5)) << angle;
    }
}

TEST_F(TachometerRedZone, IsBrokenBesideItsWhiteMarksAndNear168Degrees) {
    constexpr double kRadius = 106.0;
    // At radius 106 the zone must break near 168.5°, on both sides of the white marks at 175 (the
    // 6) and 192.5 (the thin mark after it), and before the 7 at 210.
    EXPECT_TRUE(blackGapBetween(167.8, 169.2, kRadius)) << "near 168.5";
    for (double mark : {175.0, 192.5}) {
        EXPECT_TRUE(whiteAt(mark, kRadius)) << mark;
        EXPECT_TRUE(blackGapBetween(mark - 3.0, mark - 0.5, kRadius)) << "before " << mark;
        EXPECT_TRUE(blackGapBetween(mark + 0.5, mark + 3.0, kRadius)) << "after " << mark;
    }
    EXPECT_TRUE(blackGapBetween(207.0, 209.5, kRadius)) << "before the 7000 mark";
}

// --- Gear-lever diagrams ---------------------------------------------------------------------

const Rgb kPlateBorder{120, 120, 120};
const Rgb kPlateFace{70, 70, 70};
const Rgb kKnobFace{220, 220, 220};
const Rgb kKnobRim{180, 180, 180};
const Rgb kMarkerRed{237, 28, 36};

// One horizontal run: columns first to last inclusive in row.
struct PixelRun {
    int row, first, last;
};

// knob is the knob disc's 21 by 21 bounding box; marker lists the red pixels as runs and is empty
// for neutral.
struct GearCase {
    const char* name;
    int number;
    Box knob;
    std::vector<PixelRun> marker;
    friend void PrintTo(const GearCase& c, std::ostream* os) { *os << c.name; }
};

// Three vertical slots, five columns wide, at columns 23, 48 and 73, run from row 20 to 80. Rows
// 19 and 81 are narrowed to the middle three columns to round their ends. A crossbar over rows 48
// to 52, from column 23 to 77, joins them into the H.
bool inGate(int x, int y) {
    for (int left : {23, 48, 73}) {
        if (x >= left && x <= left + 4 && y >= 20 && y <= 80) {
            return true;
        }
        if (x >= left + 1 && x <= left + 3 && (y == 19 || y == 81)) {
            return true;
        }
    }
    return x >= 23 && x <= 77 && y >= 48 && y <= 52;
}

bool inBox(const Box& box, int x, int y) {
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

class GearDiagram : public testing::TestWithParam<GearCase> {
  protected:
    const Bitmap& diagram() const { return picture(GetParam().number); }
    // A pixel is in the marker when some run covers both its row and its column.
    bool inMarker(int x, int y) const {
        for (const PixelRun& run : GetParam().marker) {
            if (run.row == y && x >= run.first && x <= run.last) {
                return true;
            }
        }
        return false;
    }
};

TEST_P(GearDiagram, UsesExactlyItsColours) {
    std::set<Rgb> colours;
    for (int y = 0; y < diagram().height; ++y) {
        for (int x = 0; x < diagram().width; ++x) {
            colours.insert(diagram().at(x, y));
        }
    }
    // The colours in the picture must equal this palette exactly, so a missing colour fails as
    // much as a stray one. Neutral has no marker, so red must be absent there.
    std::set<Rgb> expected{kWhite, kPlateBorder, kPlateFace, kBlack, kKnobFace, kKnobRim};
    if (!GetParam().marker.empty()) {
        expected.insert(kMarkerRed);
    }
    EXPECT_EQ(colours, expected);
}

TEST_P(GearDiagram, PlateIsARoundedSquareWithA3PixelBorderAndNoWhiteInside) {
    const auto notWhite = [](Rgb p) { return p != kWhite; };
    // Everything off-white lies in rows and columns 3 to 97.
    EXPECT_EQ(boundingBox(diagram(), {0, 0, 100, 100}, notWhite), (Box{3, 3, 97, 97}));

    // Along the straight stretch of each side, rows or columns 20 to 80, the border is three
    // pixels deep (3 to 5 and 95 to 97), and columns 6 and 94 are not border.
    for (int t = 20; t <= 80; ++t) {
        for (int edge : {3, 4, 5, 95, 96, 97}) {
            EXPECT_EQ(diagram().at(edge, t), kPlateBorder) << "column " << edge << ", row " << t;
            EXPECT_EQ(diagram().at(t, edge), kPlateBorder) << "row " << edge << ", column " << t;
        }
        EXPECT_NE(diagram().at(6, t), kPlateBorder);
        EXPECT_NE(diagram().at(94, t), kPlateBorder);
    }
    // These points lie inside the bounding box yet are white, so the corners are rounded off.
    for (auto [x, y] : {std::pair{3, 3}, {4, 4}, {97, 3}, {3, 97}, {96, 96}}) {
        EXPECT_EQ(diagram().at(x, y), kWhite) << "rounded corner at (" << x << ", " << y << ")";
    }
    // Between the first and last plate pixel of every row and column there is no white.
    int whiteInside = 0;
    for (int i = 3; i <= 97; ++i) {
        for (bool isRow : {true, false}) {
            int first = -1, last = -1;
            for (int j = 0; j <= 100; ++j) {
                const Rgb p = isRow ? diagram().at(j, i) : diagram().at(i, j);
                if (p != kWhite) {
                    first = first < 0 ? j : first;
                    last = j;
                }
            }
            for (int j = first; j <= last; ++j) {
                whiteInside += (isRow ? diagram().at(j, i) : diagram().at(i, j)) == kWhite;
            }
        }
    }
    EXPECT_EQ(whiteInside, 0);
}

TEST_P(GearDiagram, GateIsASixSpeedHPatternOnTheFace) {
    const Box& knob = GetParam().knob;
    int wrong = 0;
    for (int y = 8; y <= 92; ++y) {
        for (int x = 8; x <= 92; ++x) {
            // Knob and marker pixels cover parts of the gate, so they are skipped here and checked
            // by their own tests.
            if (inBox(knob, x, y) || inMarker(x, y)) {
                continue;
            }
            const Rgb expected = inGate(x, y) ? kBlack : kPlateFace;
            if (diagram().at(x, y) != expected && ++wrong <= 5) {
                ADD_FAILURE() << "(" << x << ", " << y << ") should be "
                              << (inGate(x, y) ? "gate" : "plate face");
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_P(GearDiagram, KnobIsARimmedDisc21PixelsAcrossEngravedInBlack) {
    const Box& knob = GetParam().knob;
    const auto knobColour = [](Rgb p) { return p == kKnobFace || p == kKnobRim; };
    // The knob is found by its two colours alone. This is an ASSERT because the centre and rim
    // checks index from this box.
    ASSERT_EQ(boundingBox(diagram(), {0, 0, 100, 100}, knobColour), knob);
    ASSERT_EQ(knob.right - knob.left + 1, 21);
    ASSERT_EQ(knob.bottom - knob.top + 1, 21);

    // A 21-pixel box has its middle at offset 10, so (cx, cy) is the centre pixel.
    const int cx = knob.left + 10;
    const int cy = knob.top + 10;
    EXPECT_EQ(diagram().at(knob.left, cy), kKnobRim);
    EXPECT_EQ(diagram().at(knob.left + 1, cy), kKnobRim);
    EXPECT_EQ(diagram().at(cx, knob.bottom), kKnobRim);
    // The box's top-left pixel matches the pixel left of it, so the disc leaves that corner
    // uncovered.
    EXPECT_EQ(diagram().at(knob.left, knob.top), diagram().at(knob.left - 1, knob.top))
        << "the corners of the box are not the knob's";

    // The engraving: black pixels on the face, above ("135") and below ("246") the middle row.
    int above = 0, below = 0, onRim = 0;
    for (int y = knob.top; y <= knob.bottom; ++y) {
        for (int x = knob.left; x <= knob.right; ++x) {
            // Measured between pixel indices, matching a disc centred on pixel (cx, cy).
            const double distance = std::hypot(x - cx, y - cy);
            const Rgb p = diagram().at(x, y);
            if (distance <= 10.5) {
                // A five-row band around the middle is left out, so the ink above and the ink
                // below are counted apart.
                above += p == kBlack && y < cy - 2;
                below += p == kBlack && y > cy + 2;
                // From 9 to 10.5 pixels out only the rim colour is allowed, so the engraving stays
                // off the rim.
                onRim += distance > 9.0 && p != kKnobRim;
                EXPECT_TRUE(p == kKnobFace || p == kKnobRim || p == kBlack)
                    << "(" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_GE(above, 15);
    EXPECT_GE(below, 15);
    EXPECT_EQ(onRim, 0);
}

TEST_P(GearDiagram, RedMarkerIsExactlyItsStretchOfTheGate) {
    int wrong = 0;
    for (int y = 0; y < diagram().height; ++y) {
        for (int x = 0; x < diagram().width; ++x) {
            const bool red = diagram().at(x, y) == kMarkerRed;
            // The check runs both ways: every red pixel must lie in a run, and every run pixel
            // must be red.
            if (red != inMarker(x, y) && ++wrong <= 5) {
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << (red ? "" : "not ") << "red";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Marker rows as (row, first column, last column).
const std::vector<PixelRun> kLeftUpperWedge = {{24, 27, 27}, {25, 26, 27}, {26, 25, 27},
                                               {27, 24, 27}, {28, 23, 27}, {29, 24, 27},
                                               {30, 25, 27}, {31, 26, 27}, {32, 27, 27}};
// Each wedge is nine rows tall and widest at its middle row, where it fills the whole five-column
// slot (23 to 27 on the left, 73 to 77 on the right). It narrows by one column per row; left
// wedges keep column 27 and right ones column 73.
const std::vector<PixelRun> kLeftLowerWedge = {{68, 27, 27}, {69, 26, 27}, {70, 25, 27},
                                               {71, 24, 27}, {72, 23, 27}, {73, 24, 27},
                                               {74, 25, 27}, {75, 26, 27}, {76, 27, 27}};
const std::vector<PixelRun> kRightUpperWedge = {{24, 73, 73}, {25, 73, 74}, {26, 73, 75},
                                                {27, 73, 76}, {28, 73, 77}, {29, 73, 76},
                                                {30, 73, 75}, {31, 73, 74}, {32, 73, 73}};
const std::vector<PixelRun> kRightLowerWedge = {{68, 73, 73}, {69, 73, 74}, {70, 73, 75},
                                                {71, 73, 76}, {72, 73, 77}, {73, 73, 76},
                                                {74, 73, 75}, {75, 73, 74}, {76, 73, 73}};

// Pictures 3 to 8 are gears 1 to 6 and 9 is neutral. The middle-slot markers are five-row blocks
// across columns 48 to 52 with one end row narrowed to 49 to 51: rows 28 to 32 for third gear and
// 68 to 72 for fourth.
INSTANTIATE_TEST_SUITE_P(
    Gears, GearDiagram,
    testing::Values(
        GearCase{"Gear1KnobUpLeft", 3, {8, 8, 28, 28}, kLeftUpperWedge},
        GearCase{"Gear2KnobDownLeft", 4, {8, 72, 28, 92}, kLeftLowerWedge},
        GearCase{"Gear3KnobUpMiddle",
                 5,
                 {40, 7, 60, 27},
                 {{28, 48, 52}, {29, 48, 52}, {30, 48, 52}, {31, 48, 52}, {32, 49, 51}}},
        GearCase{"Gear4KnobDownMiddle",
                 6,
                 {40, 73, 60, 93},
                 {{68, 49, 51}, {69, 48, 52}, {70, 48, 52}, {71, 48, 52}, {72, 48, 52}}},
        GearCase{"Gear5KnobUpRight", 7, {72, 8, 92, 28}, kRightUpperWedge},
        GearCase{"Gear6KnobDownRight", 8, {72, 72, 92, 92}, kRightLowerWedge},
        GearCase{"NeutralKnobInTheMiddle", 9, {40, 40, 60, 60}, {}}),
    [](const testing::TestParamInfo<GearCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zendrov
