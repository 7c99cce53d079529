// The Info, congratulations and About dialogs: their settings, texts and modal behaviour.

#include <QScreen>
#include <QtTest>

#include "forms/ModalDriver.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"

namespace {

// Rows carry a dialog's name, which is turned into a form only when a test body runs. Any name but
// the first two gives the About box.
TForm* Dialog(const QString& name) {
    if (name == "Form2") return Form2;
    if (name == "Form3") return Form3;
    return AboutBox;
}

// The key goes to whichever widget has the focus, as from a real keyboard, so what a step does
// depends on the Tab steps before it. With no focus the check fails and returns before the click,
// which needs a target.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "no widget has the keyboard focus");
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// Reads the memo through its Lines object rather than splitting its text, so that the text tests
// can compare the two views independently.
QStringList Lines(const TMemo* memo) {
    QStringList lines;
    for (int i = 0; i < memo->Lines->Count(); ++i)
        lines << QString::fromStdString((*memo->Lines)[i]);
    return lines;
}

// The colour is read from the Text role for buttons as well as for memos.
void CheckFont(const QWidget* w, int pixels, bool bold, QColor colour) {
    QCOMPARE(w->font().pixelSize(), pixels);
    QCOMPARE(w->font().bold(), bold);
    QCOMPARE(w->palette().color(QPalette::Text), colour);
}

const QColor kSkyBlue(166, 202, 240);

}  // namespace

