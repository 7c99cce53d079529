// The tool's layout of answer captions against a real answer button: the table of widths and
// break rules it uses (src/tool/generated/ButtonFont.cpp) must give the lines the button draws.

#include <QFile>
#include <QStyle>
#include <QtTest>
#include <memory>

#include "forms/Forms.h"
#include "forms/ModalDriver.h"
#include "runtime/Cp1251.h"
#include "tool/ButtonFit.h"
#include "ui/Unit1.h"

namespace {

std::string ToCp1251(const QString& s) {
    return Utf8ToCp1251(s.toStdString());
}

// The caption broken where the tool breaks it: drawn, it must look exactly like the button's own
// wrapping. The blanks at the ends of lines stay, as they are shaped with the letter before them.
QString BrokenAsTheToolBreaks(const QString& caption, const CaptionLayout& layout) {
    const std::string shown = ToCp1251(caption);
    QStringList lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= layout.breaks.size(); ++i) {
        const std::size_t end = i < layout.breaks.size() ? layout.breaks[i] : shown.size();
        lines << QString::fromStdString(Cp1251ToUtf8(shown.substr(start, end - start)));
        start = end;
    }
    return lines.join('\n');
}

// A button that wraps its caption like the answer button `real`, in its font, but `height` high
// and `margin` wider on each side. What it draws is the caption's rectangle cut back to the answer
// button's width, with black text so that its ink stands out.
class AnswerButton : public TButton {
public:
    AnswerButton(QWidget* parent, const TButton& real, int height, int margin)
        : TButton(parent), margin_(margin) {
        SetBounds(0, 0, real.width() + 2 * margin, height);
        setFont(real.font());
        QPalette p = palette();
        p.setColor(QPalette::ButtonText, Qt::black);
        setPalette(p);
        SetWordWrap(true);
    }
    QImage Draw(const QString& caption) {
        setText(caption);
        return grab().toImage().copy(CaptionRect().adjusted(margin_, 0, -margin_, 0));
    }

private:
    int margin_;
};

// A real answer button and a much wider one that draws the tool's lines, which it need not
// wrap again: the two pictures agree only when the tool breaks the caption where Qt does.
class WrapComparison {
public:
    WrapComparison(const TButton& real, int lines)
        : wrapped_(new AnswerButton(&form_, real, 13 * lines + 8, 0)),
          broken_(new AnswerButton(&form_, real, 13 * lines + 8, 300)) {}
    // The outer two pixels of the caption's rectangle belong to the bevel, which is shaded
    // by the button's width.
    bool Agrees(const QString& caption, const CaptionLayout& layout) {
        const QImage mine = broken_->Draw(BrokenAsTheToolBreaks(caption, layout));
        const QRect inside = mine.rect().adjusted(2, 2, -2, -2);
        return mine.copy(inside) == wrapped_->Draw(caption).copy(inside);
    }

private:
    TForm form_;
    AnswerButton* wrapped_;
    AnswerButton* broken_;
};

bool HasInk(const QImage& image, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
}

// Every answer of the bundled bank, for the widest sample of real captions.
QStringList BankAnswers() {
    QFile file(SLANGQUIZ_SOURCE_DIR "/res/questions.txt");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QStringList answers;
    for (qsizetype i = 0; i + 5 < lines.size(); i += 6)
        for (qsizetype k = 1; k <= 4; ++k) answers << lines[i + k].trimmed();
    return answers;
}

}  // namespace

