/*
 * Presents forms, group boxes and panels to Qt's accessibility layer without their hidden
 * children, and names unnamed memos after nearby labels. Once the factory is installed, Qt asks it
 * when it needs a new interface for an object; a null answer leaves that object to other factories
 * or Qt's own classes. Naming the memos is a separate pass over label geometry, so captions and
 * positions must be set before it runs.
 */
#include "forms/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <optional>

#include "forms/TForm.h"
#include "forms/TGroupBox.h"
#include "forms/TLabel.h"
#include "forms/TMemo.h"
#include "forms/TPanel.h"

namespace {

// A container whose hidden children are left out. `name` is the container's caption, if any.
class TVisibleChildren : public QAccessibleWidget {
public:
    TVisibleChildren(QWidget* w, QAccessible::Role role, std::optional<QString> name)
        : QAccessibleWidget(w, role), name_(std::move(name)) {}

    int childCount() const override { return static_cast<int>(Shown().size()); }
    // The index counts shown children only: with the second of three hidden, 1 gives the third and
    // 2 gives null.
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> shown = Shown();
        if (index < 0 || index >= shown.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(shown.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return static_cast<int>(Shown().indexOf(qobject_cast<QWidget*>(child->object())));
    }
    // An accessible name set on the widget wins over the caption, which was copied at construction
    // and does not follow later changes.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && name_ && widget()->accessibleName().isEmpty()) return *name_;
        return QAccessibleWidget::text(t);
    }

private:
    QList<QWidget*> Shown() const {
        QList<QWidget*> shown;
        // isHidden stays false for a child that only waits for its form to be shown; a test of
        // isVisible would drop it.
        for (QObject* o : widget()->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !w->isHidden())
                shown.push_back(w);
        return shown;
    }
    std::optional<QString> name_;
};

// Called with each class name of `object`, most derived first; the first answer counts.
QAccessibleInterface* ContainerFactory(const QString&, QObject* object) {
    if (auto* form = dynamic_cast<TForm*>(object))
        return new TVisibleChildren(form, QAccessible::Dialog, std::nullopt);
    if (auto* box = dynamic_cast<TGroupBox*>(object))
        return new TVisibleChildren(box, QAccessible::Grouping,
                                    QString::fromStdString(box->Caption()));
    if (auto* panel = dynamic_cast<TPanel*>(object))
        return new TVisibleChildren(panel, QAccessible::Pane, std::nullopt);
    return nullptr;
}

}  // namespace

void InstallAccessibleContainers() {
    static const bool installed = [] {
        QAccessible::installFactory(ContainerFactory);
        return true;
    }();
    (void)installed;
}

void NameTextBoxes(TForm& form) {
    for (TMemo* memo : form.findChildren<TMemo*>()) {
        if (memo->isHidden() || !memo->accessibleName().isEmpty()) continue;
        const QRect box = memo->geometry();
        const TLabel* above = nullptr;
        // Siblings share the memo's coordinate system, so their rectangles compare directly.
        for (QObject* o : memo->parentWidget()->children()) {
            auto* label = dynamic_cast<TLabel*>(o);
            if (!label || label->isHidden()) continue;
            const QRect r = label->geometry();
            // QRect's bottom and right are inclusive: a label at top 10 with height 13 ends at 22
            // and counts as above a memo at 23.
            if (r.bottom() >= box.top() || r.right() < box.left() || r.left() > box.right())
                continue;
            if (!above || r.bottom() > above->geometry().bottom()) above = label;
        }
        memo->setAccessibleName(above ? QString::fromStdString(above->Caption())
                                      : form.windowTitle());
    }
}
