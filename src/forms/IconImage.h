#pragma once
// The first image of an icon file, decoded without Qt's image plugins: loading the plugin took a
// noticeable share of the program's start-up, and the windows' icon is a plain paletted one.

#include <QByteArray>
#include <QImage>

// Decodes the first image of an .ico file when it is a bitmap of 1, 4 or 8 bits per pixel with a
// palette, or of 24 or 32 bits, with its 1-bit transparency mask. A null image for anything else
// (PNG-compressed images included), so that the caller can fall back to a general reader.
QImage DecodeIconImage(const QByteArray& file);
