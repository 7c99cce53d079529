// An error leaving an event handler: exactly one stop box with the title as caption, the rest of
// the handler skipped, the program going on.

#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QtTest>
#include <new>
#include <stdexcept>

#include "forms/Forms.h"
#include "forms/ModalDriver.h"
#include "runtime/Exception.h"

namespace {

// The buttons lie side by side, 8 to 83 and 100 to 175, so a click in the middle of one cannot hit
// the other. They start without handler or modal result; each test sets just what it needs.
class TTwoButtonForm : public TForm {
public:
    TTwoButtonForm() {
        SetClientWidth(200);
        SetClientHeight(100);
        First = new TButton(this);
        First->SetBounds(8, 8, 75, 25);
        Second = new TButton(this);
        Second->SetBounds(100, 8, 75, 25);
    }
    TButton* First;
    TButton* Second;
};

}  // namespace

class ErrorDisplayTest : public QObject {
    Q_OBJECT

private slots:
    // A full stop is added only where the text does not already end in one, so "Disk full." must
    // not become "Disk full..".
    void oneStopBoxAndTheHandlerIsAbandoned_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full stop added") << "File not found"
                                         << "File not found.";
        QTest::newRow("full stop kept") << "Disk full."
                                        << "Disk full.";
        QTest::newRow("Cyrillic") << "Не удалось"
                                  << "Не удалось.";
        // The tags come back literally and the full stop goes after the last one.
        QTest::newRow("markup shown as text") << "<b>bold</b>"
                                              << "<b>bold</b>.";
    }
    void oneStopBoxAndTheHandlerIsAbandoned() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Two flags bracket the throw: the first proves that the handler started, the second that
        // nothing after the throw ran.
        bool before = false, after = false;
        {
            // The catcher has to exist before the handler throws, since the box comes up during
            // CallHandler.
            BoxCatcher catcher;
            // CallHandler keeps the exception from going further. If it let it through, the test
            // would end here.
            Application->CallHandler([&] {
                before = true;
                throw EConvertError(message.toStdString());
                after = true;
            });
            // Gives a second box, queued for later, 30 ms to turn up, so that a count of 1 really
            // means a single box.
            QTest::qWait(30);
            QCOMPARE(catcher.Boxes().size(), std::size_t(1));
            const ShownBox& box = catcher.Boxes()[0];
            QCOMPARE(box.text, shown);
            QCOMPARE(box.caption, QString::fromStdString(Application->Title()));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, 1);
            QVERIFY(box.okIsDefaultAndEscape);
            QVERIFY(box.modalToTheApplication);
        }
        QVERIFY(before);
        QVERIFY(!after);
        // The program goes on: the next handler runs, and no box is left over.
        bool next = false;
        // Runs after the catcher is gone: a handler that does not fail needs no box.
        Application->CallHandler([&] { next = true; });
        QVERIFY(next);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void anErrorOfAnotherKindIsShownByItsText() {
        BoxCatcher catcher;
        // This type comes from the standard library, so the text has to be taken from what(). The
        // full stop rule applies to it as well.
        Application->CallHandler([] { throw std::runtime_error("plain runtime error"); });
        QCOMPARE(catcher.Boxes().size(), std::size_t(1));
        QCOMPARE(catcher.Boxes()[0].text, QString("plain runtime error."));
    }

    void runningOutOfMemoryIsShownAsTheRuntimeSaysIt() {
        BoxCatcher catcher;
        // The text of what() for bad_alloc is left to the implementation, so the expected wording
        // has to be chosen by the type of the exception.
        Application->CallHandler([] { throw std::bad_alloc(); });
        QCOMPARE(catcher.Boxes().size(), std::size_t(1));
        QCOMPARE(catcher.Boxes()[0].text, QString("Out of memory."));
    }

    void clickHandlerErrorThenTheFocusComesBack() {
        TTwoButtonForm form;
        int clicks = 0;
        form.Second->OnClick = [&] {
            // Counted before the throw, so a click whose handler fails still shows in the total.
            ++clicks;
            throw Exception("Click failed");
        };
        form.Show();
        // Qt reports a focus widget only while one of its windows is active, so the focus checks
        // below depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.Second->setFocus();
        {
            BoxCatcher catcher;
            QTest::mouseClick(form.Second, Qt::LeftButton);
            QCOMPARE(catcher.Boxes().size(), std::size_t(1));
            QCOMPARE(catcher.Boxes()[0].text, QString("Click failed."));
        }
        // The box took the activation with it. Only once the form is active again does
        // focusWidget() say which control got the focus back.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.Second);
        // Usable further: the button works again.
        BoxCatcher again;
        QTest::mouseClick(form.Second, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        QCOMPARE(again.Boxes().size(), std::size_t(1));
        form.hide();
    }

    void showHandlerErrorAndTheFormComesUpAllTheSame() {
        TTwoButtonForm form;
        // Starts as true so that a handler which does not run at all fails the check below.
        bool visibleWhenShown = true;
        form.OnShow = [&] {
            visibleWhenShown = form.isVisible();
            throw EInOutError(2);
        };
        BoxCatcher catcher;
        // The handler's exception must end inside Show(): the call returns normally, and the
        // window is shown after the box.
        form.Show();
        QCOMPARE(catcher.Boxes().size(), std::size_t(1));
        QVERIFY(!visibleWhenShown);
        QVERIFY(form.isVisible());
        form.hide();
    }

    // The error box of a handler that runs inside a modal form: the form stays usable after it.
    void errorInsideAModalForm() {
        // The two clicks happen within one modal showing: the first raises the error box, the
        // second ends the form. A result of 1 can come only from the second button, so the form
        // must still have taken input after the box.
        TTwoButtonForm form;
        form.First->OnClick = [] { throw Exception("inner"); };
        form.Second->SetModalResult(mrOk);
        BoxCatcher catcher;
        // Set up before ShowModal, which does not return until the form ends; the callback runs
        // while the form is open.
        ModalDriver driver([&](QWidget*) {
            QTest::mouseClick(form.First, Qt::LeftButton);
            QTest::mouseClick(form.Second, Qt::LeftButton);
        });
        QCOMPARE(form.ShowModal(), 1);
        QCOMPARE(catcher.Boxes().size(), std::size_t(1));
        QVERIFY(!driver.TimedOut());
    }

    // The program's other two boxes take the text as given: no full stop rule.
    void informationAndLastResortBoxes_data() {
        QTest::addColumn<bool>("information");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::newRow("information") << true << "Information" << int(QMessageBox::Information);
        QTest::newRow("last resort") << false << "Application Error" << int(QMessageBox::Critical);
    }
    void informationAndLastResortBoxes() {
        QFETCH(bool, information);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        // The first text has no full stop and must not gain one. The second ends in a line break
        // and has another in the middle, and both have to survive unchanged.
        const std::string text = information
                                     ? "К сожалению, Вы не смогли пройти тест"
                                     : "Exception EFOpenError in module x at 0000002A.\nx.\n";
        BoxCatcher catcher;
        if (information)
            ShowMessageInformation(text);
        else
            ShowLastResortBox(text);
        QCOMPARE(catcher.Boxes().size(), std::size_t(1));
        const ShownBox& box = catcher.Boxes()[0];
        QCOMPARE(box.caption, caption);
        QCOMPARE(box.text, QString::fromStdString(text));
        QCOMPARE(int(box.icon), icon);
        QCOMPARE(box.buttons, 1);
        QVERIFY(box.okIsDefaultAndEscape);
    }

    void informationBoxClosedByEscapeAndEnterCentredAndNarrow_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void informationBoxClosedByEscapeAndEnterCentredAndNarrow() {
        QFETCH(int, key);
        // 120 times six characters gives 720, far too long for one line within half a screen, so
        // the box has to wrap it.
        const QString text = QString("слово ").repeated(120);
        QRect frame, area;
        int labelWidth = 0;
        ModalDriver driver([&](QWidget* box) {
            // Everything is measured while the box is open; after ShowMessageInformation returns
            // there is nothing left to measure.
            frame = box->frameGeometry();
            area = box->screen()->availableGeometry();
            // A message box may hold further labels, such as the one for its icon, so the right
            // one is picked by its text.
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->text() == text) labelWidth = label->width();
            // Must come last in the callback, because this key closes the box.
            QTest::keyClick(box, Qt::Key(key));
        });
        ShowMessageInformation(text.toStdString());
        QVERIFY(!driver.TimedOut());
        // Centred by the whole frame, title bar and borders included, with the half pixel dropped:
        // an area 1920 wide and a frame 801 wide leave 1119, which puts the left edge at 559.
        QCOMPARE(frame.left(), area.left() + (area.width() - frame.width()) / 2);
        QCOMPARE(frame.top(), area.top() + (area.height() - frame.height()) / 2);
        // Zero means that no label carried the text. Without this check the width limit below
        // would pass on that zero.
        QVERIFY(labelWidth > 0);
        QVERIFY2(labelWidth <= area.width() / 2, QByteArray::number(labelWidth));
    }
};

FORMS_TEST_MAIN(ErrorDisplayTest)
#include "ErrorDisplayTest.moc"
