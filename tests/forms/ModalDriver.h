#pragma once
// Drives modal windows and message boxes from a test: a modal loop blocks the test's own code, so
// the actions run from a timer inside that loop. Header-only; shared by the forms and ui tests.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "forms/TApplication.h"

// Runs `act` on the first modal window that comes up (checked every 5 ms). If none comes up within
// `timeoutMs`, every visible dialog is closed; if the modal window is still open `timeoutMs` after
// it came up, it is closed. Either way no test hangs, and TimedOut() turns true.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget*)> act, int timeoutMs = 5000)
        : state_(std::make_shared<State>()) {
        state_->act = std::move(act);
        state_->timeoutMs = timeoutMs;
        state_->clock.start();
        Poll(state_);
    }
    // Stops the driver: what it did not do by now it will not do.
    ~ModalDriver() { state_->stopped = true; }
    bool Acted() const { return state_->acted; }
    bool TimedOut() const { return state_->timedOut; }

private:
    struct State {
        std::function<void(QWidget*)> act;
        int timeoutMs = 0;
        QElapsedTimer clock;
        QPointer<QWidget> target;
        bool acted = false, timedOut = false, stopped = false;
    };
    static void Poll(std::shared_ptr<State> s) {
        QTimer::singleShot(5, qApp, [s] {
            if (s->stopped) return;
            if (!s->acted) {
                QWidget* modal = QApplication::activeModalWidget();
                if (modal && modal->isVisible()) {
                    s->acted = true;
                    s->target = modal;
                    s->clock.restart();
                    s->act(modal);
                } else if (s->clock.elapsed() > s->timeoutMs) {
                    // Nothing came up as modal; a window that should have may still be running
                    // its loop unblocked. End every dialog on the screen.
                    s->timedOut = true;
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible() && w->inherits("QDialog")) w->close();
                    return;
                }
            } else if (!s->target || !s->target->isVisible()) {
                return;  // done: the window it acted on has ended
            } else if (s->clock.elapsed() > s->timeoutMs) {
                s->timedOut = true;
                s->target->close();
                s->target->hide();
                return;
            }
            Poll(s);
        });
    }
    std::shared_ptr<State> state_;
};

// What a message box showed.
struct ShownBox {
    QString caption, text;
    QMessageBox::Icon icon;
    int buttons;
    bool okIsDefaultAndEscape;
    bool modalToTheApplication;
};

// Notes and closes (by its OK button) every message box that comes up while it lives, however
// many there are, so that a handler that showed two would be seen and not hang the test.
class BoxCatcher {
public:
    BoxCatcher()
        : boxes_(std::make_shared<std::vector<ShownBox>>()), alive_(std::make_shared<bool>(true)) {
        Poll(boxes_, alive_);
    }
    ~BoxCatcher() { *alive_ = false; }
    const std::vector<ShownBox>& Boxes() const { return *boxes_; }

private:
    static void Poll(std::shared_ptr<std::vector<ShownBox>> boxes, std::shared_ptr<bool> alive) {
        QTimer::singleShot(5, qApp, [boxes, alive] {
            if (!*alive) return;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                box && box->isVisible()) {
                QAbstractButton* ok = box->button(QMessageBox::Ok);
                boxes->push_back({box->windowTitle(), box->text(), box->icon(),
                                  int(box->buttons().size()),
                                  ok && box->defaultButton() == ok && box->escapeButton() == ok,
                                  box->windowModality() == Qt::ApplicationModal});
                if (ok)
                    ok->click();
                else
                    box->close();
            }
            Poll(boxes, alive);
        });
    }
    std::shared_ptr<std::vector<ShownBox>> boxes_;
    std::shared_ptr<bool> alive_;
};

// The test executables' main: the application object exists for the whole run, as in the
// program; Qt gets only the program name, the test framework the full command line.
#define FORMS_TEST_MAIN(TestClass)              \
    int main(int argc, char** argv) {           \
        TApplication application(argv[0]);      \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }
