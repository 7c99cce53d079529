// The application's two text rules: the title from the executable's name, the error box's full
// stop.

#include <QtTest>

#include "forms/TApplication.h"

// Runs TitleFromExeName and ErrorBoxText over tables of inputs and expected results. Qt Test calls
// each checking slot once for every row of the slot with the same name plus _data. Texts go in and
// come back as UTF-8, so the non-ASCII rows show whether the rules respect whole characters rather
// than bytes.
class TextRulesTest : public QObject {
    Q_OBJECT

private slots:
    void title_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper-case name and extension") << "REZOZ.EXE"
                                                       << "Rezoz";
        // The first dot counts, not the last, which would leave "my.quiz".
        QTest::newRow("cut at the first dot") << "my.quiz.exe"
                                              << "my";
        QTest::newRow("directory removed") << "/opt/Slang/bin/slangquiz"
                                           << "slangquiz";
        // The directory has to go before the cut, or the leading dot would leave an empty title.
        QTest::newRow("dots in the directory do not count") << "./v1.0/QUIZ"
                                                            << "Quiz";
        QTest::newRow("first character stays, even lower-case") << "qUIZ.bin"
                                                                << "quiz";
        QTest::newRow("Cyrillic lower-cased") << "ТЕСТ.exe"
                                              << "Тест";
        QTest::newRow("Cyrillic first letter kept lower") << "ёЖИК"
                                                          << "ёжик";
        // This character takes four UTF-8 bytes and two UTF-16 units, so keeping a single byte or
        // unit would split it.
        QTest::newRow("first character outside the BMP") << "😀ABC.exe"
                                                         << "😀abc";
        QTest::newRow("two-byte first character") << "ÄRGER"
                                                  << "Ärger";
        QTest::newRow("only an extension") << "/usr/bin/.hidden"
                                           << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void title() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(QString::fromStdString(TitleFromExeName(path.toStdString())), title);
    }

    void fullStop_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // In these rows a stop is added only when the last character's code is above that of '.',
        // 0x2E: letters and digits get one; blanks, quotes and ')' do not.
        QTest::newRow("letter") << "File not found"
                                << "File not found.";
        QTest::newRow("full stop") << "x."
                                   << "x.";
        QTest::newRow("exclamation mark") << "x!"
                                          << "x!";
        QTest::newRow("closing parenthesis") << "x)"
                                             << "x)";
        QTest::newRow("quote") << "'' is not a valid integer value"
                               << "'' is not a valid integer value.";
        QTest::newRow("quote at the end") << "'abc'"
                                          << "'abc'";
        QTest::newRow("empty") << ""
                               << "";
        // The last UTF-8 byte is 0xB0, negative as a signed char; compared that way it would fall
        // below the dot and get no stop.
        QTest::newRow("Cyrillic last letter") << "Ошибка"
                                              << "Ошибка.";
        QTest::newRow("trailing blank") << "x "
                                        << "x ";
        QTest::newRow("line break") << "x\n"
                                    << "x\n";
        // '/' is 0x2F, one above the dot, so it pins the boundary from the upper side.
        QTest::newRow("slash, just above the dot") << "a/"
                                                   << "a/.";
        QTest::newRow("comma, just below the dot") << "a,"
                                                   << "a,";
        QTest::newRow("digit") << "code 5"
                               << "code 5.";
    }
    void fullStop() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(ErrorBoxText(message.toStdString())), shown);
    }
};

QTEST_APPLESS_MAIN(TextRulesTest)
#include "TextRulesTest.moc"
