/*
 * Draws and drives the colour swatch. SetColor stores a colour, repaints and tells screen readers
 * the description changed. ColorDescription takes the name from kNamedColors, else the RGB values.
 * paintEvent fills the whole widget with the border colour, then the inside inset one pixel. A
 * click needs both a left press and a left release inside the widget, and Click emits only for a
 * clickable swatch.
 */
#include "swatch_box.h"

#include "level_names.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

namespace kubrel {

namespace {

QColor ToQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

} // namespace

SwatchBox::SwatchBox(bool clickable, QWidget* parent) : QWidget(parent), clickable_(clickable) {
    // paintEvent covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    if (clickable_) {
        setCursor(Qt::CrossCursor);
    }
}

void SwatchBox::SetColor(Rgb color) {
    // An equal colour returns here, so neither a repaint nor an accessibility event is sent.
    if (color_ == color) {
        return;
    }
    color_ = color;
    update();
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

QString SwatchBox::ColorDescription() const {
    if (!color_) {
        return {};
    }
    for (const NamedColor& named : kNamedColors) {
        if (named.rgb == *color_) {
            return QString::fromLatin1(named.name.data(),
                                       static_cast<qsizetype>(named.name.size()));
        }
    }
    return QStringLiteral("RGB %1, %2, %3").arg(color_->r).arg(color_->g).arg(color_->b);
}

void SwatchBox::Click() {
    if (clickable_) {
        emit Clicked();
    }
}

void SwatchBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor border =
        hasFocus() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Shadow);
    painter.fillRect(rect(), border);
    const QColor inside = color_ ? ToQColor(*color_) : palette().color(QPalette::Window);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), inside);
}

void SwatchBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void SwatchBox::mouseReleaseEvent(QMouseEvent* event) {
    // A release always clears the press, so a later release cannot complete an old press.
    const bool was_pressed = std::exchange(pressed_, false);
    if (was_pressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        Click();
    }
    event->accept();
}

} // namespace kubrel
