// The controls: memo lines and wrapping, button captions and keys, label sizing, the stretched
// picture, the form font.

#include <QFontInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <set>

#include "forms/Forms.h"
#include "forms/FormsInspect.h"
#include "forms/ModalDriver.h"
#include "runtime/Exception.h"

namespace {

// Rows of `image` holding a pixel darker than mid grey: where text was drawn.
int InkRows(const QImage& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                ++rows;
                // Leaves the row at its first dark pixel, so a row counts once however many
                // letters cross it.
                break;
            }
    return rows;
}

}  // namespace

// The controls are set up through their own members and checked largely through the Qt widgets
// underneath. A slot ending in _data feeds rows to the test of the same name, which runs once for
// each row with fresh objects.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void memoLinesKeepEveryBlank() {
        TForm form;
        TMemo memo(&form);
        memo.Lines->Add("  two leading, one trailing ");
        memo.Lines->Add("");
        memo.Lines->Add("last");
        QCOMPARE(memo.Lines->Count(), 3);
        // LinesText ends every line with a break, the last one too, while toPlainText puts breaks
        // only between lines: three lines give three breaks here and two below.
        QCOMPARE(LinesText(*memo.Lines), std::string("  two leading, one trailing \n\nlast\n"));
        QCOMPARE(memo.toPlainText(), QString("  two leading, one trailing \n\nlast"));
        QCOMPARE(memo.document()->blockCount(), 3);
    }

    void memoLinesOperations_data() {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one empty line") << QStringList{""} << QStringList{""};
        QTest::newRow("empty first line, then text")
            << QStringList{"", "x"} << QStringList{"", "x"};
        QTest::newRow("breaks split the text")
            << QStringList{"a\r\nb\rc\nd"} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("a break at the end begins no line")
            << QStringList{"a\n"} << QStringList{"a"};
        QTest::newRow("two breaks: one empty line")
            << QStringList{"a\n\nb"} << QStringList{"a", "", "b"};
        // Read from the left: LF ends "a", CR ends an empty line, CR LF together end "b", which
        // leaves four lines.
        QTest::newRow("LF CR is two breaks, CR LF one")
            << QStringList{"a\n\rb\r\nc"} << QStringList{"a", "", "b", "c"};
        QTest::newRow("Cyrillic") << QStringList{"Вопрос?"} << QStringList{"Вопрос?"};
    }
    void memoLinesOperations() {
        QFETCH(QStringList, added);
        QFETCH(QStringList, lines);
        TForm form;
        TMemo memo(&form);
        // A line to be removed: if Clear left it behind, the counts below would be off by one.
        memo.Lines->Add("old");
        memo.Lines->Clear();
        QCOMPARE(memo.Lines->Count(), 0);
        for (const QString& s : added) memo.Lines->Add(s.toStdString());
        // The count tells one empty line from none, which toPlainText cannot: both give an empty
        // text.
        QCOMPARE(memo.Lines->Count(), int(lines.size()));
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(QString::fromStdString((*memo.Lines)[i]), lines[i]);
        QCOMPARE(memo.toPlainText(), lines.join('\n'));
        // Assign gives the same.
        std::vector<std::string> copy;
        for (const QString& s : added) copy.push_back(s.toStdString());
        // The memo still holds the lines from Add, so equal text also shows that Assign replaces
        // rather than appends.
        memo.Lines->Assign(copy);
        QCOMPARE(memo.toPlainText(), lines.join('\n'));
    }

    // A line wider than the box wraps onto more screen lines, stays one line of the list; with
    // WordWrap off it stays one screen line. No scroll bar either way.
    void memoWrapping() {
        const std::string longLine(60, 'w');
        const std::string words = "word word word word word word word word word word word word";
        for (bool wrap : {true, false}) {
            TForm form;
            form.SetClientWidth(300);
            form.SetClientHeight(200);
            auto* memo = new TMemo(&form);
            memo->SetBounds(8, 8, 150, 100);
            memo->SetReadOnly(true);
            memo->SetWordWrap(wrap);
            memo->Lines->Add(words);
            form.Show();
            // Lets the pending show and layout events run, so that the line count below comes from
            // the memo's real width.
            QCoreApplication::processEvents();
            QCOMPARE(memo->Lines->Count(), 1);
            // A list line is one text block; its layout counts the screen lines that block was
            // broken into.
            const int screenLines = memo->document()->firstBlock().layout()->lineCount();
            QVERIFY2(wrap ? screenLines > 1 : screenLines == 1, wrap ? "wrap" : "no wrap");
            QVERIFY(!memo->horizontalScrollBar()->isVisible());
            QVERIFY(!memo->verticalScrollBar()->isVisible());
            form.hide();
        }
    }

    void memoSelectableByKeyboard() {
        TForm form;
        auto* memo = new TMemo(&form);
        memo->SetReadOnly(true);
        memo->Lines->Add("select me");
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(memo->textCursor().selectedText(), QString("select me"));
        // Tab has to move on to the next control, not stay in the memo.
        QVERIFY(memo->tabChangesFocus());
    }

    void buttonCaptionMnemonic_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("&Yes: Alt+Y") << "&Yes" << int(Qt::Key_Y) << true;
        QTest::newRow("&Yes: Alt+E does nothing") << "&Yes" << int(Qt::Key_E) << false;
        // The doubled ampersand stands for one drawn "&", so B after it is not a mnemonic and
        // Alt+B presses nothing.
        QTest::newRow("&&: a plain ampersand, no mnemonic") << "A&&B" << int(Qt::Key_B) << false;
        QTest::newRow("Cyrillic &Да: Alt+Д") << "&Да" << int(0x0414) << true;
    }
    void buttonCaptionMnemonic() {
        QFETCH(QString, caption);
        QFETCH(int, key);
        QFETCH(bool, pressed);
        TForm form;
        auto* button = new TButton(&form);
        button->SetCaption(caption.toStdString());
        auto* other = new TMemo(&form);
        other->SetBounds(0, 40, 50, 50);
        int clicks = 0;
        button->OnClick = [&] { ++clicks; };
        form.Show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The focus is put on the memo so that a click can only come from the mnemonic, not from a
        // key reaching a focused button.
        other->setFocus();
        // Only Д, 0x0414, lies above 0x7F among these rows: its event carries the letter as text,
        // the Latin keys carry none.
        const QString text = key > 0x7F ? QString(QChar(key)) : QString();
        QTest::sendKeyEvent(QTest::Click, &form, Qt::Key(key), text, Qt::AltModifier);
        // A mnemonic presses the button visibly, so the click comes a moment later.
        QTest::qWait(250);
        QCOMPARE(clicks, pressed ? 1 : 0);
        QCOMPARE(QString::fromStdString(button->Caption()), caption);
        form.hide();
    }

    void buttonKeysAndOrderOfModalResultAndClick() {
        TForm form;
        auto* button = new TButton(&form);
        button->SetModalResult(mrOk);
        // No modal result used here is -1, so a 1 below proves that the handler ran and saw mrOk.
        int resultSeenInClick = -1;
        button->OnClick = [&] { resultSeenInClick = form.ModalResult(); };
        form.Show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        // The form's ModalResult is set before OnClick runs.
        QCOMPARE(resultSeenInClick, 1);
        // Reset, or the check after Space would pass on the value left by Return.
        resultSeenInClick = -1;
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(resultSeenInClick, 1);
        form.hide();
    }

    // Keys on a focused button that is not the Default one: Alt+Space is the system menu's key.
    void buttonKeysThatPress_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("presses");
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+Space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        // Qt has separate codes for the two Enter keys: Key_Return on the main block, Key_Enter on
        // the keypad.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Alt+Space") << int(Qt::Key_Space) << int(Qt::AltModifier) << false;
        QTest::newRow("Alt+Shift+Space")
            << int(Qt::Key_Space) << int(Qt::AltModifier | Qt::ShiftModifier) << false;
        QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
    }
    void buttonKeysThatPress() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, presses);
        TForm form;
        auto* button = new TButton(&form);
        int clicks = 0;
        button->OnClick = [&] { ++clicks; };
        form.Show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        button->setFocus();
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicks, presses ? 1 : 0);
        QVERIFY(!button->isDown());
        form.hide();
    }

    // With WordWrap a caption too wide for the button takes two lines of ink; without, one.
    void buttonWordWrap() {
        // Indexed by wrap: rows[0] is the caption without wrapping, rows[1] with it.
        int rows[2] = {0, 0};
        for (bool wrap : {false, true}) {
            TForm form;
            auto* button = new TButton(&form);
            button->SetBounds(0, 0, 120, 40);
            button->SetFont(TFont{"MS Sans Serif", -11, fsBold, clBlack});
            button->SetCaption("Ответ, который длиннее кнопки");
            button->SetWordWrap(wrap);
            // The cut takes 4 pixels off each side of the 120 x 40 button, so that its frame is
            // not counted as ink.
            rows[wrap] = InkRows(button->grab().toImage().copy(4, 4, 112, 32));
        }
        const int lineHeight = QFontMetrics(SansSerifFont(11, true)).height();
        QVERIFY2(rows[0] <= lineHeight, QByteArray::number(rows[0]));
        // Ink on a single line cannot be taller than the line height, so more rows than that, with
        // 2 to spare, mean a second line.
        QVERIFY2(rows[1] > lineHeight + 2, QByteArray::number(rows[1]));
    }

    void labelAutoSize() {
        TForm form;
        // The expected sizes come from the 11-pixel regular font, so the form has to hand the
        // label that font.
        form.SetFont(TFont{});
        auto* label = new TLabel(&form);
        label->SetBounds(8, 8, 265, 13);
        label->SetCaption("ВОПРОС:");
        const QFontMetrics metrics(SansSerifFont(11, false));
        // The 265 x 13 from SetBounds gives way to the caption's own size; only the position
        // stays.
        QCOMPARE(label->width(), metrics.horizontalAdvance("ВОПРОС:"));
        QCOMPARE(label->height(), metrics.height());
        QCOMPARE(label->pos(), QPoint(8, 8));
        // WordWrap with AutoSize keeps the width and grows to the wrapped lines.
        auto* wrapped = new TLabel(&form);
        wrapped->SetBounds(8, 40, 60, 13);
        wrapped->SetWordWrap(true);
        wrapped->SetCaption("one two three four five six");
        QCOMPARE(wrapped->width(), 60);
        // Six words do not fit into 60 pixels at this font size, so at least two lines are due.
        QVERIFY(wrapped->height() >= 2 * metrics.height());
        // AutoSize off: the size as set, the text clipped at it.
        auto* fixed = new TLabel(&form);
        fixed->SetBounds(8, 88, 265, 33);
        fixed->SetAutoSize(false);
        fixed->SetWordWrap(true);
        // A run of 400 letters has no place to break and is far wider than 265, so any growth
        // would show in the size.
        fixed->SetCaption(std::string(400, 'x') + " y");
        QCOMPARE(fixed->size(), QSize(265, 33));
        // A font arriving from the form later resizes an auto-sized label.
        form.SetFont(TFont{"MS Sans Serif", -13, fsBold, clWindowText});
        // The label was made and captioned under the old font, so this width comes only if the
        // change reaches it and makes it measure again.
        QCOMPARE(label->width(),
                 QFontMetrics(SansSerifFont(13, true)).horizontalAdvance("ВОПРОС:"));
    }

    void imageStretchedWithHardEdges() {
        // A 2 x 2 checker of four colours, blown up to 65 x 57.
        QImage source(2, 2, QImage::Format_RGB32);
        const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                 qRgb(255, 255, 0)};
        // i % 2 is the column and i / 2 the row: index 1 is green at (1, 0), index 3 yellow at (1,
        // 1).
        for (int i = 0; i < 4; ++i) source.setPixel(i % 2, i / 2, colours[i]);
        QTemporaryDir dir;
        const QString path = dir.filePath("checker.bmp");
        QVERIFY(source.save(path, "BMP"));
        TForm form;
        auto* image = new TImage(&form);
        image->SetBounds(8, 8, 65, 57);
        image->SetPicture(TBitmap::FromFile(path.toStdString()));
        image->SetStretch(true);
        const QImage drawn = image->Drawn();
        QCOMPARE(drawn.size(), QSize(65, 57));
        std::set<QRgb> seen;
        // Alpha is forced to opaque, so the set tells pixels apart by colour alone.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) seen.insert(drawn.pixel(x, y) | 0xFF000000u);
        QCOMPARE(seen.size(), std::size_t(4));  // smoothing would blend in-between colours
        QCOMPARE(drawn.pixel(0, 0), colours[0]);
        // The last pixel of 65 x 57 is (64, 56) and belongs to the bottom right source pixel.
        QCOMPARE(drawn.pixel(64, 56), colours[3]);
        image->SetStretch(false);
        QCOMPARE(image->Drawn().size(), QSize(2, 2));
    }

    void badPicturesAreErrors() {
        QTemporaryDir dir;
        const QString path = dir.filePath("not-a-picture.bmp");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The two letters are a BMP file's signature; the rest is no valid header, so loading has
        // to fail on the content.
        file.write("BM but nothing else");
        file.close();
        QVERIFY_THROWS_EXCEPTION(EInvalidOperation, TBitmap::FromFile(path.toStdString()));
        QVERIFY_THROWS_EXCEPTION(EInvalidOperation, TIcon::FromFile(path.toStdString()));
    }

    void formFontSubstitute_data() {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::newRow("11 px regular") << 11 << false;
        QTest::newRow("11 px bold") << 11 << true;
        QTest::newRow("13 px bold") << 13 << true;
    }
    void formFontSubstitute() {
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        // The height is negative because TFont gives pixel sizes that way: -11 stands for 11
        // pixels.
        const QFont font = ToQFont(TFont{"MS Sans Serif", -pixels, bold ? fsBold : 0u, clBlack});
        // QFontInfo tells which font was really matched; the QFont itself would only repeat the
        // request.
        const QFontInfo info(font);
        QVERIFY2(info.family() == "Liberation Sans" || info.family() == "DejaVu Sans",
                 qPrintable(info.family()));
        QCOMPARE(info.pixelSize(), pixels);
        QCOMPARE(info.bold(), bold);
        QVERIFY(QFontMetrics(font).inFont(QChar(0x0416)));  // Ж
    }
};

FORMS_TEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
