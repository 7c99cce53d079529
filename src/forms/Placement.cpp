#include "forms/Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "forms/TApplication.h"

namespace {
QMargins lastMeasured;
bool measured = false;
}  // namespace

void NoteFrameMargins(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle) return;
    const QMargins m = handle->frameMargins();
    if (m.isNull()) return;
    lastMeasured = m;
    measured = true;
}

QMargins FrameMargins(QWidget* window) {
    if (QWindow* handle = window->windowHandle(); handle && handle->isVisible()) {
        const QMargins m = handle->frameMargins();
        if (!m.isNull()) return m;
    }
    return measured ? lastMeasured : QMargins();
}

QScreen* HomeScreen() {
    if (Application && Application->MainForm())
        if (QWindow* handle = Application->MainForm()->windowHandle();
            handle && handle->isVisible())
            return handle->screen();
    return QGuiApplication::primaryScreen();
}

namespace {
const char* const kRecentrePending = "formsRecentrePending";

// Centres a window once more as soon as its frame is known: for the first window of a run, which
// was centred without it. It removes itself after that.
class Recentre : public QObject {
public:
    Recentre(QWidget* window, QScreen* screen)
        : QObject(window), window_(window), screen_(screen) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Move && e->type() != QEvent::WindowActivate) return false;
        QWindow* handle = window_->windowHandle();
        if (!handle || handle->frameMargins().isNull()) return false;
        NoteFrameMargins(window_);
        window_->setProperty(kRecentrePending, false);
        if (screen_) CentreOnScreen(window_, screen_);
        deleteLater();
        return false;
    }

private:
    QWidget* window_;
    QPointer<QScreen> screen_;
};
}  // namespace

void CentreOnScreen(QWidget* window, QScreen* screen) {
    if (!screen) return;
    // The whole screen, panels included: a panel does not move the centre.
    const QRect area = screen->geometry();
    const QMargins m = FrameMargins(window);
    if (m.isNull() && !window->property(kRecentrePending).toBool()) {
        window->setProperty(kRecentrePending, true);
        window->installEventFilter(new Recentre(window, screen));
    }
    const int outerWidth = window->width() + m.left() + m.right();
    const int outerHeight = window->height() + m.top() + m.bottom();
    QPoint topLeft(area.x() + std::max(0, (area.width() - outerWidth) / 2),
                   area.y() + std::max(0, (area.height() - outerHeight) / 2));
    // Once the native window exists, Qt places the client area at the point given, counting in
    // the frame only when it knows it; before the window manager has framed it, it does not.
    QWindow* handle = window->windowHandle();
    if (window->testAttribute(Qt::WA_WState_Created) &&
        (!handle || handle->frameMargins().isNull()))
        topLeft += QPoint(m.left(), m.top());
    window->move(topLeft);
}

QWidget* OwnerWindow(const QWidget* window) {
    if (!Application) return nullptr;
    TForm* main = Application->MainForm();
    return main && main != window && main->isVisible() ? main : nullptr;
}

void NameOwner(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle) return;
    QWidget* owner = OwnerWindow(window);
    handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
}
