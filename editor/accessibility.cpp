/*
 * Registers, once per process, a Qt accessibility factory that serves the editor's SwatchBox and
 * MapCanvas widgets. For any other object it returns nullptr, leaving that object to Qt's other
 * interfaces.
 */
#include "accessibility.h"

#include "map_canvas.h"
#include "swatch_box.h"

#include <QAccessibleWidget>

namespace kubrel {

namespace {

class AccessibleSwatch final : public QAccessibleWidget {
public:
    // The role is fixed when the interface is made, from whether the swatch takes clicks.
    explicit AccessibleSwatch(SwatchBox* swatch)
        : QAccessibleWidget(swatch,
                            swatch->IsClickable() ? QAccessible::Button : QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) {
            // The description is the swatch's own wording of its colour; every other text comes
            // from the widget.
            return Box()->ColorDescription();
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Box()->IsClickable()) {
            // Only a clickable swatch offers the press action, listed first.
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // Pressing through assistive technology runs the same Click as a mouse press.
            Box()->Click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    SwatchBox* Box() const { return static_cast<SwatchBox*>(widget()); }
};

QAccessibleInterface* EditorAccessibleFactory(const QString&, QObject* object) {
    if (auto* swatch = qobject_cast<SwatchBox*>(object)) {
        return new AccessibleSwatch(swatch);
    }
    if (auto* canvas = qobject_cast<MapCanvas*>(object)) {
        return new QAccessibleWidget(canvas, QAccessible::Canvas);
    }
    return nullptr;
}

} // namespace

void InstallEditorAccessibility() {
    // A function-local static is initialised once, so the factory is installed on the first call
    // only.
    static const bool installed = [] {
        QAccessible::installFactory(EditorAccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace kubrel
