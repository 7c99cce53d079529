// Whole runs of the program in-process: the application object and the four windows as the main
// block creates them, the quiz played through the real buttons and dialogs, each run in a fresh
// temporary current directory. What is checked is what the user would see at each step.

#include <unistd.h>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

#include "quiz/QuestionFile.h"
#include "runtime/Cp1251.h"
#include "runtime/Exception.h"
#include "runtime/Random.h"
#include "ui/LastResort.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"

namespace {

// Compared letter for letter with the text of the message box, so any change to the program's
// wording has to be made here too.
const QString kFailureText = QString::fromUtf8("К сожалению, Вы не смогли пройти тест.");

// One question in UTF-8. The right answer's number is kept as text, so that a test can write one
// that does not convert, such as "x" or "3 ".
struct Record {
    std::string question, answers[4], number;
};

// Answer numbers count from 1: "2" here means answers[1], the caption of Button2.
const Record kMama{"Что такое «мама»?",
                   {"Оперативная память", "Материнская плата", "Процессор", "Блок питания"},
                   "2"};
const Record kNoob{"Кто такой «нуб»?", {"Модератор", "Хакер", "Новичок", "Читер"}, "3"};
// Tests build on button 1 being right here: one presses Button4 to be wrong, another presses
// Button1 again and again to be right.
const Record kKlava{"Что такое «клава»?", {"Клавиатура", "Колонки", "Монитор", "Мышь"}, "1"};

// Data.txt as the program expects it: Windows-1251, CR LF breaks, scrambled.
void WriteDataFile(const std::vector<Record>& records) {
    // Six lines a record: the question, four answers, the number. The last line of the file ends
    // in CR LF as well.
    std::string plain;
    for (const Record& r : records) {
        plain += r.question + "\r\n";
        for (const std::string& a : r.answers) plain += a + "\r\n";
        plain += r.number + "\r\n";
    }
    // The text becomes Windows-1251 before it is scrambled, because the scrambling works on the
    // file's bytes. Binary mode keeps those bytes and the CR LF pairs as they are. The stream is a
    // temporary, so the file is flushed and closed when this statement ends, before a test starts
    // the program. The relative name lands in the directory that init() made current.
    std::ofstream("Data.txt", std::ios::binary) << EncodeBytes(Utf8ToCp1251(plain));
}

QString MemoText() {
    return Form1->Memo1->toPlainText();
}

std::vector<std::string> Captions() {
    return {Form1->Button1->Caption(), Form1->Button2->Caption(), Form1->Button3->Caption(),
            Form1->Button4->Caption()};
}

// Questions come up in random order, so a test asks the screen which record it got. The match is
// by question text alone: the records of one test need different questions. Null means that the
// box shows none of them, for instance because it is empty.
const Record* RecordOnScreen(const std::vector<Record>& records) {
    for (const Record& r : records)
        if (MemoText() == QString::fromStdString(r.question)) return &r;
    return nullptr;
}

// K runs from 1 to 4 and is not checked. A record's number "3" becomes K = 3, then buttons[2],
// which is Button3.
TButton* AnswerButton(int K) {
    TButton* buttons[] = {Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4};
    return buttons[K - 1];
}

// Null both when no dialog is up and when the dialog is one of the program's own forms, so a step
// waiting for a message box is not set off by the Info dialog.
QMessageBox* MessageBoxUp() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// The main window on the screen with no dialog over it.
bool MainWindowIdle() {
    return Form1->isVisible() && !QApplication::activeModalWidget();
}

// The button's handler runs inside this call. If it opens a modal dialog, the call comes back only
// after that dialog has closed, which is why clicks are passed through User::Do.
void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Runs the program's message loop while a user, played by `tick`, looks at the screen every few
// milliseconds and acts. `tick` returns false once it has done its last act. After 10 s the run
// is ended: every dialog is closed and the main window too.
class User {
public:
    // Checks made inside the event loop are gathered here, because QVERIFY in a lambda would leave
    // just the lambda and let the run go on. CheckUser turns them into a test failure.
    std::vector<QString> failures;

    void Expect(bool condition, const QString& what) {
        if (!condition) failures.push_back(what);
    }

