// The tool's layout of questions against the real question box of a shown main window: the lines
// it predicts (src/tool/ButtonFit.cpp with the table src/tool/ButtonFont.cpp) must be the lines
// the box lays out, and the lines it says are seen whole the ones the box shows whole. Also that
// an answer button draws a TAB as a blank, which the tool's caption layout assumes.

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <memory>
#include <vector>

#include "forms/Forms.h"
#include "forms/ModalDriver.h"
#include "runtime/Cp1251.h"
#include "tool/ButtonFit.h"
#include "ui/Unit1.h"

namespace {

std::string ToCp1251(const QString& s) {
    return Utf8ToCp1251(s.toStdString());
}

// Where the box begins each line after the first, in characters (one byte each in Windows-1251),
// and whether some line is wider than the box.
struct BoxLines {
    std::vector<std::size_t> breaks;
    bool overflows = false;
};

BoxLines LinesOfTheBox(TMemo& memo, const QString& question) {
    memo.Lines->Clear();
    memo.Lines->Add(question.toStdString());
    const QTextBlock block = memo.document()->firstBlock();
    // Lays the block out if it is not yet.
    memo.document()->documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    BoxLines lines;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (i > 0) lines.breaks.push_back(static_cast<std::size_t>(line.textStart()));
        if (line.naturalTextWidth() > line.width()) lines.overflows = true;
    }
    return lines;
}

QStringList BankQuestions() {
    QFile file(SLANGQUIZ_SOURCE_DIR "/res/questions.txt");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QStringList questions;
    for (qsizetype i = 0; i + 5 < lines.size(); i += 6) questions << lines[i];
    return questions;
}

const QString kLongText =
    "Как называют «зависание» программы (когда окно не отвечает), если пользователь — "
    "«чайник», а админ-ламер/юзер из IT-отдела ей-богу не знает, что делать? Гм... Wi-Fi, "
    "TCP/IP и т. д. ВЫСОКИЙ ТЕКСТ ЁЖ, ЙОД! Уже? Тётя, Ъ-Ы.";

}  // namespace

class QuestionFitTest : public QObject {
    Q_OBJECT

private:
    void ExpectSameLines(const QString& question) {
        const CaptionLayout tool = LayOutQuestion(ToCp1251(question));
        const BoxLines box = LinesOfTheBox(*window_->Memo1, question);
        QVERIFY2(tool.breaks == box.breaks, qPrintable(question));
        QCOMPARE(static_cast<std::size_t>(tool.lines), box.breaks.size() + 1);
        QVERIFY2(tool.wideWord.empty() != box.overflows, qPrintable(question));
    }

private slots:
    void questionsWrapAsInTheBox_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << "Что на сленге означает «мама»?" << 1;
        QTest::newRow("four lines") << kLongText << 4;
        QTest::newRow("tabs on one line") << "а\tб\tв\tг\tд\tе" << 1;
        QTest::newRow("tabs across a break")
            << "Вопрос\tс\tтабуляцией\tмежду\tсловами,\tкоторый\tне\tпомещается\tв\tодну\t"
               "строку\tникак"
            << 2;
        QTest::newRow("tab at the start of a line")
            << "Сообщение, которое отправили сразу во все чаты, группы и каналы, а потом "
               "ещё\tраз\tи\tещё"
            << 2;
        QTest::newRow("leading tabs") << "\t\tДва отступа?" << 1;
        QTest::newRow("over-long word")
            << "Что значит "
               "сверхдлинноенепрерывноесловобезпробеловвообщесверхдлинноенепрерывноесловобез"
               "пробеловвообще?"
            << 2;
        QTest::newRow("more lines than the box shows") << (kLongText + " ").repeated(3) << 10;
    }
    void questionsWrapAsInTheBox() {
        QFETCH(QString, question);
        QFETCH(int, lines);
        ExpectSameLines(question);
        QCOMPARE(LayOutQuestion(ToCp1251(question)).lines, lines);
    }

    // Every prefix of a long text, cut at every character: the widths, kerning and break rules
    // near the end of a line.
    void everyPrefixWrapsAsInTheBox() {
        const QString text = kLongText + " " + kLongText;
        for (qsizetype n = 1; n <= text.size(); ++n) ExpectSameLines(text.left(n));
    }

    void bankQuestionsWrapAsInTheBox() {
        const QStringList questions = BankQuestions();
        QVERIFY(!questions.isEmpty());
        for (const QString& q : questions) ExpectSameLines(q);
    }

    // The box shows the lines the tool says it shows whole, and cuts the next one at its bottom.
    void linesSeenWhole() {
        TMemo& memo = *window_->Memo1;
        QCOMPARE(memo.size(), QSize(kQuestionBoxFont.buttonWidth, kQuestionBoxFont.buttonHeight));
        const QString question = (kLongText + " ").repeated(3);
        const CaptionLayout tool = LayOutQuestion(ToCp1251(question));
        QVERIFY(tool.lines > kQuestionBoxFont.linesShown);
        LinesOfTheBox(memo, question);
        const int bottom = memo.viewport()->height();
        // Line n (from 0) begins at offset breaks[n - 1]; its cursor spans the line's height.
        const auto lineBottom = [&](int n) {
            QTextCursor cursor(memo.document());
            cursor.setPosition(n == 0 ? 0 : static_cast<int>(tool.breaks[n - 1]) + 1);
            return memo.cursorRect(cursor).bottom() + 1;
        };
        QVERIFY(lineBottom(kQuestionBoxFont.linesShown - 1) <= bottom);
        QVERIFY(lineBottom(kQuestionBoxFont.linesShown) > bottom);
    }

    // A TAB in a caption is drawn exactly as a blank would be.
    void buttonDrawsATabAsABlank() {
        TButton& button = *window_->Button1;
        const auto draw = [&](const char* caption) {
            button.SetCaption(caption);
            return button.grab().toImage();
        };
        QCOMPARE(draw("а\tб\tв\tг\tд\tе"), draw("а б в г д е"));
        QCOMPARE(draw("Очень\tдлинный\tответ\tиз\tмногих\tслов\tс\tтабуляцией"),
                 draw("Очень длинный ответ из многих слов с табуляцией"));
        QCOMPARE(LayOutCaption(ToCp1251("а\tб\tв\tг\tд\tе")).lines, 1);
    }

    void initTestCase() {
        window_ = std::make_unique<TForm1>();
        // Shown, so that the box has laid itself out at its width; without the Info dialog and the
        // load that its show handler would start.
        window_->OnShow = nullptr;
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanupTestCase() { window_.reset(); }

private:
    std::unique_ptr<TForm1> window_;
};

FORMS_TEST_MAIN(QuestionFitTest)
#include "QuestionFitTest.moc"
