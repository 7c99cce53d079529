// Forms: modal results, the keys a form reacts to, positions, caption bars, tab order.

#include <QScreen>
#include <QtTest>

#include "forms/Forms.h"
#include "forms/FormsInspect.h"
#include "forms/ModalDriver.h"
#include "runtime/Exception.h"

namespace {

// A dialog like the program's: a read-only memo, then a button that ends the form with mrOk.
class TTestForm : public TForm {
public:
    // The memo is created before the button and no tab order is set, so the memo has the focus
    // when the form opens. keysThatDoNotEndTheForm relies on that.
    TTestForm() {
        SetCaption("Test");
        SetLeft(100);
        SetTop(120);
        SetClientWidth(300);
        SetClientHeight(200);
        SetBorderStyle(bsSingle);
        SetBorderIcons(0);
        Memo1 = new TMemo(this);
        Memo1->SetBounds(8, 8, 200, 80);
        Memo1->SetReadOnly(true);
        // Filling the memo from code works although it is already read-only; that setting holds
        // back the user's input only.
        Memo1->Lines->Add("first line");
        Button1 = new TButton(this);
        Button1->SetBounds(8, 100, 75, 25);
        Button1->SetCaption("OK");
        Button1->SetModalResult(mrOk);
    }
    TMemo* Memo1;
    TButton* Button1;
};

// Sends the key to whatever holds the focus, as a keyboard would, so a test notices when the focus
// is somewhere unexpected. A failing QVERIFY2 marks the test as failed but returns only from this
// helper; the caller runs on.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "no widget has the keyboard focus");
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

}  // namespace