    // Runs `act` from the event loop rather than from the look: Qt does not fire a timer again
    // while its handler runs, so a dialog opened from the look would never be looked at.
    void Do(std::function<void()> act) {
        // Holds off further looks until the act has started; otherwise the next look could find
        // the same screen and queue a second act for it.
        pending_ = true;
        QTimer::singleShot(0, [this, act = std::move(act)] {
            // Cleared before the act, not after it. An act that opens a dialog stays inside act()
            // until the dialog closes, and the looks must go on meanwhile to find that dialog;
            // cleared afterwards, the run would hang until the watchdog fires.
            pending_ = false;
            act();
        });
    }

    // Returns when the program's message loop ends, not when `tick` is done: the script must lead
    // to the main window closing or the quiz finishing. The timers and the lambdas' references are
    // locals of this call, which outlives the loop.
    void Play(const std::function<bool()>& tick) {
        QTimer timer;
        // Once false, `tick` is not called again, though an act already queued still runs and the
        // program goes on until it ends by itself.
        bool acting = true;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (acting && !pending_ && !tick()) acting = false;
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Dialogs go first, one after another because they can be stacked, so that their nested
        // loops can unwind before the main window closes. The "timed out" entry makes CheckUser
        // fail even if the program then ends normally.
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            failures.push_back("timed out");
            acting = false;
            while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            Form1->close();
        });
        // Both timers are started before Run() but fire only once its event loop turns, so the
        // first look already finds the program running.
        timer.start(5);
        watchdog.start(10000);
        Application->Run();
    }

private:
    bool pending_ = false;
};

// A linear script: each step waits until `ready` holds, then acts once.
struct Step {
    const char* name;
    // Asked again at each look until it holds, so it must only look and change nothing. `act` runs
    // a single time and may change the screen.
    std::function<bool()> ready;
    std::function<void()> act;
};

// Turns a script into a `tick` for Play. One look starts one step at most, and steps are not
// skipped: if a condition never holds, the script waits there until the program ends or the
// watchdog steps in.
std::function<bool()> Steps(User& user, std::vector<Step> steps) {
    // std::function may copy the lambda. With the position and the steps behind shared pointers,
    // all copies move through one script.
    auto next = std::make_shared<std::size_t>(0);
    auto all = std::make_shared<std::vector<Step>>(std::move(steps));
    return [&user, next, all] {
        // The position moves on before the act runs. While an act is held up inside a dialog it
        // opened, the looks are thus already waiting for the next step, the one that deals with
        // the dialog.
        if (*next < all->size() && (*all)[*next].ready()) user.Do((*all)[(*next)++].act);
        // False comes from the look that queues the last act; that act is already in the event
        // loop and still runs. An empty script gives false at once.
        return *next < all->size();
    };
}

// Whether `window` names `owner` (null: none) as the window it belongs to.
bool OwnedBy(const QWidget* window, const QWidget* owner) {
    const QWindow* parent =
        window->windowHandle() ? window->windowHandle()->transientParent() : nullptr;
    return parent == (owner ? owner->windowHandle() : nullptr);
}

// The objects that assistive technology is offered among the controls of `form`.
QList<QObject*> AccessibleChildren(QWidget* form) {
    QList<QObject*> objects;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(form);
    // The null test sits in the loop condition, so a form without an accessible interface gives an
    // empty list.
    for (int i = 0; iface && i < iface->childCount(); ++i) objects << iface->child(i)->object();
    return objects;
}

