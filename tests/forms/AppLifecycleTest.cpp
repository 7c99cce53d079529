// The application object over a whole run: forms created hidden, the main form, the run, the end
// request, the shutdown. Each test makes its own application object.

#include <QtTest>

#include "forms/Forms.h"
#include "forms/ModalDriver.h"
#include "runtime/Exception.h"

namespace {

std::vector<std::string> events;

// Records its destruction and whether it was still on the screen then.
template <int N>
class TLoggedForm : public TForm {
public:
    TLoggedForm() {
        SetClientWidth(200);
        SetClientHeight(100);
        Button1 = new TButton(this);
        events.push_back("create " + std::to_string(N));
    }
    ~TLoggedForm() override {
        events.push_back("destroy " + std::to_string(N) + (isVisible() ? " visible" : " hidden"));
    }
    TButton* Button1;
};

}  // namespace

class AppLifecycleTest : public QObject {
    Q_OBJECT

private slots:
    void init() { events.clear(); }

    void titleAndCommandLine() {
        TApplication app("/some/dir/forms_lifecycle_tests");
        // The title comes from the file actually running, whatever name Qt was handed.
        QCOMPARE(QString::fromStdString(app.Title()),
                 QString::fromStdString(
                     TitleFromExeName(QCoreApplication::applicationFilePath().toStdString())));
        QCOMPARE(QCoreApplication::arguments(), QStringList{"/some/dir/forms_lifecycle_tests"});
        QCOMPARE(Application, &app);
    }

    // Qt's Hebrew, Arabic and Persian translations turn the application right to left; the
    // program's Russian captions must not be mirrored, while Qt's own texts stay translated.
    void leftToRightUnderARightToLeftTranslation_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("he_IL") << "he_IL";
        QTest::newRow("ar_EG") << "ar_EG";
        QTest::newRow("fa_IR") << "fa_IR";
    }
    void leftToRightUnderARightToLeftTranslation() {
        QFETCH(QString, locale);
        const QLocale old;
        QLocale::setDefault(QLocale(locale));
        TApplication app("lifecycle");
        QLocale::setDefault(old);
        QCOMPARE(QCoreApplication::translate("QGuiApplication", "QT_LAYOUT_DIRECTION"),
                 QString("RTL"));
        TForm* form = nullptr;
        app.CreateForm(form);
        auto* button = new TButton(form);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QVERIFY(form->isLeftToRight());
        QVERIFY(button->isLeftToRight());
    }

    void formsHiddenMainFirstDestroyedInReverse() {
        {
            TApplication app("lifecycle");
            TLoggedForm<1>* f1 = nullptr;
            TLoggedForm<2>* f2 = nullptr;
            TLoggedForm<3>* f3 = nullptr;
            app.CreateForm(f1);
            app.CreateForm(f2);
            app.CreateForm(f3);
            QCOMPARE(app.MainForm(), f1);
            QVERIFY(!f1->isVisible() && !f2->isVisible() && !f3->isVisible());
            f1->Show();
            f3->Show();
        }
        const std::vector<std::string> expected{"create 1",         "create 2",
                                                "create 3",         "destroy 3 hidden",
                                                "destroy 2 hidden", "destroy 1 hidden"};
        QCOMPARE(events, expected);
        QCOMPARE(Application, nullptr);
    }

    // The main form comes up after its OnShow; closing it asks for the end, the closing handler
    // runs to its end, the form stays on the screen, and Run returns.
    void runUntilTheMainFormIsClosed() {
        TApplication app("lifecycle");
        TLoggedForm<1>* main = nullptr;
        app.CreateForm(main);
        bool visibleInOnShow = true, handlerFinished = false, visibleAfterClose = false;
        main->Button1->OnClick = [&] {
            main->Close();
            visibleAfterClose = main->isVisible();
            handlerFinished = true;
        };
        main->OnShow = [&] {
            visibleInOnShow = main->isVisible();
            QTimer::singleShot(0, qApp, [&] { QTest::mouseClick(main->Button1, Qt::LeftButton); });
        };
        app.Run();
        QVERIFY(!visibleInOnShow);
        QVERIFY(handlerFinished);
        QVERIFY(visibleAfterClose);
        QVERIFY(main->isVisible());
        QVERIFY(app.Terminated());
    }

    // As with a missing question file: the error box while no window is on the screen yet, then
    // the main form all the same.
    void mainFormComesUpAfterAnErrorInOnShow() {
        TApplication app("lifecycle");
        TLoggedForm<1>* main = nullptr;
        app.CreateForm(main);
        main->OnShow = [] { throw EInOutError(2); };
        BoxCatcher catcher;
        std::size_t boxesBeforeTheForm = 99;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!main->isVisible()) return;
            boxesBeforeTheForm = catcher.Boxes().size();
            watch.stop();
            main->close();  // the close box
        });
        watch.start(5);
        app.Run();
        QCOMPARE(boxesBeforeTheForm, std::size_t(1));
        QCOMPARE(catcher.Boxes()[0].caption, QString::fromStdString(app.Title()));
    }

    // The end request taken inside a modal form shown from OnShow: the modal form ends with
    // mrCancel and Run returns without waiting.
    void endRequestWhileADialogIsOpenFromOnShow() {
        TApplication app("lifecycle");
        TLoggedForm<1>* main = nullptr;
        TLoggedForm<2>* dialog = nullptr;
        app.CreateForm(main);
        app.CreateForm(dialog);
        int result = -1;
        main->OnShow = [&] {
            ModalDriver driver([&](QWidget*) { Application->Terminate(); });
            result = dialog->ShowModal();
        };
        app.Run();
        QCOMPARE(result, 2);
        QVERIFY(!dialog->isVisible());
    }
};

QTEST_APPLESS_MAIN(AppLifecycleTest)
#include "AppLifecycleTest.moc"
