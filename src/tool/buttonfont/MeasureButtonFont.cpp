// measurebuttonfont: measures how the program's answer button lays out its caption and writes
// the result as the tool's table (src/tool/ButtonFont.cpp).
//
//   measurebuttonfont OUT
//
// Runs with any Qt platform (the build uses offscreen). It builds an answer button exactly as the
// main window does (249 x 33, bold 11-pixel form font, wrapping caption) and measures, for every
// Windows-1251 byte, its advance and right bearing in that font, the kerning of every pair of
// printable characters, and where Qt's line breaking allows a line to end between two characters.
// The output depends only on the font files and the Qt version. Exit code 0 on success, 1 when
// OUT cannot be written, 2 on bad usage.

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStyleOptionButton>
#include <QTextBoundaryFinder>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "forms/TButton.h"
#include "runtime/Cp1251.h"

namespace {

constexpr int kButtonWidth = 249;
constexpr int kButtonHeight = 33;

// An answer button that lets the caption's rectangle be read.
class MeasuredButton : public TButton {
public:
    using TButton::TButton;
    QRect CaptionRect() {
        QStyleOptionButton option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    }
};

QString Char(int byte) {
    const std::string one(1, static_cast<char>(byte));
    return QString::fromStdString(Cp1251ToUtf8(one));
}

bool Printable(int byte) {
    return byte >= 0x20 && byte != 0x7f && byte != 0x98;
}

int To64(qreal pixels) {
    return static_cast<int>(std::lround(pixels * 64));
}

bool BreakAt(const QString& text, int position) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    finder.setPosition(position);
    return finder.isAtBoundary() &&
           finder.boundaryReasons().testFlag(QTextBoundaryFinder::BreakOpportunity);
}

void WriteArray(std::ostream& out, const char* name, const char* type, const std::vector<int>& v) {
    out << "const " << type << ' ' << name << "[] = {";
    for (std::size_t i = 0; i < v.size(); ++i)
        out << (i % 16 == 0 ? "\n   " : "") << ' ' << v[i] << ',';
    out << "\n};\n";
}

std::string Generate() {
    MeasuredButton button(nullptr);
    button.SetBounds(0, 0, kButtonWidth, kButtonHeight);
    button.SetFont(TFont{"MS Sans Serif", -11, fsBold, clWindowText});
    button.SetWordWrap(true);
    const QRect caption = button.CaptionRect();
    const QFont font = button.font();
    const QFontMetricsF metrics(font);
    const QFontInfo info(font);

    std::vector<int> advance(256), bearing(256);
    std::vector<qreal> exact(256);
    for (int b = 0; b < 256; ++b) {
        exact[b] = metrics.horizontalAdvance(Char(b));
        advance[b] = To64(exact[b]);
        bearing[b] = To64(metrics.rightBearing(Char(b).at(0)));
    }
    std::ostringstream kerning;
    std::size_t pairs = 0;
    for (int a = 0x20; a < 256; ++a) {
        if (!Printable(a)) continue;
        for (int b = 0x20; b < 256; ++b) {
            if (!Printable(b)) continue;
            const int adjust =
                To64(metrics.horizontalAdvance(Char(a) + Char(b)) - exact[a] - exact[b]);
            if (adjust == 0) continue;
            kerning << "    {" << a << ", " << b << ", " << adjust << "},\n";
            ++pairs;
        }
    }

    // The break rules of every byte pair, direct and with a blank between; bytes whose rows and
    // columns agree in both tables form one class.
    std::vector<std::string> direct(256, std::string(256, '0')), spaced = direct;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            direct[a][b] = BreakAt(Char(a) + Char(b), 1) ? '1' : '0';
            spaced[a][b] = BreakAt(Char(a) + " " + Char(b), 2) ? '1' : '0';
        }
    }
    std::map<std::string, int> classOf;
    std::vector<int> breakClass(256);
    std::vector<int> representative;
    for (int i = 0; i < 256; ++i) {
        const int a = (i + 0x20) % 256;  // the space first: it is class 0
        std::string signature = direct[a] + spaced[a];
        for (int b = 0; b < 256; ++b) signature += {direct[b][a], spaced[b][a]};
        const auto [it, added] = classOf.emplace(signature, static_cast<int>(classOf.size()));
        if (added) representative.push_back(a);
        breakClass[a] = it->second;
    }
    const int classes = static_cast<int>(representative.size());
    std::vector<int> directTable, spacedTable;
    for (int x : representative) {
        for (int y : representative) {
            directTable.push_back(direct[x][y] - '0');
            spacedTable.push_back(spaced[x][y] - '0');
        }
    }

    const std::string name =
        (info.family() + " " + info.styleName() + ", " + QString::number(info.pixelSize()) + " px")
            .toStdString();
    std::ostringstream out;
    out << "// Generated by measurebuttonfont (src/tool/buttonfont) from a real answer button:\n"
           "// cmake --build BUILD_DIR --target buttonfont. Do not edit.\n"
           "// clang-format off\n"
           "#include \"tool/ButtonFont.h\"\n\nnamespace {\n";
    WriteArray(out, "kDirect", "std::uint8_t", directTable);
    WriteArray(out, "kAfterSpaces", "std::uint8_t", spacedTable);
    out << "const KerningPair kKerning[] = {\n"
        << kerning.str() << (pairs == 0 ? "    {0, 0, 0},\n" : "")
        << "};\n}  // namespace\n\nconst ButtonFont kAnswerButtonFont = {\n"
        << "    \"" << name << "\",\n    " << kButtonWidth << ", " << kButtonHeight << ",\n    "
        << To64(caption.width()) << ",\n    ";
    int shown = 0;
    QString lines = "x";
    while (metrics.boundingRect(QRectF(0, 0, 1000, 1000), 0, lines).height() <= caption.height()) {
        ++shown;
        lines += "\nx";
    }
    out << shown << ",\n";
    for (const auto* v : {&advance, &bearing, &breakClass}) {
        out << "    {{";
        for (int b = 0; b < 256; ++b)
            out << (b % 16 == 0 ? "\n       " : "") << ' ' << (*v)[b] << ',';
        out << "\n    }},\n";
    }
    out << "    " << classes << ",\n    kDirect,\n    kAfterSpaces,\n    kKerning,\n    " << pairs
        << ",\n};\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: measurebuttonfont OUT\n";
        return 2;
    }
    const std::string text = Generate();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "measurebuttonfont: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
