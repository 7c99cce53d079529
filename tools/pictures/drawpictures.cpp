// drawpictures: draws the program's pictures from the text pixel maps in res/pictures.
//
//   drawpictures PICTURES_DIR OUT_DIR
//
// reads PICTURES_DIR/mainicon.txt and PICTURES_DIR/programicon.txt (their format is described at
// the top of mainicon.txt) and writes into OUT_DIR:
//   MAINICON.ico       the 766-byte icon: one 32 x 32 image, 16 colours, all-opaque mask
//   ProgramIcon.bmp    the About box picture: 24 bits per pixel, uncompressed
//   slangquiz.svg      the icon as vector shapes, a rectangle per run of equal pixels
//   slangquiz-32.png   the icon as a 32 x 32 RGB PNG for the hicolor theme
// The output depends on the maps alone, byte for byte, so the committed pictures can be checked
// against their sources. Exit code 0 on success, 1 on a bad map or a failed write, 2 on bad usage.

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    std::uint8_t r, g, b;
};

// The standard 16-colour palette, in the order the 4-bit icon format numbers it.
constexpr std::array<Rgb, 16> kStandardPalette{{
    {0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00},
    {0x00, 0x80, 0x00},
    {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80},
    {0x80, 0x00, 0x80},
    {0x00, 0x80, 0x80},
    {0xc0, 0xc0, 0xc0},
    {0x80, 0x80, 0x80},
    {0xff, 0x00, 0x00},
    {0x00, 0xff, 0x00},
    {0xff, 0xff, 0x00},
    {0x00, 0x00, 0xff},
    {0xff, 0x00, 0xff},
    {0x00, 0xff, 0xff},
    {0xff, 0xff, 0xff},
}};

struct PixelMap {
    std::string name;  // file name, for messages
    int width = 0;
    int height = 0;
    int depth = 0;                     // 4 or 24
    std::map<char, int> paletteIndex;  // depth 4 only
    std::map<char, Rgb> colour;
    std::vector<std::string> rows;  // top row first

    Rgb at(int x, int y) const { return colour.at(rows[y][x]); }
    int indexAt(int x, int y) const { return paletteIndex.at(rows[y][x]); }
};

[[noreturn]] void fail(const std::string& file, int line, const std::string& what) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

bool parseHex(const std::string& text, Rgb& out) {
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const unsigned long v = std::stoul(text, nullptr, 16);
    out = {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
    return true;
}

PixelMap readMap(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open");
    PixelMap map;
    map.name = name;
    std::string line;
    int lineNo = 0;
    bool inPixels = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inPixels) {
            if (int(map.rows.size()) == map.height) {
                if (line.find_first_not_of(' ') == std::string::npos)
                    continue;  // blank lines after the picture
                fail(name, lineNo, "more than " + std::to_string(map.height) + " pixel rows");
            }
            if (int(line.size()) != map.width)
                fail(name, lineNo,
                     "pixel row of " + std::to_string(line.size()) + " characters, expected " +
                         std::to_string(map.width));
            for (std::size_t x = 0; x < line.size(); ++x)
                if (!map.colour.count(line[x]))
                    fail(name, lineNo,
                         std::string("character '") + line[x] + "' in column " +
                             std::to_string(x + 1) + " has no colour");
            map.rows.push_back(line);
            continue;
        }
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#') continue;
        if (key == "size") {
            if (!(words >> map.width >> map.height) || map.width < 1 || map.height < 1 ||
                map.width > 256 || map.height > 256)
                fail(name, lineNo, "size needs a width and a height from 1 to 256");
        } else if (key == "depth") {
            if (!(words >> map.depth) || (map.depth != 4 && map.depth != 24))
                fail(name, lineNo, "depth must be 4 or 24");
        } else if (key == "colour") {
            std::string ch, value;
            if (map.depth == 0) fail(name, lineNo, "colour before depth");
            if (!(words >> ch >> value) || ch.size() != 1)
                fail(name, lineNo, "colour needs one character and a value");
            if (map.colour.count(ch[0])) fail(name, lineNo, "colour '" + ch + "' given twice");
            Rgb rgb{};
            if (map.depth == 4) {
                if (value.find_first_not_of("0123456789") != std::string::npos ||
                    value.size() > 2 || std::stoi(value) > 15)
                    fail(name, lineNo, "a 16-colour picture takes a palette index from 0 to 15");
                map.paletteIndex[ch[0]] = std::stoi(value);
                rgb = kStandardPalette[std::stoi(value)];
            } else if (!parseHex(value, rgb)) {
                fail(name, lineNo, "a 24-bit picture takes a colour as RRGGBB in hex");
            }
            map.colour[ch[0]] = rgb;
        } else if (key == "pixels") {
            if (map.width == 0 || map.depth == 0 || map.colour.empty())
                fail(name, lineNo, "pixels before size, depth and colours");
            inPixels = true;
        } else {
            fail(name, lineNo, "unknown key '" + key + "'");
        }
    }
    if (int(map.rows.size()) != map.height)
        fail(name, lineNo,
             std::to_string(map.rows.size()) + " pixel rows, expected " +
                 std::to_string(map.height));
    return map;
}

void put16(Bytes& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
void put32be(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}
void putText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

void bitmapInfoHeader(Bytes& out, int width, int height, int bits, std::uint32_t imageSize) {
    put32(out, 40);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height));
    put16(out, 1);  // planes
    put16(out, unsigned(bits));
    put32(out, 0);  // BI_RGB: uncompressed
    put32(out, imageSize);
    put32(out, 0);  // horizontal and vertical resolution: unspecified
    put32(out, 0);
    put32(out, 0);  // colours used: all that the bit depth allows
    put32(out, 0);  // important colours: all
}

// Icon file: header, one directory entry, then the image as a bitmap whose height counts the
// colour (XOR) rows and the mask (AND) rows together. 6 + 16 + 744 = 766 bytes.
Bytes drawIcon(const PixelMap& map) {
    if (map.width != 32 || map.height != 32 || map.depth != 4)
        throw std::runtime_error(map.name + ": the icon must be 32 x 32 with depth 4");
    const std::uint32_t xorSize = 32 * 32 / 2, andSize = 32 * 4;
    const std::uint32_t imageSize = 40 + 16 * 4 + xorSize + andSize;
    Bytes out;
    put16(out, 0);  // reserved
    put16(out, 1);  // type: icon
    put16(out, 1);  // one image
    out.push_back(32);
    out.push_back(32);
    out.push_back(16);  // colours
    out.push_back(0);   // reserved
    put16(out, 1);      // planes
    put16(out, 4);      // bits per pixel
    put32(out, imageSize);
    put32(out, 22);  // offset of the image: after header and directory
    bitmapInfoHeader(out, 32, 64, 4, xorSize + andSize);
    for (const Rgb& c : kStandardPalette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = 31; y >= 0; --y)  // bottom row first; left pixel in the high nibble
        for (int x = 0; x < 32; x += 2)
            out.push_back(std::uint8_t(map.indexAt(x, y) << 4 | map.indexAt(x + 1, y)));
    out.insert(out.end(), andSize, 0);  // mask bit 0: opaque
    return out;
}

