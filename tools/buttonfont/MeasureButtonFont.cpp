// measurebuttonfont: measures how the program's answer button lays out its caption, and its
// question box its question, and writes the result as the tool's tables
// (src/tool/generated/ButtonFont.cpp).
//
//   measurebuttonfont OUT
//
// Runs with any Qt platform (the build uses offscreen). It creates the program's main window,
// unshown, and measures its answer button 1 and its question box: the room for a line, the lines
// seen whole and, for every Windows-1251 byte, its advance and right bearing in the control's
// font, the kerning of every pair of printable characters, and where Qt's line breaking allows a
// line to end between two characters.
// The output depends only on the font files and the Qt version. Exit code 0 on success, 1 when
// OUT cannot be written, 2 on bad usage.

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/Cp1251.h"
#include "ui/Unit1.h"

namespace {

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

// The break rule of every byte pair, which depends on the characters alone; bytes whose rows
// and columns agree form one class. (After blanks Qt's layout may end a line whatever follows,
// so blanks need no table.)
struct BreakRules {
    std::vector<int> breakClass = std::vector<int>(256);
    int classes = 0;
    std::vector<int> direct;
};

BreakRules MeasureBreaks() {
    std::vector<std::string> direct(256, std::string(256, '0'));
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) direct[a][b] = BreakAt(Char(a) + Char(b), 1) ? '1' : '0';
    std::map<std::string, int> classOf;
    BreakRules rules;
    std::vector<int> representative;
    for (int a = 0; a < 256; ++a) {
        std::string signature = direct[a];
        for (int b = 0; b < 256; ++b) signature += direct[b][a];
        const auto [it, added] = classOf.emplace(signature, static_cast<int>(classOf.size()));
        if (added) representative.push_back(a);
        rules.breakClass[a] = it->second;
    }
    rules.classes = static_cast<int>(representative.size());
    for (int x : representative)
        for (int y : representative) rules.direct.push_back(direct[x][y] - '0');
    return rules;
}

// What one control needs: its font, its size, the room for a line and the lines seen whole.
struct Control {
    const char* table;    // the name of the ButtonFont constant
    const char* kerning;  // the name of its kerning array
    QFont font;
    QSize size;
    qreal lineWidth;  // pixels
    int linesShown;
};

// The kerning array of `c` and the ButtonFont constant that uses it.
void WriteFont(std::ostream& arrays, std::ostream& tables, const Control& c,
               const BreakRules& rules) {
    const QFontMetricsF metrics(c.font);
    const QFontInfo info(c.font);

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
    arrays << "const KerningPair " << c.kerning << "[] = {\n"
           << kerning.str() << (pairs == 0 ? "    {0, 0, 0},\n" : "") << "};\n";

    const std::string name =
        (info.family() + " " + info.styleName() + ", " + QString::number(info.pixelSize()) + " px")
            .toStdString();
    tables << "\nconst ButtonFont " << c.table << " = {\n"
           << "    \"" << name << "\",\n    " << c.size.width() << ", " << c.size.height()
           << ",\n    " << To64(c.lineWidth) << ",\n    " << c.linesShown << ",\n";
    const std::vector<int>* columns[] = {&advance, &bearing, &rules.breakClass};
    for (const std::vector<int>* v : columns) {
        tables << "    {{";
        for (int b = 0; b < 256; ++b)
            tables << (b % 16 == 0 ? "\n       " : "") << ' ' << (*v)[b] << ',';
        tables << "\n    }},\n";
    }
    tables << "    " << rules.classes << ",\n    kDirect,\n    " << c.kerning << ",\n    " << pairs
           << ",\n};\n";
}

// An answer button: the caption's rectangle, and the lines of its font that fit its height.
Control AnswerButton(const TButton& button) {
    const QRect caption = button.CaptionRect();
    const QFontMetricsF metrics(button.font());
    int shown = 0;
    QString lines = "x";
    while (metrics.boundingRect(QRectF(0, 0, 1000, 1000), 0, lines).height() <= caption.height()) {
        ++shown;
        lines += "\nx";
    }
    return {"kAnswerButtonFont",    "kKerning", button.font(), button.size(),
            qreal(caption.width()), shown};
}

// The question box: a line is the text area less the document's margin on either side; the
// lines stack from the top margin down, and those that end inside the text area are seen whole.
Control QuestionBox(const TMemo& memo) {
    const QRect area = memo.contentsRect();
    const qreal margin = memo.document()->documentMargin();
    QTextLayout layout("x", memo.font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(area.width() - 2 * margin);
    layout.endLayout();
    const int shown = static_cast<int>((area.height() - margin) / line.height());
    return {"kQuestionBoxFont", "kQuestionKerning",        memo.font(),
            memo.size(),        area.width() - 2 * margin, shown};
}

std::string Generate(const TForm1& form) {
    const BreakRules rules = MeasureBreaks();
    std::ostringstream arrays, tables;
    WriteArray(arrays, "kDirect", "std::uint8_t", rules.direct);
    WriteFont(arrays, tables, AnswerButton(*form.Button1), rules);
    WriteFont(arrays, tables, QuestionBox(*form.Memo1), rules);
    std::ostringstream out;
    out << "// Generated by measurebuttonfont (tools/buttonfont) from a real answer button and "
           "the\n"
           "// real question box: cmake --build BUILD_DIR --target buttonfont. Do not edit.\n"
           "// clang-format off\n"
           "#include \"tool/ButtonFont.h\"\n\nnamespace {\n"
        << arrays.str() << "}  // namespace\n"
        << tables.str();
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: measurebuttonfont OUT\n";
        return 2;
    }
    // The program's own application object and main window, never shown: Button1 is an answer
    // button exactly as the program has it.
    TApplication application(argv[0]);
    TForm1 form;
    const std::string text = Generate(form);
    // Written beside OUT and renamed over it, so that OUT is never left half-written.
    const std::string temporary = std::string(argv[1]) + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    std::error_code error;
    if (out) std::filesystem::rename(temporary, argv[1], error);
    if (!out || error) {
        std::filesystem::remove(temporary, error);
        std::cerr << "measurebuttonfont: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
