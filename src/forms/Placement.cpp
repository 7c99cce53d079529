#include "forms/Placement.h"

#include <QGuiApplication>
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
    if (!handle || !handle->isExposed()) return;
    const QMargins m = handle->frameMargins();
    if (m.isNull()) return;
    lastMeasured = m;
    measured = true;
}

QMargins FrameMargins(QWidget* window) {
    if (QWindow* handle = window->windowHandle(); handle && handle->isExposed()) {
        const QMargins m = handle->frameMargins();
        if (!m.isNull()) return m;
    }
    return measured ? lastMeasured : QMargins();
}

QScreen* HomeScreen() {
    if (Application && Application->MainForm())
        if (QWindow* handle = Application->MainForm()->windowHandle(); handle && handle->isVisible())
            return handle->screen();
    return QGuiApplication::primaryScreen();
}

void CentreOnScreen(QWidget* window, QScreen* screen) {
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins m = FrameMargins(window);
    const int outerWidth = window->width() + m.left() + m.right();
    const int outerHeight = window->height() + m.top() + m.bottom();
    window->move(area.x() + std::max(0, (area.width() - outerWidth) / 2),
                 area.y() + std::max(0, (area.height() - outerHeight) / 2));
}
