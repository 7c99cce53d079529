// The floor for the start-up benchmark: the least a Qt 6 Widgets program must do to put up a
// dialog like the quiz's Info dialog (the same text box text and button, the same fonts).
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>

// Puts up one fixed-size dialog, a read-only text box above a button, and exits with 0 when the
// button closes it or 1 when it is dismissed otherwise.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt tries these families in order where the named font is not installed.
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "DejaVu Sans"});
    QFont font("MS Sans Serif");
    // A pixel size, unlike a point size, does not vary with the display's logical DPI, so the text
    // stays in proportion to the fixed geometry below.
    font.setPixelSize(13);
    font.setBold(true);

    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8("Инфо"));
    dialog.setFixedSize(466, 266);
    // The dialog, as parent, deletes both child widgets; declared after app, it is itself
    // destroyed first, as widgets need a live QApplication.
    auto* memo = new QPlainTextEdit(&dialog);
    memo->setGeometry(8, 8, 449, 201);
    memo->setFont(font);
    memo->setReadOnly(true);
    memo->setPlainText(
        QString::fromUtf8("Есть такие люди, которые узнав значение пары слов \n"
                          "компьютерного сленга, думают и говорят о том, что \n"
                          "они все знают о компьютерном сленге и вообще им \n"
                          "равных нет. Итак, если Вы есть этот человек или \n"
                          "хотите просто проверить свои знания в сленге, \n"
                          "попробуйте ответить на все вопросы ни разу не \n"
                          "ошибившись. Если тест Вы пройдете до конца и без \n"
                          "ошибок - поздравляю Вас, Вы настоящий знаток \n"
                          "компьютерного сленга! Если у Вас ничего не \n"
                          "получается, поучитесь еще, почитайте умные книжки \n"
                          "и попробуйте снова.\n"
                          "                                      Желаю удачи!"));
    auto* button = new QPushButton(QString::fromUtf8("Я ГОТОВ(А) !!!"), &dialog);
    button->setGeometry(144, 224, 161, 33);
    button->setFont(font);
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    // exec() shows the dialog and runs its own event loop, so app.exec() is not needed.
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
