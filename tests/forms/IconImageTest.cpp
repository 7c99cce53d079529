// The icon decoder against Qt's own icon reader, on the program's icon and on small made-up icons,
// and on damaged files, which must give a null image rather than a read out of bounds.

#include <QFile>
#include <QImageReader>
#include <QTest>
#include <cstdint>
#include <vector>

#include "forms/IconImage.h"

namespace {

// Builds icon files in memory and checks what DecodeIconImage makes of them, beside one real icon
// compared with Qt's own reading. Put appends little-endian fields, MakeIcon joins them into a
// whole file, and the test slots decode the result. The damaged cases start from one good file,
// first shown to decode, so that a null image can be put down to the change made.
void Put(QByteArray& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(static_cast<char>(v >> (8 * i) & 0xFF));
}

// An icon file of one image: `rows` top-down, each pixel a palette index (bpp <= 8) or 0xRRGGBB.
QByteArray MakeIcon(int bpp, const std::vector<std::vector<std::uint32_t>>& rows,
                    const std::vector<QRgb>& palette, const std::vector<std::vector<int>>& masked) {
    // The first row sets the width, so `rows` must not be empty; `masked` needs one list of x
    // positions per row.
    const int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
    QByteArray dib;
    // The stored height counts colour rows and mask rows together, hence twice the image's.
    Put(dib, 40, 4), Put(dib, width, 4), Put(dib, 2 * height, 4), Put(dib, 1, 2), Put(dib, bpp, 2);
    Put(dib, 0, 4), Put(dib, 0, 4), Put(dib, 0, 4), Put(dib, 0, 4);
    Put(dib, static_cast<std::uint32_t>(palette.size()), 4), Put(dib, 0, 4);
    for (QRgb c : palette) Put(dib, qBlue(c) | qGreen(c) << 8 | qRed(c) << 16, 4);
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row;
        if (bpp <= 8) {
            std::uint32_t acc = 0;
            int bits = 0;
            for (std::uint32_t v : rows[y]) {
                // Pixels fill each byte from its high bits: at 4 bpp the row 0, 1, 2 gives 0x01,
                // then 0x20 from the leftover below, then two zero bytes of padding.
                acc = acc << bpp | v, bits += bpp;
                if (bits == 8) row.append(static_cast<char>(acc)), acc = 0, bits = 0;
            }
            if (bits) row.append(static_cast<char>(acc << (8 - bits)));
        } else {
            for (std::uint32_t v : rows[y]) Put(row, v, bpp / 8);
        }
        while (row.size() % 4) row.append('\0');
        dib += row;
    }
    for (int y = height - 1; y >= 0; --y) {
        // One bit per pixel, rows padded to 32 bits; a set bit means transparent, so x = 2 sets
        // 0x20 in the first byte.
        QByteArray row(((width + 31) / 32) * 4, '\0');
        for (int x : masked[y]) row[x / 8] = static_cast<char>(row[x / 8] | 0x80 >> (x % 8));
        dib += row;
    }
    QByteArray file;
    Put(file, 0, 2), Put(file, 1, 2), Put(file, 1, 2);
    Put(file, width, 1), Put(file, height, 1), Put(file, 0, 1), Put(file, 0, 1), Put(file, 1, 2);
    // The image starts at 22, after the 6-byte file header and one 16-byte directory entry.
    Put(file, bpp, 2), Put(file, static_cast<std::uint32_t>(dib.size()), 4), Put(file, 22, 4);
    return file + dib;
}

}  // namespace

class IconImageTest : public QObject {
    Q_OBJECT

private slots:
    void programIconDecodesAsQtReadsIt() {
        QFile file(SLANGQUIZ_SOURCE_DIR "/res/MAINICON.ico");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QImage ours = DecodeIconImage(bytes);
        QCOMPARE(ours.size(), QSize(32, 32));
        // QImage equality also compares formats, so Qt's image is brought to ARGB32 first.
        QImage theirs = QImage::fromData(bytes, "ICO").convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!theirs.isNull());
        QCOMPARE(ours, theirs);
    }

    void paletteDirectColourAndMask() {
        const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
        const QImage four =
            DecodeIconImage(MakeIcon(4, {{0, 1, 2}, {2, 1, 0}}, {red, green, blue}, {{}, {2}}));
        QCOMPARE(four.size(), QSize(3, 2));
        QCOMPARE(four.pixel(0, 0), red);
        QCOMPARE(four.pixel(1, 0), green);
        QCOMPARE(four.pixel(2, 0), blue);
        QCOMPARE(four.pixel(0, 1), blue);
        QCOMPARE(qAlpha(four.pixel(2, 1)), 0);  // masked

        const QImage direct = DecodeIconImage(MakeIcon(24, {{0x123456, 0xABCDEF}}, {}, {{}}));
        QCOMPARE(direct.pixel(0, 0), qRgb(0x12, 0x34, 0x56));
        QCOMPARE(direct.pixel(1, 0), qRgb(0xAB, 0xCD, 0xEF));
    }

    void damagedFilesGiveNoImage_data() {
        QTest::addColumn<QByteArray>("file");
        // 86 bytes: 22 of headers, 40 of bitmap header, 8 of palette, 8 of pixels and 8 of mask.
        const QByteArray good =
            MakeIcon(8, {{1, 0}, {0, 1}}, {qRgb(0, 0, 0), qRgb(9, 9, 9)}, {{}, {}});
        QVERIFY(!DecodeIconImage(good).isNull());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << good.left(6);
        QTest::newRow("mask cut off") << good.left(good.size() - 1);
        // Ends after the two pixels of the first stored row, before its padding.
        QTest::newRow("pixels cut off") << good.left(22 + 40 + 8 + 2);
        QByteArray b = good;
        b[2] = 2;  // a cursor file, not an icon
        QTest::newRow("not an icon") << b;
        b = good;
        // The offset's low byte goes from 22 to 127, beyond the 86 bytes there are.
        b[18] = 0x7F;  // image offset past the end
        QTest::newRow("offset past the end") << b;
        b = good;
        b[22 + 14] = 16;  // 16 bits per pixel is not a form icons use
        QTest::newRow("16 bits per pixel") << b;
        b = good;
        b[22 + 16] = 1;  // RLE compression
        QTest::newRow("compressed") << b;
        b = good;
        b[22 + 4] = static_cast<char>(200);  // 200 pixels wide, with the data of 2
        QTest::newRow("width beyond the data") << b;
        b = good;
        // Overwrites the bitmap header's size field, where a PNG's signature would stand.
        b.replace(22, 4, QByteArray("\x89PNG", 4));
        QTest::newRow("PNG image") << b;
    }

    void damagedFilesGiveNoImage() {
        QFETCH(QByteArray, file);
        QVERIFY(DecodeIconImage(file).isNull());
    }
};

QTEST_GUILESS_MAIN(IconImageTest)

#include "IconImageTest.moc"
