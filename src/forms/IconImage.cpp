/*
 * Decodes the first image of an icon file, an uncompressed bitmap with a transparency mask, into a
 * 32-bit ARGB image. Sizes and offsets from the file are checked before the pixel loop, which then
 * reads without further tests, so those checks must cover whatever the loop reads. Input that
 * fails a check gives a null image.
 */
#include "forms/IconImage.h"

#include <cstdint>

namespace {

// Has no bounds check of its own. Bytes 0x28 0x01 give 0x0128; the unsigned cast keeps a byte
// above 0x7F from sign-extending.
std::uint32_t Le(const QByteArray& b, qsizetype at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

}  // namespace

QImage DecodeIconImage(const QByteArray& file) {
    // ICONDIR (6 bytes), then one 16-byte ICONDIRENTRY per image.
    if (file.size() < 22 || Le(file, 0, 2) != 0 || Le(file, 2, 2) != 1 || Le(file, 4, 2) < 1)
        return {};
    const std::uint32_t size = Le(file, 14, 4), offset = Le(file, 18, 4);
    // Size is compared with what is left after offset because the 32-bit sum of the two could
    // wrap.
    if (offset > static_cast<std::uint32_t>(file.size()) || size > file.size() - offset) return {};
    const qsizetype dib = offset;

    // BITMAPINFOHEADER; its height counts the colour rows and the mask rows together.
    if (size < 40 || Le(file, dib, 4) != 40) return {};
    const std::int32_t width = static_cast<std::int32_t>(Le(file, dib + 4, 4));
    const std::int32_t height = static_cast<std::int32_t>(Le(file, dib + 8, 4)) / 2;
    const std::uint32_t bpp = Le(file, dib + 14, 2), compression = Le(file, dib + 16, 4);
    if (width <= 0 || width > 256 || height <= 0 || height > 256 || compression != 0) return {};
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return {};

    std::uint32_t colours = bpp <= 8 ? Le(file, dib + 32, 4) : 0;
    // Zero means a full palette, 16 colours at 4 bits; a nonzero count also keeps the modulo in
    // the pixel loop valid.
    if (bpp <= 8 && (colours == 0 || colours > (1u << bpp))) colours = 1u << bpp;
    const qsizetype palette = dib + 40;
    const qsizetype pixels = palette + 4 * static_cast<qsizetype>(colours);
    // Rows are padded to 4 bytes: 17 pixels at 4 bits are 68 bits, which take 12 bytes.
    const qsizetype stride = ((static_cast<qsizetype>(width) * bpp + 31) / 32) * 4;
    const qsizetype maskStride = ((width + 31) / 32) * 4;
    const qsizetype mask = pixels + stride * height;
    // The mask lies last, so this one test covers palette, pixels and mask.
    if (mask + maskStride * height > dib + static_cast<qsizetype>(size)) return {};

    QImage image(width, height, QImage::Format_ARGB32);
    for (std::int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const qsizetype row = pixels + stride * (height - 1 - y);
        const qsizetype maskRow = mask + maskStride * (height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (std::int32_t x = 0; x < width; ++x) {
            QRgb colour;
            if (bpp <= 8) {
                const qsizetype bit = static_cast<qsizetype>(x) * bpp;
                const std::uint32_t byte = static_cast<std::uint8_t>(file[row + bit / 8]);
                // The leftmost pixel sits in the high bits: at 4 bits, x = 3 starts at bit 12, so
                // byte 1 is shifted by 0.
                const std::uint32_t index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                const qsizetype entry = palette + 4 * static_cast<qsizetype>(index % colours);
                colour = qRgb(static_cast<std::uint8_t>(file[entry + 2]),
                              static_cast<std::uint8_t>(file[entry + 1]),
                              static_cast<std::uint8_t>(file[entry]));
            } else {
                const qsizetype at = row + static_cast<qsizetype>(x) * (bpp / 8);
                const int alpha = bpp == 32 ? static_cast<std::uint8_t>(file[at + 3]) : 255;
                colour = qRgba(static_cast<std::uint8_t>(file[at + 2]),
                               static_cast<std::uint8_t>(file[at + 1]),
                               static_cast<std::uint8_t>(file[at]), alpha);
            }
            // A set mask bit clears the pixel whatever alpha it carries.
            const bool transparent =
                (static_cast<std::uint8_t>(file[maskRow + x / 8]) >> (7 - x % 8)) & 1;
            out[x] = transparent ? qRgba(0, 0, 0, 0) : colour;
        }
    }
    return image;
}