// The tests share the program's global dialogs, made once in initTestCase. A test that opens one
// must therefore leave it closed, or the next ShowModal would start from a dialog already on
// screen. Tests that open a dialog do their work in a ModalDriver callback set up beforehand, as
// ShowModal returns only when the dialog has closed.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, ahead of every test and data slot, so the global pointers are set
    // before a row is looked at.
    void initTestCase() {
        // As in the program: the main window first, so the dialogs are not the main form.
        TForm* mainForm = nullptr;
        Application->CreateForm(mainForm);
        Application->CreateForm(Form2);
        Application->CreateForm(Form3);
        Application->CreateForm(AboutBox);
    }

    void formSettings_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("clientSize");
        QTest::addColumn<bool>("dialogFrame");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Info") << "Form2"
                              << "Инфо" << QSize(466, 266) << false << false;
        QTest::newRow("congratulations")
            << "Form3"
            << "МОИ ПОЗДРАЛЕНИЯ!!!" << QSize(490, 195) << false << false;
        QTest::newRow("About") << "AboutBox"
                               << "О программе..." << QSize(298, 213) << true << true;
    }
    void formSettings() {
        QFETCH(QString, dialog);
        QFETCH(QString, caption);
        QFETCH(QSize, clientSize);
        QFETCH(bool, dialogFrame);
        QFETCH(bool, closeBox);
        TForm* form = Dialog(dialog);
        QCOMPARE(form->windowTitle(), caption);
        // The same size as minimum and maximum means the user cannot resize the window.
        // QWidget::size leaves out the frame, so this is the client area.
        QCOMPARE(form->size(), clientSize);
        QCOMPARE(form->minimumSize(), clientSize);
        QCOMPARE(form->maximumSize(), clientSize);
        const Qt::WindowFlags f = form->windowFlags();
        // The type has to be compared whole: Qt::Window is 1 and Qt::Dialog is 3, so testing the
        // Window bit alone would accept a dialog too.
        QCOMPARE(f & Qt::WindowType_Mask, dialogFrame ? Qt::Dialog : Qt::Window);
        // Info and congratulations: the caption alone. About: the close box alone.
        QCOMPARE(bool(f & Qt::WindowSystemMenuHint), closeBox);
        QCOMPARE(bool(f & Qt::WindowCloseButtonHint), closeBox);
        QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form->font().pixelSize(), 11);
        QVERIFY(!form->font().bold());
        QCOMPARE(form->palette().color(QPalette::Window),
                 QApplication::palette().color(QPalette::Button));
        // No caption icon: the window carries none of its own (the window manager would draw it
        // on its menu button), while the application keeps the program's icon.
        QVERIFY(form->windowIcon().isNull());
        // A widget that sets no icon reports the application's, so the null icon above means
        // something only while the application has one.
        QVERIFY(!QApplication::windowIcon().isNull());
        // value(0) gives an invalid size when the icon has no sizes, which fails the comparison
        // instead of reading past the list.
        QCOMPARE(QApplication::windowIcon().availableSizes().value(0), QSize(32, 32));
    }

    void infoText() {
        // The blanks at the ends of the lines and the 38 in front of the last one are part of the
        // text and are compared too.
        const QStringList expected{
            "Есть такие люди, которые узнав значение пары слов ",
            "компьютерного сленга, думают и говорят о том, что ",
            "они все знают о компьютерном сленге и вообще им ",
            "равных нет. Итак, если Вы есть этот человек или ",
            "хотите просто проверить свои знания в сленге, ",
            "попробуйте ответить на все вопросы ни разу не ",
            "ошибившись. Если тест Вы пройдете до конца и без ",
            "ошибок - поздравляю Вас, Вы настоящий знаток ",
            "компьютерного сленга! Если у Вас ничего не ",
            "получается, поучитесь еще, почитайте умные книжки ",
            "и попробуйте снова.",
            QString(38, ' ') + "Желаю удачи!",
        };
        QCOMPARE(Lines(Form2->Memo1), expected);
        // toPlainText gives a '\n' for stored line breaks and none where the widget merely wraps,
        // so the breaks must be in the text itself.
        QCOMPARE(Form2->Memo1->toPlainText(), expected.join('\n'));
        QCOMPARE(QString::fromStdString(Form2->Button1->Caption()), QString("Я ГОТОВ(А) !!!"));
    }

    void congratulationsText() {
        const QStringList expected{
            "Поздравляю Вас! Вы прошли этот нелегкий тест! Вас ",
            "можно по праву называть знатоком компьютерного ",
            "сленга. Вам не страшно никакое чат-общение даже с ",
            "самым \"сленговым\" человеком. Вы с легкостью сможете ",
            "отвечать ему и при этом задавать свои, отнють не всем ",
            "понятные, даже самым лучшим сленговикам, фразы! Вам ",
            "не страшно хождение по Рунету, Вы знаете ВСЕ!!!",
            QString(29, ' ') + "!!! Еще раз поздравляю вас !!!",
        };
        // As for the Info text: first line by line, then as one string, in which a break added by
        // wrapping would not show.
        QCOMPARE(Lines(Form3->Memo1), expected);
        QCOMPARE(Form3->Memo1->toPlainText(), expected.join('\n'));
        QCOMPARE(QString::fromStdString(Form3->Button1->Caption()), QString("УРА!!!"));
    }

    void memoAndButton_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QRect>("memo");
        QTest::addColumn<QColor>("memoText");
        QTest::addColumn<QRect>("button");
        QTest::newRow("Info") << "Form2" << QRect(8, 8, 449, 201) << QColor(Qt::black)
                              << QRect(144, 224, 161, 33);
        // Info's memo has fixed black text. This one follows the application's palette, so the
        // expected colour is asked for at run time.
        QTest::newRow("congratulations")
            << "Form3" << QRect(8, 8, 473, 137)
            << QApplication::palette().color(QPalette::WindowText) << QRect(152, 152, 161, 33);
    }
    void memoAndButton() {
        QFETCH(QString, dialog);
        QFETCH(QRect, memo);
        QFETCH(QColor, memoText);
        QFETCH(QRect, button);
        // The memo and button are members of the two form classes, not of TForm, so Dialog()
        // cannot serve here. The rows name only these two forms.
        TMemo* m = dialog == "Form2" ? Form2->Memo1 : Form3->Memo1;
        TButton* b = dialog == "Form2" ? Form2->Button1 : Form3->Button1;
        QCOMPARE(m->geometry(), memo);
        QCOMPARE(m->palette().color(QPalette::Base), kSkyBlue);
        CheckFont(m, 13, true, memoText);
        QVERIFY(m->isReadOnly());
        // With wrapping at the widget's width and both scroll bars off, a line too long for the
        // memo would be broken, not scrolled sideways.
        QCOMPARE(m->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(m->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(m->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(b->geometry(), button);
        CheckFont(b, 13, true, QApplication::palette().color(QPalette::WindowText));
        // This is the value that ShowModal returns after a click, as modalResults shows.
        QCOMPARE(b->ModalResult(), 1);
        // Were the button the default one, Enter could press it from the memo; the "escape enter
        // click" rows expect Enter to do nothing there.
        QVERIFY(!b->isDefault());
    }

    // Places are relative to the parent widget. ProgramIcon at (8, 8) in Panel1, itself at (8, 8),
    // therefore stands at (16, 16) on the form.
    void aboutControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("inPanel");
        QTest::newRow("Panel1") << "Panel1" << QRect(8, 8, 281, 161) << false;
        QTest::newRow("ProgramIcon") << "ProgramIcon" << QRect(8, 8, 65, 57) << true;
        QTest::newRow("Comments (fixed size)") << "Comments" << QRect(8, 120, 265, 33) << true;
        QTest::newRow("Label1 (fixed size)") << "Label1" << QRect(8, 88, 265, 33) << true;
        QTest::newRow("OKButton") << "OKButton" << QRect(111, 180, 75, 25) << false;
    }
    void aboutControls() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(bool, inPanel);
        QWidget* w = name == "Panel1"        ? static_cast<QWidget*>(AboutBox->Panel1)
                     : name == "ProgramIcon" ? static_cast<QWidget*>(AboutBox->ProgramIcon)
                     : name == "Comments"    ? static_cast<QWidget*>(AboutBox->Comments)
                     : name == "Label1"      ? static_cast<QWidget*>(AboutBox->Label1)
                                             : static_cast<QWidget*>(AboutBox->OKButton);
        QCOMPARE(w->geometry(), place);
        // The parent is checked along with the place, as the same rectangle under another parent
        // would be somewhere else on the form.
        QCOMPARE(w->parentWidget(), inPanel ? static_cast<QWidget*>(AboutBox->Panel1)
                                            : static_cast<QWidget*>(AboutBox));
        // Every control uses the form font.
        QCOMPARE(w->font().pixelSize(), 11);
        QVERIFY(!w->font().bold());
    }

    void aboutTexts() {
        // The three labels in the table have no fixed size to compare with: the expected height
        // and width are worked out from the form's font and the caption.
        const int lineHeight = QFontMetrics(AboutBox->font()).height();
        const struct {
            TLabel* label;
            QString caption;
            QPoint at;
        } autoSized[] = {
            {AboutBox->ProductName, "Имя продукта: DIMOR_k. Тест.", {88, 16}},
            {AboutBox->Version, "Версия: 1.0", {88, 40}},
            {AboutBox->Copyright, "Автор: DIMOR_k", {88, 64}},
        };
        for (const auto& l : autoSized) {
            QCOMPARE(QString::fromStdString(l.label->Caption()), l.caption);
            QCOMPARE(l.label->pos(), l.at);
            QCOMPARE(l.label->height(), lineHeight);
            // The width is exactly the caption's advance, so a margin or frame around the text
            // would fail here.
            QCOMPARE(l.label->width(), QFontMetrics(AboutBox->font()).horizontalAdvance(l.caption));
        }
        const QString comments = QString::fromStdString(AboutBox->Comments->Caption());
        // The wording and the run of 18 blanks are fixed here, while the two addresses come from
        // constants.
        QCOMPARE(comments, QString("Сайт автора: ") + AUTHOR_SITE_ADDRESS + QString(18, ' ') +
                               "E-Mail автора: " + AUTHOR_MAIL_ADDRESS);
        QVERIFY(AboutBox->Comments->wordWrap());
        QVERIFY(AboutBox->Label1->wordWrap());
        // Label1 only has to say something; its wording is left open.
        QVERIFY(!AboutBox->Label1->Caption().empty());
        QCOMPARE(QString::fromStdString(AboutBox->OKButton->Caption()), QString("OK"));
        // As the default button it answers Enter, which the "About: Enter" row of modalResults
        // uses without a Tab first.
        QVERIFY(AboutBox->OKButton->isDefault());
        QCOMPARE(AboutBox->OKButton->ModalResult(), 1);
    }

    // The picture grows from 34 x 34 to 65 x 57, about 1.9 times across and 1.7 times down.
    // Smoothing at such uneven factors would mix neighbouring colours into new ones, and one
    // colour missing from the source fails the test. Only the colours are checked, not where they
    // land.
    void aboutPictureStretched() {
        const QImage drawn = AboutBox->ProgramIcon->Drawn();
        QCOMPARE(drawn.size(), QSize(65, 57));
        const QImage source = TBitmap::FromFile(":/ProgramIcon.bmp").Image();
        QCOMPARE(source.size(), QSize(34, 34));
        // Nearest pixel: every drawn pixel is one of the source's.
        QSet<QRgb> sourceColours;
        // All 34 x 34 pixels go into the set, so a colour that occurs just once in the source is
        // still accepted.
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 34; ++x) sourceColours.insert(source.pixel(x, y));
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                QVERIFY(sourceColours.contains(drawn.pixel(x, y)));
    }

    // An action is a list of steps separated by blanks, played in order. The expected result is 1
    // when the button ends the dialog and 2 when the window is closed. A row about an ignored key
    // ends in "click", because the dialog is still open after that key and ShowModal would
    // otherwise not return.
    void modalResults_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        for (const char* d : {"Form2", "Form3"}) {
            const QString n = d;
            QTest::addRow("%s: button clicked", d) << n << "click" << 1;
            // Tab comes first because these two dialogs open with the focus in the memo, where
            // Enter and Space do not reach the button.
            QTest::addRow("%s: Tab, then Enter", d) << n << "tab enter" << 1;
            QTest::addRow("%s: Tab, then Space", d) << n << "tab space" << 1;
            QTest::addRow("%s: Alt+F4", d) << n << "close" << 2;
            QTest::addRow("%s: Escape, Enter in memo ignored", d) << n << "escape enter click" << 1;
            // Alt+Space asks for the system menu where the manager leaves it to the window.
            QTest::addRow("%s: Tab, then Alt+Space ignored", d) << n << "tab altspace click" << 1;
        }
        // No Tab is needed here: the box opens with the focus on its OK button.
        QTest::newRow("About: Enter") << "AboutBox"
                                      << "enter" << 1;
        QTest::newRow("About: Space") << "AboutBox"
                                      << "space" << 1;
        QTest::newRow("About: close box") << "AboutBox"
                                          << "close" << 2;
        QTest::newRow("About: Escape ignored") << "AboutBox"
                                               << "escape click" << 1;
        QTest::newRow("About: Alt+Space ignored") << "AboutBox"
                                                  << "altspace click" << 1;
    }
    void modalResults() {
        QFETCH(QString, dialog);
        QFETCH(QString, action);
        QFETCH(int, expected);
        TForm* form = Dialog(dialog);
        TButton* button = dialog == "Form2"   ? Form2->Button1
                          : dialog == "Form3" ? Form3->Button1
                                              : AboutBox->OKButton;
        bool stayedOpen = true;
        // The driver has to exist before ShowModal, which blocks until one of these steps closes
        // the dialog.
        ModalDriver driver([&](QWidget*) {
            for (const QString& step : action.split(' ')) {
                if (step == "click") QTest::mouseClick(button, Qt::LeftButton);
                if (step == "tab") Key(Qt::Key_Tab);
                if (step == "enter") Key(Qt::Key_Return);
                if (step == "space") Key(Qt::Key_Space);
                if (step == "altspace") Key(Qt::Key_Space, Qt::AltModifier);
                if (step == "escape") Key(Qt::Key_Escape);
                if (step == "close") form->close();
                // Only rows with a click are watched, and there every step before it must leave
                // the dialog open. In "escape enter click" the form is looked at after Escape and
                // after Enter; in "tab enter" it is not, as Enter is meant to close it.
                if (step != "click" && step != "close" && action.contains("click"))
                    stayedOpen = stayedOpen && form->isVisible();
            }
        });
        QCOMPARE(form->ShowModal(), expected);
        // The result alone would not do: had Enter pressed the button in "escape enter click",
        // ShowModal would have returned 1 as well.
        QVERIFY(stayedOpen);
        QVERIFY(!driver.TimedOut());
        QVERIFY(!form->isVisible());
    }

    void focusOnOpeningAndTab_data() {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Info") << "Form2";
        QTest::newRow("congratulations") << "Form3";
        QTest::newRow("About") << "AboutBox";
    }
    // The focus is noted before each of three Tabs, which gives the widget focused on opening, the
    // next one, and the first again once the cycle closes. For the memos this also shows that Tab
    // moves on instead of going into the text.
    void focusOnOpeningAndTab() {
        QFETCH(QString, dialog);
        TForm* form = Dialog(dialog);
        QWidget* first = dialog == "Form2"   ? static_cast<QWidget*>(Form2->Memo1)
                         : dialog == "Form3" ? static_cast<QWidget*>(Form3->Memo1)
                                             : static_cast<QWidget*>(AboutBox->OKButton);
        // The About box has one stop, so first and second are the same button and Tab must come
        // back to it.
        QWidget* second = dialog == "Form2"   ? static_cast<QWidget*>(Form2->Button1)
                          : dialog == "Form3" ? static_cast<QWidget*>(Form3->Button1)
                                              : static_cast<QWidget*>(AboutBox->OKButton);
        std::vector<QWidget*> seen;
        ModalDriver driver([&](QWidget*) {
            for (int i = 0; i < 3; ++i) {
                seen.push_back(QApplication::focusWidget());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            form->close();
        });
        form->ShowModal();
        const std::vector<QWidget*> expected{first, second, first};
        QCOMPARE(seen, expected);
    }

    // The About box has no row: it is centred when first shown, which has a test of its own below.
    void designedPositions_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("Info") << "Form2" << QPoint(285, 163);
        QTest::newRow("congratulations") << "Form3" << QPoint(278, 178);
    }
    void designedPositions() {
        QFETCH(QString, dialog);
        QFETCH(QPoint, at);
        TForm* form = Dialog(dialog);
        QPoint frame;
        ModalDriver driver([&](QWidget*) {
            // Taken while the dialog is on screen, and with the frame, so the corner is that of
            // the whole window and not of its client area.
            frame = form->frameGeometry().topLeft();
            form->close();
        });
        form->ShowModal();
        // Compared only after the dialog has closed. A failed QCOMPARE inside the lambda would
        // return from the lambda alone, before close(), and leave the dialog open.
        QCOMPARE(frame, at);
    }

    // A box of its own: the first showing of the program's one may have happened already.
    void aboutBoxCentredFirstThenWhereItWasMoved() {
        TAboutBox box;
        QRect first;
        ModalDriver centre([&](QWidget*) {
            first = box.frameGeometry();
            // The place is noted before the move. The shift is uneven and on both axes, so a box
            // centred again cannot pass for one that stayed where it was put.
            box.move(first.topLeft() + QPoint(-100, 60));
            box.close();
        });
        box.ShowModal();
        const QRect area = box.screen()->availableGeometry();
        // Whole-number halves: 495 spare pixels put the box 247 from the area's left edge, the odd
        // pixel going to the right.
        QCOMPARE(first.left(), area.left() + (area.width() - first.width()) / 2);
        QCOMPARE(first.top(), area.top() + (area.height() - first.height()) / 2);
        QPoint second;
        // The second showing only reads the position; the move was made during the first, and
        // closing the box must not have undone it.
        ModalDriver reopen([&](QWidget*) {
            second = box.frameGeometry().topLeft();
            box.close();
        });
        box.ShowModal();
        QCOMPARE(second, first.topLeft() + QPoint(-100, 60));
    }
};

FORMS_TEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