class FormTest : public QObject {
    Q_OBJECT

private slots:
    // 1 is the mrOk of the button. Every way out that bypasses the button gives 2, the same number
    // as mrCancel.
    void modalResult_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        QTest::newRow("click on the button") << "click" << 1;
        QTest::newRow("Enter on the focused button") << "enter" << 1;
        QTest::newRow("Space on the focused button") << "space" << 1;
        QTest::newRow("close box, Alt+F4 (close())") << "close" << 2;
        QTest::newRow("hidden from outside") << "hide" << 2;
    }
    void modalResult() {
        QFETCH(QString, action);
        QFETCH(int, expected);
        TTestForm form;
        // The callback runs inside ShowModal's own event loop, so it acts on the open form, and
        // each action has to end it.
        ModalDriver driver([&](QWidget*) {
            if (action == "click") QTest::mouseClick(form.Button1, Qt::LeftButton);
            if (action == "enter" || action == "space") {
                // The focus has to leave the memo first, because Enter in the memo does not end
                // the form.
                form.Button1->setFocus();
                Key(action == "enter" ? Qt::Key_Return : Qt::Key_Space);
            }
            if (action == "close") form.close();
            if (action == "hide") form.hide();
        });
        QCOMPARE(form.ShowModal(), expected);
        QVERIFY(!driver.TimedOut());
        QVERIFY(!form.isVisible());
        // The result can still be read from the form after the modal showing is over.
        QCOMPARE(form.ModalResult(), expected);
    }

    // Keys that must not end the form: Escape anywhere, Enter in the memo even next to a
    // default button. The form must still be open after each; the button then ends it.
    void keysThatDoNotEndTheForm_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("defaultButton");
        QTest::newRow("Escape in the memo") << int(Qt::Key_Escape) << false;
        QTest::newRow("Escape with a default button") << int(Qt::Key_Escape) << true;
        QTest::newRow("Enter in the memo") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter in the memo, default button") << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter in the memo") << int(Qt::Key_Enter) << true;
    }
    void keysThatDoNotEndTheForm() {
        QFETCH(int, key);
        QFETCH(bool, defaultButton);
        TTestForm form;
        form.Button1->SetDefault(defaultButton);
        bool openAfterKey = false;
        ModalDriver driver([&](QWidget*) {
            QCOMPARE(QApplication::focusWidget(), form.Memo1);
            Key(key);
            // Lets a close that the key may have queued take place, so the visibility read next is
            // the final one.
            QTest::qWait(20);
            // Only noted here and checked after ShowModal, so the click below runs in any case and
            // the modal loop can end.
            openAfterKey = form.isVisible();
            QTest::mouseClick(form.Button1, Qt::LeftButton);
        });
        // 1 proves that the button ended the form; a key that closed it would have given 2.
        QCOMPARE(form.ShowModal(), 1);
        QVERIFY(openAfterKey);
        // Enter must not have put a line break into the read-only memo either. LinesText ends each
        // line with a line feed, so one line gives one.
        QCOMPARE(LinesText(*form.Memo1->Lines), std::string("first line\n"));
    }

    // The two buttons have different results, so the value of ShowModal tells which one was
    // pressed: 2 for the focused button, 1 for the default one.
    void enterPressesTheDefaultButtonFromAnotherControl() {
        TTestForm form;
        auto* other = new TButton(&form);
        other->SetBounds(100, 100, 75, 25);
        other->SetCaption("Other");
        other->SetModalResult(mrCancel);
        form.Button1->SetDefault(true);
        // Enter on a focused button presses that one, not the default one.
        ModalDriver driver([&](QWidget*) {
            other->setFocus();
            Key(Qt::Key_Return);
        });
        QCOMPARE(form.ShowModal(), 2);
    }

    void typingIntoTheMemoChangesNothing() {
        TTestForm form;
        ModalDriver driver([&](QWidget*) {
            form.Memo1->setFocus();
            // Plain typing and both deleting keys come first, then the shortcuts. Ctrl+A selects
            // the whole text so that Ctrl+X would have something to cut, and Ctrl+V would bring it
            // back or insert what the clipboard holds.
            QTest::keyClicks(form.Memo1, "xyz");
            QTest::keyClick(form.Memo1, Qt::Key_Backspace);
            QTest::keyClick(form.Memo1, Qt::Key_Delete);
            QTest::keyClick(form.Memo1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(form.Memo1, Qt::Key_X, Qt::ControlModifier);
            QTest::keyClick(form.Memo1, Qt::Key_V, Qt::ControlModifier);
            // None of the keys ends the form, so the callback has to.
            form.close();
        });
        form.ShowModal();
        // The text is checked in the widget and, below, through Lines, so the two views must
        // agree.
        QCOMPARE(form.Memo1->toPlainText(), QString("first line"));
        QCOMPARE(form.Memo1->Lines->Count(), 1);
    }

    void aVisibleFormCannotBeShownModally() {
        TTestForm form;
        form.Show();
        // QFAIL is reached only if ShowModal returns normally. An exception of another type is not
        // caught here and fails the test as well.
        try {
            form.ShowModal();
            QFAIL("no error");
        } catch (const EInvalidOperation& e) {
            QCOMPARE(e.Message(), std::string("Cannot make a visible window modal"));
        }
        // The refused call must leave the form on screen as it was.
        QVERIFY(form.isVisible());
        // And from inside its own modal showing.
        form.hide();
        // Stays empty if the inner call does not throw, which the last comparison then reports.
        std::string nested;
        ModalDriver driver([&](QWidget*) {
            // Caught inside the callback, because Qt's event loop is not made for exceptions
            // passing through it.
            try {
                form.ShowModal();
            } catch (const EInvalidOperation& e) {
                nested = e.Message();
            }
            form.close();
        });
        // The refused inner call must not disturb the outer showing, which still ends through
        // close() with 2.
        QCOMPARE(form.ShowModal(), 2);
        QCOMPARE(nested, std::string("Cannot make a visible window modal"));
    }

    void otherWindowsTakeNoInputAndTheActiveOneComesBack() {
        TTestForm owner;
        owner.Show();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        int ownerClicks = 0;
        // Without a modal result a click on this button does nothing but run the counting handler.
        owner.Button1->SetModalResult(mrNone);
        owner.Button1->OnClick = [&] { ++ownerClicks; };
        TTestForm dialog;
        // Clicks through the window system, which is where a modal window blocks the others
        // (a click sent to the widget directly would bypass that).
        const QPoint onButton = owner.Button1->mapTo(&owner, owner.Button1->rect().center());
        // A trial click before the dialog opens. It proves that the point hits the button;
        // otherwise a count that stays the same later would prove nothing.
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, onButton);
        QTRY_COMPARE(ownerClicks, 1);
        ModalDriver driver([&](QWidget*) {
            QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, onButton);
            // Leaves time for the click to arrive if it were not blocked.
            QTest::qWait(20);
            dialog.close();
        });
        dialog.ShowModal();
        // Still the one trial click.
        QCOMPARE(ownerClicks, 1);
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        QCOMPARE(QApplication::activeWindow(), &owner);
    }

    void onShowRunsBeforeTheWindowIsOnScreen() {
        TTestForm form;
        int calls = 0;
        // Starts as true so that only a handler which ran and saw the form hidden can turn it to
        // false.
        bool visibleInHandler = true;
        form.OnShow = [&] {
            ++calls;
            visibleInHandler = form.isVisible();
        };
        ModalDriver driver([&](QWidget*) { form.close(); });
        form.ShowModal();
        QCOMPARE(calls, 1);
        QVERIFY(!visibleInHandler);
        form.Show();  // every showing runs it
        QCOMPARE(calls, 2);
        form.hide();
    }

    void designedPosition() {
        TTestForm form;
        form.Show();
        // Left and top place the outer frame, while the width and height set for the form are
        // those of the client area, without frame.
        QCOMPARE(form.frameGeometry().topLeft(), QPoint(100, 120));
        QCOMPARE(form.size(), QSize(300, 200));
        form.hide();
    }

    void screenCentreForTheFirstShowingOnly() {
        TTestForm form;
        // Takes precedence over the 100 and 120 that the constructor set.
        form.SetPosition(poScreenCenter);
        form.Show();
        const QRect area = form.screen()->availableGeometry();
        const QRect frame = form.frameGeometry();
        // Half of what the frame leaves free, rounded down: 1920 wide with a frame of 302 gives
        // 1618 / 2 = 809. The available area leaves out space such as a task bar.
        QCOMPARE(frame.left(), area.left() + (area.width() - frame.width()) / 2);
        QCOMPARE(frame.top(), area.top() + (area.height() - frame.height()) / 2);
        // The user moves it; it reopens there.
        form.move(frame.topLeft() + QPoint(-40, 25));
        form.close();
        // Centring again here would undo the user's move, so the second showing must keep the
        // place the form was left in.
        form.Show();
        QCOMPARE(form.frameGeometry().topLeft(), frame.topLeft() + QPoint(-40, 25));
        form.hide();
    }

    void captionBar_data() {
        // Without the system menu no box is shown at all, whatever else is asked for. With it, the
        // close box comes along, and the minimise box only in a single frame. Maximise is refused
        // in every row.
        QTest::addColumn<int>("style");
        QTest::addColumn<unsigned>("icons");
        QTest::addColumn<bool>("dialogType");
        QTest::addColumn<bool>("systemMenu");
        QTest::addColumn<bool>("minimize");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("main window: system menu, minimise")
            << int(bsSingle) << unsigned(biSystemMenu | biMinimize) << false << true << true
            << true;
        QTest::newRow("minimise and maximise without system menu: caption alone")
            << int(bsSingle) << unsigned(biMinimize | biMaximize) << false << false << false
            << false;
        QTest::newRow("minimise alone: caption alone")
            << int(bsSingle) << unsigned(biMinimize) << false << false << false << false;
        QTest::newRow("dialog frame keeps the close box only")
            << int(bsDialog) << unsigned(biSystemMenu | biMinimize | biMaximize) << true << true
            << false << true;
        QTest::newRow("dialog frame without system menu")
            << int(bsDialog) << 0u << true << false << false << false;
    }
    void captionBar() {
        QFETCH(int, style);
        QFETCH(unsigned, icons);
        QFETCH(bool, dialogType);
        QFETCH(bool, systemMenu);
        QFETCH(bool, minimize);
        QFETCH(bool, closeBox);
        TTestForm form;
        // The form was built as bsSingle without icons, so both setters have to work on an
        // existing form.
        form.SetBorderStyle(TFormBorderStyle(style));
        form.SetBorderIcons(icons);
        const Qt::WindowFlags f = form.windowFlags();
        // The type is compared under the mask because Qt::Dialog contains the bit of Qt::Window;
        // testing single bits would take a plain window for a dialog.
        QCOMPARE(f & Qt::WindowType_Mask, dialogType ? Qt::Dialog : Qt::Window);
        // Without this hint Qt adds its default caption buttons on top of the ones requested.
        QVERIFY(f & Qt::CustomizeWindowHint);
        QVERIFY(f & Qt::WindowTitleHint);
        QCOMPARE(bool(f & Qt::WindowSystemMenuHint), systemMenu);
        QCOMPARE(bool(f & Qt::WindowMinimizeButtonHint), minimize);
        QCOMPARE(bool(f & Qt::WindowCloseButtonHint), closeBox);
        QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
        // Fixed frame: nothing to resize.
        QCOMPARE(form.minimumSize(), QSize(300, 200));
        // Minimum and maximum are equal, which is what keeps the size fixed.
        QCOMPARE(form.maximumSize(), QSize(300, 200));
    }

    // Created out of order; TabOrder decides, a group box's children take its place, invisible
    // and focusless controls are passed over.
    void tabOrderAndFirstFocus() {
        // By TabOrder the sequence is label 0, first 1, box 2, hidden 3, last 4, panel 5. Label
        // and panel take no focus, the hidden memo is skipped, and the box passes its place to the
        // button inside, which leaves first, inBox, last.
        TForm form;
        form.SetClientWidth(400);
        form.SetClientHeight(300);
        auto* label = new TLabel(&form);
        label->SetCaption("label");
        label->SetTabOrder(0);
        auto* last = new TButton(&form);
        last->SetCaption("last");
        last->SetTabOrder(4);
        auto* first = new TMemo(&form);
        first->SetTabOrder(1);
        auto* hidden = new TMemo(&form);
        hidden->SetVisible(false);
        hidden->SetTabOrder(3);
        auto* box = new TGroupBox(&form);
        box->SetBounds(0, 200, 300, 50);
        box->SetTabOrder(2);
        auto* inBox = new TButton(box);
        inBox->SetCaption("in box");
        auto* panel = new TPanel(&form);
        panel->SetTabOrder(5);
        std::vector<QWidget*> visited;
        ModalDriver driver([&](QWidget*) {
            // The focus is noted before each Tab, so the first entry is the control focused on
            // opening, and the fourth shows the wrap from last back to first. Tab must also leave
            // the memo and not be typed into it.
            for (int i = 0; i < 4; ++i) {
                visited.push_back(QApplication::focusWidget());
                Key(Qt::Key_Tab);
            }
            form.close();
        });
        form.ShowModal();
        const std::vector<QWidget*> expected{first, inBox, last, first};
        QCOMPARE(visited, expected);
    }

    void applicationEndingClosesTheModalForm() {
        TTestForm form;
        // Asked for from inside the modal loop. The form then ends as if it had been closed, with
        // 2.
        ModalDriver driver([&](QWidget*) { Application->Terminate(); });
        QCOMPARE(form.ShowModal(), 2);
        QVERIFY(Application->Terminated());
        // The end request also stops every loop started later; let the next tests run.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

FORMS_TEST_MAIN(FormTest)
#include "FormTest.moc"