Bytes drawBitmap(const PixelMap& map) {
    if (map.depth != 24)
        throw std::runtime_error(map.name + ": the About box picture must have depth 24");
    const std::uint32_t rowSize = (std::uint32_t(map.width) * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = rowSize * std::uint32_t(map.height);
    Bytes out;
    putText(out, "BM");
    put32(out, 14 + 40 + imageSize);
    put32(out, 0);  // reserved
    put32(out, 14 + 40);
    bitmapInfoHeader(out, map.width, map.height, 24, imageSize);
    for (int y = map.height - 1; y >= 0; --y) {
        for (int x = 0; x < map.width; ++x) {
            const Rgb c = map.at(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        out.insert(out.end(), rowSize - std::uint32_t(map.width) * 3, 0);
    }
    return out;
}

std::string hexColour(Rgb c) {
    static const char digits[] = "0123456789abcdef";
    std::string s = "#";
    for (std::uint8_t v : {c.r, c.g, c.b}) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

// One path per colour other than the field's (the top-left pixel's), a closed 1-pixel-high
// rectangle per horizontal run; crispEdges keeps the pixel look at every size.
Bytes drawSvg(const PixelMap& map) {
    const char field = map.rows[0][0];
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << map.width << "\" height=\""
        << map.height << "\" viewBox=\"0 0 " << map.width << ' ' << map.height
        << "\" shape-rendering=\"crispEdges\">\n"
        << "  <title>ТЕСТ СЛЕНГ DIMOR_k</title>\n"
        << "  <rect width=\"" << map.width << "\" height=\"" << map.height << "\" fill=\""
        << hexColour(map.colour.at(field)) << "\"/>\n";
    for (const auto& [ch, rgb] : map.colour) {
        if (ch == field) continue;
        svg << "  <path fill=\"" << hexColour(rgb) << "\" d=\"";
        const char* separator = "";
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width;) {
                if (map.rows[y][x] != ch) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < map.width && map.rows[y][end] == ch) ++end;
                svg << separator << 'M' << x << ' ' << y << 'h' << end - x << "v1h-" << end - x
                    << 'z';
                separator = " ";
                x = end;
            }
        svg << "\"/>\n";
    }
    svg << "</svg>\n";
    const std::string text = svg.str();
    return Bytes(text.begin(), text.end());
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

std::uint32_t adler32(const Bytes& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void pngChunk(Bytes& out, const char* type, const Bytes& data) {
    put32be(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    putText(out, type);
    out.insert(out.end(), data.begin(), data.end());
    put32be(out, crc32(out.data() + start, out.size() - start));  // over type and data
}

// A zlib stream of "stored" (uncompressed) deflate blocks, each at most 65535 bytes.
Bytes zlibStored(const Bytes& raw) {
    Bytes out{0x78, 0x01};  // deflate, 32 KiB window, no dictionary; a multiple of 31 as required
    std::size_t pos = 0;
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
        out.push_back(pos + n == raw.size() ? 1 : 0);  // BFINAL, BTYPE 00
        put16(out, unsigned(n));
        put16(out, unsigned(~n & 0xffff));
        out.insert(out.end(), raw.begin() + std::ptrdiff_t(pos),
                   raw.begin() + std::ptrdiff_t(pos + n));
        pos += n;
    } while (pos < raw.size());
    put32be(out, adler32(raw));
    return out;
}

Bytes drawPng(const PixelMap& map) {
    Bytes raw;
    for (int y = 0; y < map.height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < map.width; ++x) {
            const Rgb c = map.at(x, y);
            raw.insert(raw.end(), {c.r, c.g, c.b});
        }
    }
    Bytes header;
    put32be(header, std::uint32_t(map.width));
    put32be(header, std::uint32_t(map.height));
    header.insert(header.end(),
                  {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    pngChunk(out, "IHDR", header);
    pngChunk(out, "IDAT", zlibStored(raw));
    pngChunk(out, "IEND", {});
    return out;
}

void writeFile(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    out.close();
    if (!out) throw std::runtime_error(path + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: drawpictures PICTURES_DIR OUT_DIR\n";
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    try {
        const PixelMap icon = readMap(in + "/mainicon.txt", "mainicon.txt");
        const PixelMap about = readMap(in + "/programicon.txt", "programicon.txt");
        writeFile(out + "/MAINICON.ico", drawIcon(icon));
        writeFile(out + "/ProgramIcon.bmp", drawBitmap(about));
        writeFile(out + "/slangquiz.svg", drawSvg(icon));
        writeFile(out + "/slangquiz-32.png", drawPng(icon));
    } catch (const std::exception& e) {
        std::cerr << "drawpictures: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