class ButtonFitTest : public QObject {
    Q_OBJECT

private slots:
    // The tool's line count, and the button drawing the tool's lines exactly as its own wrapping.
    void captionsWrapAsOnTheButton_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << "Программа для общения в сети" << 1;
        QTest::newRow("two lines")
            << "Сообщение, которое отправили сразу во все чаты и группы" << 2;
        QTest::newRow("three lines")
            << "Длинный ответ из многих слов, который не помещается на кнопке даже в две строки, "
               "как бы ни старался автор"
            << 3;
        QTest::newRow("hyphen, slash and brackets")
            << "Интернет-магазин (онлайн/офлайн) с доставкой «до двери» по всей стране" << 2;
        QTest::newRow("over-long word") << "Сверхдлинноенепрерывноесловобезпробеловвообще" << 1;
        QTest::newRow("blanks before an over-long word")
            << "   Сверхдлинноенепрерывноесловобезпробеловвообще" << 1;
    }
    void captionsWrapAsOnTheButton() {
        QFETCH(QString, caption);
        QFETCH(int, lines);
        const CaptionLayout layout = LayOutCaption(ToCp1251(caption));
        QCOMPARE(layout.lines, lines);
        QVERIFY(WrapComparison(*window_->Button1, 4).Agrees(caption, layout));
    }

    // Every prefix of a long text, cut at every character, wraps as on the button: this pins
    // the widths, kerning and break rules near the edge of the line.
    void everyPrefixWrapsAsOnTheButton() {
        const QString text =
            "Ответ-пример: «кэш» (L2/L3) — быстрая память, ей-богу; 100 МБ, Wi-Fi, "
            "TCP/IP и т. д. ВЫСОКИЙ ТЕКСТ ЁЖ, ЙОД! Гм... Уже? Тётя, Ъ-Ы.";
        WrapComparison comparison(*window_->Button1, 6);
        for (qsizetype n = 1; n <= text.size(); ++n) {
            const QString caption = text.left(n);
            const CaptionLayout layout = LayOutCaption(ToCp1251(caption));
            if (!layout.wideWord.empty()) continue;
            QVERIFY2(comparison.Agrees(caption, layout), qPrintable(caption));
        }
    }

    // Runs of narrow and wide characters push the same words across the line's end in steps of
    // a few pixels, so that some of them end within a fraction of a pixel of it: kerned pairs
    // and letters that reach past their advance among them.
    void wordsAtTheEdgeWrapAsOnTheButton() {
        const QString words =
            " ой ! ( ах ) « ох » - 5 % ТАУ Г. Ту-ту Уф! Вау Ltd. «Гэ» Т.У. ГУАТ ьяу, Tf/Vy (ЪУ) "
            "ру. мама ХУ WY кика";
        WrapComparison comparison(*window_->Button1, 6);
        for (const QString pattern : {"l", "ш", "lf", "fш", "l.ю"}) {
            QString pad;
            for (int n = 1; n <= 90; ++n) {
                pad += pattern[n % pattern.size()];
                const QString caption = pad + words;
                const CaptionLayout layout = LayOutCaption(ToCp1251(caption));
                // A line wider than the button is placed by the whole text's width, not its own.
                if (!layout.wideWord.empty()) continue;
                QVERIFY2(comparison.Agrees(caption, layout), qPrintable(caption));
            }
        }
    }

    void bankAnswersWrapAsOnTheButton() {
        const QStringList answers = BankAnswers();
        QVERIFY(!answers.isEmpty());
        WrapComparison comparison(*window_->Button1, 6);
        for (const QString& caption : answers) {
            if (caption.contains('&')) continue;
            const CaptionLayout layout = LayOutCaption(ToCp1251(caption));
            if (!layout.wideWord.empty()) continue;
            QVERIFY2(comparison.Agrees(caption, layout), qPrintable(caption));
        }
    }

    // On the real 249 x 33 button two lines stay inside the caption's rectangle, a third is cut
    // at its top and bottom, and an over-long word at its left and right.
    void whatTheButtonCuts() {
        TButton& button = *window_->Button1;
        QCOMPARE(button.size(),
                 QSize(kAnswerButtonFont.buttonWidth, kAnswerButtonFont.buttonHeight));
        QCOMPARE(kAnswerButtonFont.linesShown, 2);
        const auto draw = [&](const char* caption) {
            button.SetCaption(caption);
            return button.grab().toImage().copy(button.CaptionRect());
        };
        const QImage two = draw("Сообщение, которое отправили сразу во все чаты и группы");
        const int w = two.width(), h = two.height();
        QVERIFY(!HasInk(two, 0, 0, w - 1, 0));
        QVERIFY(!HasInk(two, 0, h - 1, w - 1, h - 1));
        const QImage three = draw(
            "Длинный ответ из многих слов, который не помещается на кнопке даже в две строки, "
            "как бы ни старался автор");
        QVERIFY(HasInk(three, 0, 0, w - 1, 1));
        QVERIFY(HasInk(three, 0, h - 2, w - 1, h - 1));
        const QImage wide = draw("Сверхдлинноенепрерывноесловобезпробеловвообще");
        QVERIFY(HasInk(wide, 0, 0, 0, h - 1));
        QVERIFY(HasInk(wide, w - 1, 0, w - 1, h - 1));
    }

    // The fit holds for the font and style the tool measured, which the program fixes whatever
    // the fontconfig set-up and the desktop's style (this test also runs under a DejaVu-only
    // fontconfig and under QT_STYLE_OVERRIDE=Windows).
    void theMeasuredFontAndStyle() {
        const TButton& button = *window_->Button1;
        const QFontInfo info(button.font());
        QCOMPARE(info.family(), QString("Liberation Sans"));
        QVERIFY(info.bold());
        QCOMPARE(info.pixelSize(), 11);
        QCOMPARE(button.style()->name(), QString("fusion"));
        QCOMPARE(button.CaptionRect().width() * 64, kAnswerButtonFont.lineWidth);
    }

    void initTestCase() { window_ = std::make_unique<TForm1>(); }
    void cleanupTestCase() { window_.reset(); }

private:
    // The program's main window, never shown: its Button1 is the real answer button.
    std::unique_ptr<TForm1> window_;
};

FORMS_TEST_MAIN(ButtonFitTest)
#include "ButtonFitTest.moc"
