/*
 * Builds a 24-bit Windows bitmap in memory, byte by byte: a 14-byte file header, a 40-byte
 * information header, then the pixel rows. The image is first converted to 8-bit RGB, then written
 * from the bottom row up, each pixel as blue, green, red, each row padded with zeros to a multiple
 * of 4 bytes.
 */
#include "bmp_writer.h"

#include <cstdint>

namespace zendrov::pictures {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr uint16_t kBitsPerPixel = 24;
constexpr uint32_t kUncompressed = 0;      // BI_RGB
constexpr int32_t kPixelsPerMetre = 2835;  // 72 dots per inch

// Writes the lowest byteCount bytes of value, least significant byte first.
void appendLittleEndian(QByteArray& out, uint32_t value, int byteCount) {
    for (int i = 0; i < byteCount; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

}  // namespace

QByteArray encodeBmp(const QImage& image) {
    // In RGB888 each scanline holds 3 bytes per pixel in R, G, B order, so any alpha is dropped
    // here.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const uint32_t width = static_cast<uint32_t>(rgb.width());
    const uint32_t height = static_cast<uint32_t>(rgb.height());
    // Rounds a row up to a multiple of 4 bytes: width 5 gives 15, plus 3 is 18, masked down to 16.
    const uint32_t rowBytes = (width * 3u + 3u) & ~3u;
    const uint32_t pixelBytes = rowBytes * height;
    const uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;

    QByteArray out;
    out.reserve(static_cast<qsizetype>(pixelOffset + pixelBytes));

    // BITMAPFILEHEADER
    out.append("BM", 2);
    // The whole file's size: 54 header bytes plus the pixel bytes.
    appendLittleEndian(out, pixelOffset + pixelBytes, 4);
    appendLittleEndian(out, 0, 2);
    appendLittleEndian(out, 0, 2);
    // The pixels start right after the two headers, at byte 54.
    appendLittleEndian(out, pixelOffset, 4);

    // BITMAPINFOHEADER; a positive height means the rows are stored bottom-up.
    appendLittleEndian(out, kInfoHeaderSize, 4);
    appendLittleEndian(out, width, 4);
    appendLittleEndian(out, height, 4);
    appendLittleEndian(out, 1, 2);  // planes
    appendLittleEndian(out, kBitsPerPixel, 2);
    appendLittleEndian(out, kUncompressed, 4);
    appendLittleEndian(out, pixelBytes, 4);
    appendLittleEndian(out, kPixelsPerMetre, 4);
    appendLittleEndian(out, kPixelsPerMetre, 4);
    appendLittleEndian(out, 0, 4);  // colours used: no palette
    appendLittleEndian(out, 0, 4);  // important colours

    // A positive height means bottom-up rows, so the image's last row goes first.
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const uchar* row = rgb.constScanLine(y);
        for (uint32_t x = 0; x < width; ++x) {
            const uchar* pixel = row + 3 * x;
            // Reverses the scanline's R, G, B into the B, G, R order that the format stores.
            out.append(static_cast<char>(pixel[2]));
            out.append(static_cast<char>(pixel[1]));
            out.append(static_cast<char>(pixel[0]));
        }
        // Adds the zeros from 3 × width up to rowBytes; width 5 gets one padding byte.
        for (uint32_t pad = width * 3u; pad < rowBytes; ++pad) {
            out.append('\0');
        }
    }
    return out;
}

}  // namespace zendrov::pictures