bool InfoDialogUp() {
    return QApplication::activeModalWidget() == Form2;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The directory the test program was started in. cleanup() goes back to it, so that one test's
    // change of directory does not carry over to the next.
    QString home_;
    // Destroyed in cleanup(), so that each test starts the program anew and two application
    // objects do not exist at once.
    std::unique_ptr<TApplication> app_;
    User user_;

    // The program's start-up: the application object, then the four windows in their order.
    void StartProgram() {
        // Static, so that the name stays valid for the whole life of the application object.
        static char name[] = "slangquiz";
        app_ = std::make_unique<TApplication>(name);
        // The global Application is used from here on, so app_ has to be made first.
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->CreateForm(Form3);
        Application->CreateForm(AboutBox);
    }

    // Called after Play. The failures are printed before the QVERIFY, so the log names each of
    // them. A QVERIFY that fails here returns from CheckUser only; the checks a test makes after
    // the call still run.
    void CheckUser() {
        for (const QString& f : user_.failures) qWarning("%s", qPrintable(f));
        QVERIFY(user_.failures.empty());
        QVERIFY(Application->Terminated());
    }

    // The Info dialog comes up alone: the main window is not on the screen yet.
    Step PassInfoDialog() {
        return {"Info dialog", InfoDialogUp, [this] {
                    user_.Expect(!Form1->isVisible(),
                                 "main window on screen under the Info dialog");
                    user_.Expect(OwnedBy(Form2, nullptr), "Info dialog owned by a window");
                    // The memo's accessible name stands in for a visible label, so a screen reader
                    // can say what the text is.
                    user_.Expect(Form2->Memo1->accessibleName() == "Инфо",
                                 "Info text's accessible name: " + Form2->Memo1->accessibleName());
                    Click(Form2->Button1);
                }};
    }

    // A step that checks a message box and closes it with a key. The parameters are copied into
    // the lambda because the act runs long after this call has returned; `name` is copied as a
    // pointer, so pass a literal.
    Step CloseMessage(const char* name, QString caption, QString text, int key = Qt::Key_Return) {
        return {name, [] { return MessageBoxUp() != nullptr; },
                [=, this] {
                    QMessageBox* box = MessageBoxUp();
                    user_.Expect(box->windowTitle() == caption,
                                 QString("%1: caption %2").arg(name, box->windowTitle()));
                    user_.Expect(box->text() == text,
                                 QString("%1: text %2").arg(name, box->text()));
                    // Before the main window is on the screen a box stands on its own.
                    user_.Expect(OwnedBy(box, Form1->isVisible() ? Form1 : nullptr),
                                 QString("%1: owner window").arg(name));
                    // Comes last: the key closes the box, and the checks above need it on the
                    // screen.
                    QTest::keyClick(box, Qt::Key(key));
                }};
    }

private slots:
    // Qt Test calls this before each test and, for tests with data, before each row.
    void init() {
        QVERIFY(dir_.isValid());
        home_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        // The quiz state is a global that outlives the application object. Without the reset, the
        // counts and the right answer of one run would leak into the next.
        Quiz = QuizState();
        user_ = User();
    }

    void cleanup() {
        // The program and its windows go first, while the directory they ran in is still current.
        app_.reset();
        QDir::setCurrent(home_);
        // One temporary directory serves all the tests, so it is emptied after each. A Data.txt
        // left behind would spoil the test that needs the file to be missing.
        for (const QString& f : QDir(dir_.path()).entryList(QDir::Files))
            QFile::remove(dir_.filePath(f));
    }

    // Works for either order of the two records: the first step notes which one came up, and the
    // second expects the other.
    void passedQuizOfTwoRecords() {
        const std::vector<Record> records{kMama, kNoob};
        WriteDataFile(records);
        StartProgram();
        // Null until the first step has run; the second step's condition relies on that to know
        // that there is a question to compare with.
        auto first = std::make_shared<const Record*>(nullptr);
        user_.Play(Steps(
            user_,
            {
                PassInfoDialog(),
                {"first question", MainWindowIdle,
                 [&, first] {
                     *first = RecordOnScreen(records);
                     // On failure this leaves the lambda before the null pointer is used. Nothing
                     // is clicked, the next step never becomes ready, and the watchdog ends the
                     // run.
                     QVERIFY(*first);
                     user_.Expect(
                         Form1->Memo1->accessibleName() ==
                             QString::fromStdString(Form1->Label1->Caption()),
                         "question box's accessible name: " + Form1->Memo1->accessibleName());
                     // The form has two memos, and Memo2 is hidden. Assistive technology should
                     // come across just the one that holds the question.
                     const QList<QObject*> offered = AccessibleChildren(Form1);
                     user_.Expect(offered.contains(Form1->Memo1) && !offered.contains(Form1->Memo2),
                                  "the question box, not the hidden text box, is offered");
                     // Compares in order: the answers must stand on the buttons as they stand in
                     // the file, not shuffled.
                     user_.Expect(Captions() == std::vector<std::string>((*first)->answers,
                                                                         (*first)->answers + 4),
                                  "captions of the first question");
                     // For the record numbered "2" this presses Button2. A right answer brings the
                     // next question without a dialog, so the next step waits for the memo's text
                     // to change.
                     Click(AnswerButton(std::stoi((*first)->number)));
                 }},
                {"second question",
                 [first] {
                     return *first && MemoText() != QString::fromStdString((*first)->question);
                 },
                 [&, first] {
                     const Record* second = RecordOnScreen(records);
                     // A question answered rightly must not come up again while another is left.
                     QVERIFY(second && second != *first);
                     user_.Expect(Captions() == std::vector<std::string>(second->answers,
                                                                         second->answers + 4),
                                  "captions of the second question");
                     Click(AnswerButton(std::stoi(second->number)));
                 }},
                {"congratulations", [] { return QApplication::activeModalWidget() == Form3; },
                 [&] {
                     user_.Expect(Form1->isVisible(), "main window gone under the congratulations");
                     user_.Expect(OwnedBy(Form3, Form1),
                                  "congratulations not owned by the main window");
                     user_.Expect(Form3->Memo1->accessibleName() == "МОИ ПОЗДРАЛЕНИЯ!!!",
                                  "congratulations text's accessible name: " +
                                      Form3->Memo1->accessibleName());
                     Click(Form3->Button1);
                 }},
            }));
        CheckUser();
        QVERIFY(!QFile::exists("Data_Decoder.txt"));
        // Both records were shown and counted.
        QCOMPARE(Quiz.AskedCount, 2);
    }

    // The file holds a single record whose right button is 1, so Button4 is wrong whatever the
    // random draw.
    void wrongAnswerShowsTheFailureMessageOverTheQuestion() {
        WriteDataFile({kKlava});
        StartProgram();
        user_.Play(Steps(user_, {
                                    PassInfoDialog(),
                                    {"wrong answer", MainWindowIdle, [] { Click(Form1->Button4); }},
                                    {"failure message", [] { return MessageBoxUp() != nullptr; },
                                     [&] {
                                         user_.Expect(
                                             MemoText() == QString::fromStdString(kKlava.question),
                                             "question gone under the failure message");
                                         QMessageBox* box = MessageBoxUp();
                                         user_.Expect(box->icon() == QMessageBox::Information,
                                                      "failure message icon");
                                         user_.Expect(box->windowTitle() == "Information" &&
                                                          box->text() == kFailureText,
                                                      "failure message text");
                                         // Escape here, where CloseMessage uses Return by default:
                                         // both keys have to dismiss the box, and the program has
                                         // to end afterwards.
                                         QTest::keyClick(box, Qt::Key_Escape);
                                     }},
                                }));
        CheckUser();
    }

    // No data file is written, and cleanup() has emptied the directory, so the program's attempt
    // to open it fails.
    void missingDataFileShowsTheErrorThenEveryAnswerFails() {
        StartProgram();
        user_.Play(Steps(
            user_, {
                       PassInfoDialog(),
                       {"error box", [] { return MessageBoxUp() != nullptr; },
                        [&] {
                            user_.Expect(!Form1->isVisible(),
                                         "main window on screen before the error box");
                            QMessageBox* box = MessageBoxUp();
                            user_.Expect(
                                box->windowTitle() == QString::fromStdString(Application->Title()),
                                "error box caption " + box->windowTitle());
                            user_.Expect(box->text() == "File not found.",
                                         "error box text " + box->text());
                            user_.Expect(box->icon() == QMessageBox::Critical, "error box icon");
                            QTest::keyClick(box, Qt::Key_Return);
                        }},
                       {"initial main window", MainWindowIdle,
                        [&] {
                            user_.Expect(MemoText().isEmpty(), "question box not empty");
                            // With no record read, the buttons still carry the captions they were
                            // designed with.
                            user_.Expect(
                                Captions() == std::vector<std::string>{"А.", "Б.", "В.", "Г."},
                                "initial captions");
                            // No right answer was ever loaded, so this press has to bring up the
                            // failure message like a wrong one.
                            Click(Form1->Button2);
                        }},
                       CloseMessage("failure message", "Information", kFailureText),
                   }));
        CheckUser();
    }

    // The steps are built after StartProgram because the expected caption is read from
    // Application->Title() at that point.
    void firstAnswerNumberThatDoesNotConvert() {
        Record bad = kKlava;
        bad.number = "x";
        WriteDataFile({bad});
        StartProgram();
        user_.Play(
            Steps(user_,
                  {
                      PassInfoDialog(),
                      CloseMessage("conversion error", QString::fromStdString(Application->Title()),
                                   "'x' is not a valid integer value."),
                      {"question shown all the same", MainWindowIdle,
                       [&] {
                           user_.Expect(MemoText() == QString::fromStdString(bad.question),
                                        "question box");
                           user_.Expect(Captions()[0] == bad.answers[0], "captions");
                           Click(Form1->Button1);  // the number was never read: no answer is right
                       }},
                      CloseMessage("failure message", "Information", kFailureText),
                  }));
        CheckUser();
        // The question reached the screen, but it is counted only once its number has been read.
        QCOMPARE(Quiz.AskedCount, 0);
    }

    // A further record whose number fails: the question is on screen, the button that was right
    // before is right again, nothing was counted; the broken record can come again.
    void furtherAnswerNumberThatDoesNotConvert() {
        // The trailing blank alone makes the number invalid: "3" would convert, "3 " does not.
        Record broken = kNoob;
        broken.number = "3 ";
        Record klava2 = kKlava;
        klava2.question = "Что такое «клава» на самом деле?";
        // The broken record stands at index 1, which the choice of seed below depends on. With
        // button 1 right for both good records, the test can press it without knowing which
        // question is up.
        const std::vector<Record> records{kKlava, broken, klava2};  // both good ones: button 1
        WriteDataFile(records);
        StartProgram();
        int errors = 0, pressesAfterError = 0;
        // The count just before the latest press; an error box that follows must find it
        // unchanged.
        std::int32_t askedBefore = 0;
        // Written by hand instead of with Steps, because chance decides how often the broken
        // record comes up and so how many error boxes there are.
        user_.Play([&] {
            if (InfoDialogUp()) {
                // The first question is drawn over all three records; keep it off the broken one.
                std::uint32_t seed = 1;
                // Looks for a seed whose first Random(3) is not 1, the index of the broken record.
                // Trying a seed uses up its first number, so the seed is set again after the loop
                // and the program's own first draw repeats the value just tested.
                for (;; ++seed) {
                    RandSeed(seed);
                    if (Random(3) != 1) break;
                }
                RandSeed(seed);
                user_.Do([] { Click(Form2->Button1); });
            } else if (QMessageBox* box = MessageBoxUp()) {
                // The caption tells the two boxes apart: "Information" is the failure message,
                // which must not appear here; the other is the conversion error.
                if (box->windowTitle() == "Information") {
                    user_.Expect(false, "an answer judged wrong");
                } else {
                    ++errors;
                    user_.Expect(box->text() == "'3 ' is not a valid integer value.", box->text());
                    user_.Expect(MemoText() == QString::fromStdString(broken.question),
                                 "broken question not on screen");
                    user_.Expect(Quiz.AskedCount == askedBefore, "counted the broken question");
                    // The broken record's own number would be 3. A value of 1 shows that the
                    // number from the question before is still in force.
                    user_.Expect(Quiz.CorrectAnswer == 1, "right answer forgotten");
                }
                user_.Do([box] { QTest::keyClick(box, Qt::Key_Return); });
            } else if (MainWindowIdle()) {
                // Stops once an error was seen, a press after it worked, and both good records
                // were counted. If the good ones come first, the count is 2 with no error yet; the
                // next press brings the broken record, and one more press is still needed before
                // this holds.
                if (errors > 0 && pressesAfterError > 0 && Quiz.AskedCount == 2) {
                    user_.Do([] { Form1->Close(); });  // seen it all; leave mid-quiz
                    return false;
                }
                if (errors > 0) ++pressesAfterError;
                // Noted before the press is queued, because the press itself may change the count.
                askedBefore = Quiz.AskedCount;
                user_.Do([] { Click(Form1->Button1); });
            }
            return true;
        });
        CheckUser();
        QVERIFY(errors > 0);
        QVERIFY(pressesAfterError > 0);
    }

    void aboutBoxBetweenTwoQuestionsChangesNothing() {
        WriteDataFile({kMama, kNoob});
        StartProgram();
        // What the user sees together with the quiz state behind it, taken before and after the
        // About box.
        struct Seen {
            QString memo;
            std::vector<std::string> captions;
            std::int32_t line, answer, asked;
        };
        auto seen = std::make_shared<Seen>();
        auto look = [] {
            // Filled by position, so the order must follow the members: memo, captions, line,
            // answer, asked.
            return Seen{MemoText(), Captions(), Quiz.CurrentLine, Quiz.CorrectAnswer,
                        Quiz.AskedCount};
        };
        user_.Play(Steps(
            user_, {
                       PassInfoDialog(),
                       {"first question", MainWindowIdle,
                        [&, seen] {
                            *seen = look();
                            // This click returns only when the About box has closed; the next two
                            // steps do not depend on its return.
                            Click(Form1->Button5);
                        }},
                       {"About box", [] { return QApplication::activeModalWidget() == AboutBox; },
                        [&] {
                            user_.Expect(OwnedBy(AboutBox, Form1),
                                         "About box not owned by the main window");
                            Click(AboutBox->OKButton);
                        }},
                       {"back to the question", MainWindowIdle,
                        [&, seen] {
                            const Seen now = look();
                            user_.Expect(now.memo == seen->memo && now.captions == seen->captions,
                                         "screen changed");
                            user_.Expect(now.line == seen->line && now.answer == seen->answer &&
                                             now.asked == seen->asked,
                                         "quiz changed");
                            Form1->Close();
                        }},
                   }));
        CheckUser();
    }

    void closingTheMainWindowMidQuizEndsTheRun() {
        WriteDataFile({kMama, kNoob});
        StartProgram();
        // Set by a last step that waits for a dialog which must not come. The script is left
        // unfinished on purpose: closing the main window ends the message loop and with it the
        // wait.
        bool dialogAfterClose = false;
        user_.Play(Steps(
            user_, {
                       PassInfoDialog(),
                       {"close", MainWindowIdle, [] { Form1->close(); }},
                       {"nothing more", [] { return QApplication::activeModalWidget() != nullptr; },
                        [&] { dialogAfterClose = true; }},
                   }));
        QVERIFY(!dialogAfterClose);
        QVERIFY(Application->Terminated());
        // A question counts as asked when it is shown; this one was never answered.
        QCOMPARE(Quiz.AskedCount, 1);
    }

    // The column names and types must match the QFETCH lines of the test, which runs once for each
    // row.
    void controlsAsDesigned_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        const auto row = [](const char* name, QRect r, const char* text, int px, bool bold) {
            QTest::newRow(name) << QString(name) << r << QString::fromUtf8(text) << px << bold;
        };
        // For the two labels just the position of the rectangle is compared; their width and
        // height are not.
        row("Label1", {8, 8, 265, 13}, "ВОПРОС, НА КОТОРЫЙ ВЫ ДОЛЖНЫ ОТВЕТИТЬ:", 11, false);
        row("Memo1", {8, 24, 513, 129}, "", 13, true);
        row("Label2", {8, 160, 188, 13}, "ВЫБЕРЕТЕ ВАШ ВАРИАНТ ОТВЕТА:", 11, false);
        row("Button1", {8, 184, 249, 33}, "А.", 11, true);
        row("Button2", {272, 184, 249, 33}, "Б.", 11, true);
        row("Button3", {8, 224, 249, 33}, "В.", 11, true);
        row("Button4", {272, 224, 249, 33}, "Г.", 11, true);
        row("Memo2", {336, 8, 185, 89}, "", 11, false);
        row("GroupBox1", {8, 264, 513, 25}, "Инфо. О программе....", 11, false);
        row("Button5", {360, 0, 137, 17}, "О программе...", 11, false);
    }

    // The main window as created, before it is first shown.
    void controlsAsDesigned() {
        QFETCH(QString, name);
        QFETCH(QRect, bounds);
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        StartProgram();
        QCOMPARE(QString::fromStdString(Form1->Caption()),
                 QString::fromUtf8("DIMOR_k. Тест на знание компьютерного сленга. V1.0"));
        // Creating the form must not show it: it appears only in the course of Run(), which this
        // test does not call.
        QVERIFY(!Form1->isVisible());
        const std::map<QString, QWidget*> controls{
            {"Label1", Form1->Label1},       {"Memo1", Form1->Memo1},
            {"Label2", Form1->Label2},       {"Button1", Form1->Button1},
            {"Button2", Form1->Button2},     {"Button3", Form1->Button3},
            {"Button4", Form1->Button4},     {"Memo2", Form1->Memo2},
            {"GroupBox1", Form1->GroupBox1}, {"Button5", Form1->Button5}};
        // at() throws for a name missing from the map, so a new row needs an entry there as well.
        QWidget* w = controls.at(name);
        // A label sizes itself to its text in the font at hand; only its place is fixed.
        if (qobject_cast<QLabel*>(w))
            QCOMPARE(w->pos(), bounds.topLeft());
        else
            QCOMPARE(w->geometry(), bounds);
        // Qt gives -1 here for a font set in points, so this also checks that the size was set in
        // pixels.
        QCOMPARE(w->font().pixelSize(), pixelSize);
        QCOMPARE(w->font().bold(), bold);
        if (auto* label = qobject_cast<QLabel*>(w)) QCOMPARE(label->text(), text);
        if (auto* button = qobject_cast<QPushButton*>(w)) QCOMPARE(button->text(), text);
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) QCOMPARE(memo->toPlainText(), text);
        if (name == "GroupBox1")
            QCOMPARE(QString::fromStdString(Form1->GroupBox1->Caption()), text);
        // The form is not shown, so isVisible() would be false for all of its controls.
        // isVisibleTo asks whether the control would appear if the form did, which holds for all
        // rows but Memo2.
        QCOMPARE(w->isVisibleTo(Form1), name != "Memo2");
    }

    // QuestionView: the question file's bytes go on screen as Windows-1251 text, every byte of
    // the upper half and every control character included, a 4096-byte line (the longest a line
    // of the question file can give) in full; "&" marks a mnemonic on a button and is plain text
    // in the question box. Each text is also painted, which is where wrapping and mnemonics run.
    void questionViewShowsTheFileBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray upper, control, longest;
        // Counts in an int: a signed char cannot hold 0x80, and an 8-bit counter could not get
        // past 0xFF to end the loop. The result is 128 bytes.
        for (int b = 0x80; b <= 0xFF; ++b) upper += char(b);
        // CR and LF are left out because they end a line of the file and so cannot occur within
        // one.
        for (int b = 0x01; b < 0x20; ++b)
            if (b != '\r' && b != '\n') control += char(b);
        control += '\x7F';
        // Every seventh byte is a blank, which gives the wrapping places to break: i = 0 gives
        // 0xC0, i = 6 a blank, i = 7 0xC7. The letters run through 0xC0 to 0xFF, the Russian
        // alphabet in Windows-1251.
        for (int i = 0; longest.size() < 4096; ++i)
            longest += i % 7 == 6 ? ' ' : char(0xC0 + i % 64);
        QTest::newRow("0x80 to 0xFF, the undefined 0x98 among them") << upper;
        QTest::newRow("control characters") << control;
        QTest::newRow("4096 bytes") << longest;
        // A single, a doubled and a final "&", the cases in which mnemonic handling could swallow
        // or change a character.
        QTest::newRow("ampersands") << QByteArray("&\xC4\xE0 && A&");
        QTest::newRow("empty") << QByteArray();
    }
    void questionViewShowsTheFileBytes() {
        QFETCH(QByteArray, bytes);
        StartProgram();
        // An independent decoder; it gives U+0098 for the byte the code page leaves undefined,
        // where the program may show any one character of its own.
        const QString decoded = QStringDecoder("windows-1251").decode(bytes);
        // The code page gives one character for each byte, so the lengths must agree before the
        // characters are compared. Only where the decoder gave U+0098 may the program's character
        // differ.
        const auto same = [&](const QString& shown) {
            if (shown.size() != decoded.size()) return false;
            for (qsizetype i = 0; i < shown.size(); ++i)
                if (shown[i] != decoded[i] && decoded[i] != QChar(0x98)) return false;
            return true;
        };
        const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
        // The box must hold just the text shown next, or the check for a single block below would
        // not hold.
        Form1->ClearQuestion();
        Form1->ShowQuestion(text);
        for (int K = 1; K <= 4; ++K) Form1->SetAnswerCaption(K, text);
        // The block's own text: toPlainText would turn the no-break space 0xA0 into a blank.
        QCOMPARE(Form1->Memo1->document()->blockCount(), 1);
        const QString inBox = Form1->Memo1->document()->firstBlock().text();
        QVERIFY2(same(inBox), qPrintable(inBox));
        // The captions must come back with each "&" as it was put in, neither doubled nor dropped.
        for (int K = 1; K <= 4; ++K)
            QVERIFY(same(QString::fromStdString(AnswerButton(K)->Caption())));
        // grab() paints the form and its children into a pixmap without showing the window.
        QVERIFY(!Form1->grab().isNull());
        QVERIFY(!Form1->Memo1->verticalScrollBar()->isVisible());
    }

    // Focus starts in the question box; Tab goes through the five buttons and back.
    void focusAndTabOrder() {
        WriteDataFile({kMama});
        StartProgram();
        QStringList order;
        user_.Play(Steps(
            user_, {
                       PassInfoDialog(),
                       {"tab round", MainWindowIdle,
                        [&] {
                            // Qt reports a focus widget only within the active window, and the
                            // platform may not have activated this one by itself.
                            QApplication::setActiveWindow(Form1);
                            const std::map<QWidget*, QString> names{
                                {Form1->Memo1, "Memo1"},     {Form1->Button1, "Button1"},
                                {Form1->Button2, "Button2"}, {Form1->Button3, "Button3"},
                                {Form1->Button4, "Button4"}, {Form1->Button5, "Button5"}};
                            // Seven looks for six controls: the last one shows that Tab has come
                            // back to the question box. Each pass notes the focus first and then
                            // presses Tab, so the starting point is recorded too.
                            for (int i = 0; i < 7; ++i) {
                                QWidget* focus = QApplication::focusWidget();
                                order << (names.count(focus) ? names.at(focus) : QString("other"));
                                // The key goes to the focused control itself, so this also shows
                                // that Tab leaves the question box instead of being typed into it.
                                // With no focus it goes to the form, and the list gets "other".
                                QTest::keyClick(focus ? focus : Form1, Qt::Key_Tab);
                            }
                            Form1->Close();
                        }},
                   }));
        CheckUser();
        QCOMPARE(order, QStringList({"Memo1", "Button1", "Button2", "Button3", "Button4", "Button5",
                                     "Memo1"}));
    }

    // Needs no running program: LastResortText is called directly with exceptions of several
    // kinds.
    void lastResortReportNamesClassModuleAndAddress() {
        const auto report = [](const std::exception& e) {
            return QString::fromStdString(LastResortText(e));
        };
        try {
            throw EInOutError(2);
        } catch (const Exception& e) {
            // The module is this test's own executable, so renaming it breaks the pattern. The
            // address must be eight upper-case hexadecimal digits.
            QRegularExpression pattern(
                "^Exception EInOutError in module main_window_tests at [0-9A-F]{8}\\.\nFile not "
                "found\\.\n$");
            QVERIFY2(pattern.match(report(e)).hasMatch(), qPrintable(report(e)));
        }
        // A message that already ends in a full stop must not get a second one, and an empty
        // message leaves an empty line without a stop.
        QVERIFY(report(EInvalidOperation("Done.")).endsWith(".\nDone.\n"));
        QVERIFY(report(EInvalidOperation("")).endsWith(".\n\n"));
        // An exception from outside the program's own classes is reported under its C++ type name.
        QVERIFY(report(std::runtime_error("boom"))
                    .startsWith("Exception std::runtime_error in module "));
        // std::bad_alloc is the exception to that: it is reported with the name and message of
        // EOutOfMemory.
        QVERIFY2(report(std::bad_alloc()).startsWith("Exception EOutOfMemory in module ") &&
                     report(std::bad_alloc()).endsWith(".\nOut of memory.\n"),
                 qPrintable(report(std::bad_alloc())));
    }
};

// No application object is made here, since each test that needs one creates its own in
// StartProgram.
int main(int argc, char** argv) {
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
