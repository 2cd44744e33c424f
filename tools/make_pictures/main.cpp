// make_pictures OUTPUT_DIR: draws the ten dashboard pictures as 24-bit bitmap files and the program
// icon as PNG into OUTPUT_DIR, and the icon in the icon theme's sizes into OUTPUT_DIR/hicolor. The
// output is committed under assets/pictures; drawing is deterministic, so a second run gives the
// same bytes.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstdio>

#include "bmp_writer.h"
#include "dashboard/picture_catalog.h"
#include "dashboard_pictures.h"
#include "outline_font.h"
#include "program_icon.h"

namespace {

using namespace zendrov;
using namespace zendrov::pictures;

bool writeBytes(const QDir& directory, const char* fileName, const QByteArray& bytes) {
    QFile file(directory.filePath(QString::fromUtf8(fileName)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

QByteArray encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The pictures are drawn off screen; no display is needed or used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures OUTPUT_DIR\n");
        return 2;
    }
    const QDir outputDir(QString::fromLocal8Bit(argv[1]));
    if (!outputDir.exists() && !QDir().mkpath(outputDir.path())) {
        std::fprintf(stderr, "make_pictures: cannot create %s\n", argv[1]);
        return 1;
    }

    const OutlineFont font{QString::fromUtf8(kDialFontFile)};
    if (!font.isValid()) {
        std::fprintf(stderr, "make_pictures: cannot load %s (package fonts-liberation)\n",
                     kDialFontFile);
        return 1;
    }

    for (int number = 0; number < kDashboardPictureCount; ++number) {
        const PictureInfo& info = *dashboardPicture(number);
        const QImage picture = drawDashboardPicture(number, font);
        if (picture.width() != info.width || picture.height() != info.height) {
            std::fprintf(stderr, "make_pictures: %s drawn at the wrong size\n", info.name);
            return 1;
        }
        if (!writeBytes(outputDir, info.fileName, encodeBmp(picture))) {
            return 1;
        }
    }
    const QByteArray icon = encodePng(drawProgramIcon());
    if (icon.isEmpty() || !writeBytes(outputDir, programIcon().fileName, icon)) {
        return 1;
    }
    for (const int size : kIconThemeSizes) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        const QByteArray themeIcon = encodePng(drawProgramIcon(size));
        if (!QDir().mkpath(outputDir.filePath(folder)) || themeIcon.isEmpty() ||
            !writeBytes(QDir(outputDir.filePath(folder)), "zendrov.png", themeIcon)) {
            return 1;
        }
    }
    return 0;
}
