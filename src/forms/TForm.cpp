#include "forms/TForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "forms/Accessibility.h"
#include "forms/Controls.h"
#include "forms/Placement.h"
#include "forms/TApplication.h"
#include "forms/TGroupBox.h"
#include "forms/TPanel.h"
#include "forms/WindowHints.h"
#include "runtime/Exception.h"

TForm::TForm() : QDialog(nullptr) {
    FixLook();
    InstallAccessibleContainers();
    setSizeGripEnabled(false);
    ApplyWindowFlags();
}

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
    WriteLegacyTitle(this);
}

std::string TForm::Caption() const {
    return windowTitle().toStdString();
}

void TForm::SetClientWidth(int width) {
    setFixedSize(width, height());
}

void TForm::SetClientHeight(int height) {
    setFixedSize(width(), height);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    ApplyWindowFlags();
}

// The window manager draws the caption bar from these hints. The minimise box and the close box
// belong to the system menu, so without biSystemMenu the caption bar carries the caption alone.
// A fixed-size window is never offered maximise.
void TForm::ApplyWindowFlags() {
    Qt::WindowFlags flags = borderStyle_ == bsDialog || owned_ ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_ & biSystemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (borderStyle_ != bsDialog && (borderIcons_ & biMinimize))
            flags |= Qt::WindowMinimizeButtonHint;
    }
    setWindowFlags(flags);
    setWindowIcon(ShowsCaptionIcon() ? icon_ : QIcon());
}

bool TForm::ShowsCaptionIcon() const {
    return borderStyle_ == bsSingle && (borderIcons_ & biSystemMenu);
}

bool TForm::OffersMinimise() const {
    return ShowsCaptionIcon() && (borderIcons_ & biMinimize);
}

void TForm::SetColor(TColor color) {
    color_ = color;
    ApplyColor(*this, color);
    ApplyTextColor(*this, textColor_, color_);
}

void TForm::SetFont(const TFont& font) {
    textColor_ = font.Color;
    ApplyFont(*this, font, color_);
}

void TForm::SetIcon(const TIcon& icon) {
    icon_ = icon.Icon();
    ApplyWindowFlags();
}

namespace {
// The controls of `container` that take the focus by Tab, in tab order, the contents of group
// boxes and panels at the place of their container.
void CollectTabOrder(QWidget* container, std::vector<QWidget*>& out) {
    struct Entry {
        int order;
        QWidget* widget;
    };
    std::vector<Entry> entries;
    int created = 0;
    for (QObject* child : container->children()) {
        auto* control = dynamic_cast<TControl*>(child);
        if (!control) continue;
        const int order = control->TabOrder() >= 0 ? control->TabOrder() : created;
        entries.push_back({order, &control->Widget()});
        ++created;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& e : entries) {
        if (e.widget->focusPolicy() & Qt::TabFocus) out.push_back(e.widget);
        if (dynamic_cast<TGroupBox*>(e.widget) || dynamic_cast<TPanel*>(e.widget))
            CollectTabOrder(e.widget, out);
    }
}
}  // namespace

void TForm::ApplyTabOrder() {
    std::vector<QWidget*> order;
    CollectTabOrder(this, order);
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// Every opening starts at the first control in tab order that can take the focus, whichever
// control had it when the form was last closed.
void TForm::FocusFirstControl() {
    std::vector<QWidget*> order;
    CollectTabOrder(this, order);
    for (QWidget* w : order)
        if (w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

void TForm::PlaceForFirstShowing() {
    if (position_ == poScreenCenter) {
        CentreOnScreen(this, HomeScreen());
        // From now on the window reopens where it was last.
        position_ = poDesigned;
    } else {
        move(left_, top_);
    }
}

void TForm::setVisible(bool visible) {
    if (visible && !isVisible()) {
        if (OnShow && Application) Application->CallHandler(OnShow);
        if (!shownBefore_) {
            shownBefore_ = true;
            ApplyTabOrder();
            // Before the native window exists, move() places the frame's top-left corner.
            PlaceForFirstShowing();
        }
        NameTextBoxes(*this);
        FocusFirstControl();
    }
    QDialog::setVisible(visible);
    // Hidden by other means than its modal result, a modal form ends as if closed.
    if (!visible && modalLoop_) modalLoop_->exit();
}

bool TForm::event(QEvent* event) {
    // The window manager's frame becomes known some time after the window is mapped; windows
    // centred before they are framed use the last one seen.
    if (event->type() == QEvent::Move || event->type() == QEvent::WindowActivate)
        NoteFrameMargins(this);
    if (event->type() == QEvent::Move) NoteNormalPlace(this);
    return QDialog::event(event);
}

void TForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    // Window managers offer fullscreen even on fixed-size windows, which then show their controls
    // in one corner of the screen.
    RefuseWindowStates(this, OffersMinimise());
}

void TForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    KeepFixedSize(this);
}

// The native window exists here and is not mapped yet: the owner goes into the hints it is mapped
// with.
void TForm::showEvent(QShowEvent* event) {
    NameOwner(this);
    FrameOffer offer;
    offer.dialog = Application && Application->MainForm() != this;
    offer.close = true;
    offer.closeBox = (borderIcons_ & biSystemMenu) != 0;
    offer.minimise = OffersMinimise();
    offer.menu = ShowsCaptionIcon();
    WriteFrameHints(this, offer);
    WriteLegacyTitle(this);
    QDialog::showEvent(event);
}

int TForm::ShowModal() {
    if (isVisible()) throw EInvalidOperation("Cannot make a visible window modal");
    QPointer<QWidget> previous = QApplication::activeWindow();
    // Qt names an owner only for dialog-type windows. A form whose native window exists already
    // is made anew by the change, which none of the program's forms meets.
    owned_ = OwnerWindow(this) != nullptr;
    ApplyWindowFlags();
    modalResult_ = mrNone;
    modal_ = true;
    setWindowModality(Qt::ApplicationModal);
    show();
    // OnShow may already have ended the form; a loop started after the end request returns at
    // once.
    if (modalResult_ == mrNone && isVisible()) {
        QEventLoop loop;
        modalLoop_ = &loop;
        loop.exec(QEventLoop::DialogExec);
        modalLoop_ = nullptr;
    }
    modal_ = false;
    // The loop also stops when the application ends; the form then ends as if closed.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    if (isVisible()) QDialog::setVisible(false);
    setWindowModality(Qt::NonModal);
    if (previous && previous->isVisible()) previous->activateWindow();
    return modalResult_;
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (result != mrNone && modal_) done(result);
}

void TForm::done(int result) {
    modalResult_ = result;
    QDialog::done(result);
    if (modalLoop_) modalLoop_->exit();
}

// Closing a form gives the cancel result; QDialog's own reject would give 0.
void TForm::reject() {
    done(mrCancel);
}

void TForm::keyPressEvent(QKeyEvent* event) {
    // Escape does nothing: no form here has a cancel button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm::closeEvent(QCloseEvent* event) {
    // The main form stays on the screen until shutdown; closing it only asks the program to end.
    if (Application && Application->MainForm() == this && !modal_) {
        event->ignore();
        Application->Terminate();
        return;
    }
    QDialog::closeEvent(event);
}
