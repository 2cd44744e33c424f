#pragma once

// Pictures held by the drawing surface and the needles made from them. A picture's colourKey
// marks the colour that counts as transparent in keyed copies and in needles; changing the key
// takes effect at once, for the picture and for every needle made from it.

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zendrov {

/// A 24-bit colour packed as 0x00BBGGRR: red in the low byte.
using Colour = uint32_t;

/// The same colour as Qt's 0xFFRRGGBB.
inline uint32_t toArgb(Colour colour) {
    const uint32_t red = colour & 0xFFu;
    const uint32_t green = (colour >> 8) & 0xFFu;
    const uint32_t blue = (colour >> 16) & 0xFFu;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

/// A horizontal run of pixels in a picture: `length` pixels from (`column`, `row`) rightwards.
struct PixelRun {
    int row;
    int column;
    int length;
};

struct SurfaceImage {
    /// The picture's pixels, Format_RGB32, in device pixels.
    QImage pixels;
    /// The device pixels per logical pixel the picture was drawn for: 1 for the built-in
    /// pictures, the screen's ratio for those drawn for it.
    double ratio = 1.0;
    /// The transparent colour; black when the picture is made. Change it with setColourKey.
    Colour colourKey = 0x000000;
    /// The runs of pixels that are not the key, top to bottom and left to right: what a keyed
    /// copy copies, worked out when the key is set rather than in every frame.
    std::vector<PixelRun> opaqueRuns;
    /// Only a texture-capable picture can become a needle.
    bool textureCapable = false;
    /// Texture-capable pictures only: the smallest part of the picture outside which every
    /// texel is transparent, plus a transparent border of one texel so that filtering fades
    /// to nothing at its edges; premultiplied ARGB with alpha 0 for the key. Null when the
    /// whole picture is transparent.
    QImage texture;
    /// Where the texture's top-left texel lies in the picture.
    QPoint textureOrigin;
};

/// A picture made from `picture`, drawn for `ratio` device pixels per logical pixel; null when
/// `picture` is null or the ratio is not usable.
std::shared_ptr<SurfaceImage> makeSurfaceImage(const QImage& picture, bool textureCapable,
                                               double ratio = 1.0);

/// Sets the transparent colour; needles made from the picture follow.
void setColourKey(SurfaceImage& image, Colour key);

/// A square textured quad drawn rotated about its own centre.
struct Needle {
    std::shared_ptr<const SurfaceImage> image;
    /// Quad size in logical pixels; the picture's logical size until the needle is scaled.
    int quadWidth = 0;
    int quadHeight = 0;
    /// Degrees, clockwise on the screen; 0 shows the picture as it is.
    float angle = 0.0f;
};

/// A needle with angle 0 showing the whole picture at its own logical size; none when the
/// picture is missing or not texture-capable.
std::optional<Needle> makeNeedle(std::shared_ptr<const SurfaceImage> image);

/// Changes the quad size; sizes below 1 leave a needle that is never drawn.
void scaleNeedle(Needle& needle, int quadWidth, int quadHeight);

}  // namespace zendrov
