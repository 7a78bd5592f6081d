#include "window_frame.h"

#include "one_size_window.h"
#include "wayland_window_menu.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWindow>

namespace kubrel {

namespace {

// The outline's width round the whole window.
constexpr int kOutline = 1;

// The strip's close button: a cross in the caption's colour, on a lighter
// square while the pointer is over it or presses it. It takes no keyboard
// focus, so the content's focus order stays as it is.
class CloseButton final : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("closeButton"));
        setAccessibleName(QStringLiteral("Close"));
        setToolTip(QStringLiteral("Close"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = palette().color(QPalette::HighlightedText);
        if (isDown() || underMouse()) {
            QColor shade = ink;
            shade.setAlphaF(isDown() ? 0.45F : 0.25F);
            painter.fillRect(rect(), shade);
        }
        const qreal arm = height() / 6.0;
        const QPointF centre = QRectF(rect()).center();
        painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
        painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    }
};

// The strip across the top: the caption at the left, the close button at the
// right, in the palette's colours for highlighted text while the window is
// active and in darker, quieter ones while it is not.
class TitleStrip final : public QWidget {
public:
    TitleStrip(const QString& caption, bool closable, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("titleStrip"));
        QPalette colours = palette();
        colours.setColor(QPalette::Inactive, QPalette::Highlight,
                         colours.color(QPalette::Inactive, QPalette::Dark));
        colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         colours.color(QPalette::Inactive, QPalette::Light));
        setPalette(colours);
        setBackgroundRole(QPalette::Highlight);
        setForegroundRole(QPalette::HighlightedText);
        setAutoFillBackground(true);
        const int height = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        setFixedHeight(height);

        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("caption"));
        label->setTextFormat(Qt::PlainText);
        label->setForegroundRole(QPalette::HighlightedText);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 2, 2, 2);
        layout->addWidget(label, 1);
        if (closable) {
            auto* close = new CloseButton(this);
            close->setFixedSize(height - 4, height - 4);
            connect(close, &QAbstractButton::clicked, parent, &QWidget::close);
            layout->addWidget(close);
        }
    }

protected:
    // The compositor moves the window itself, for as long as the button is
    // held; a right button press asks it for its window menu, the system menu
    // of a desktop window.
    void mousePressEvent(QMouseEvent* event) override {
        QWindow* handle = window()->windowHandle();
        if (handle == nullptr) {
            return;
        }
        if (event->button() == Qt::LeftButton) {
            handle->startSystemMove();
        } else if (event->button() == Qt::RightButton) {
            ShowWindowMenu(*handle, mapTo(window(), event->position().toPoint()));
        }
    }
};

} // namespace

WindowFrame::WindowFrame(std::unique_ptr<QWidget> content) : content_(content.release()) {
    setObjectName(QStringLiteral("WindowFrame"));
    setWindowTitle(content_->windowTitle());
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    KeepPressSerials();

    // The content's own focus, such as the control that holds it when the
    // window opens, goes with it.
    QWidget* focus = content_->focusWidget();
    content_->setParent(this, Qt::Widget);
    auto* strip = new TitleStrip(windowTitle(), true, this);
    strip->setGeometry(kOutline, kOutline, content_->width(), strip->height());
    content_->move(kOutline, kOutline + strip->height());
    if (focus != nullptr) {
        focus->setFocus(Qt::OtherFocusReason);
    }
    KeepOneSize(*this, content_->size() + QSize(2 * kOutline, 2 * kOutline + strip->height()));
}

void WindowFrame::closeEvent(QCloseEvent* event) {
    QCloseEvent handed;
    QCoreApplication::sendEvent(content_, &handed);
    event->setAccepted(handed.isAccepted());
}

void WindowFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QMargins outline(kOutline, kOutline, kOutline, kOutline);
    painter.setClipRegion(QRegion(rect()).subtracted(rect().marginsRemoved(outline)));
    painter.fillRect(rect(), palette().color(QPalette::Dark));
}

// The strip sits in the box's top margin, the outline round its edges; the
// box lays its own contents out inside them.
class BoxDecoration final : public QObject {
public:
    BoxDecoration(QWidget& box, bool closable) : QObject(&box), box_(box) {
        box.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        strip_ = new TitleStrip(box.windowTitle(), closable, &box);
        box.setContentsMargins(kOutline, kOutline + strip_->height(), kOutline, kOutline);
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::Resize) {
            strip_->setGeometry(kOutline, kOutline, box_.width() - 2 * kOutline, strip_->height());
        } else if (watched == &box_ && event->type() == QEvent::Paint) {
            QPainter painter(&box_);
            painter.fillRect(box_.rect(), box_.palette().color(QPalette::Dark));
            painter.fillRect(box_.rect().adjusted(kOutline, kOutline, -kOutline, -kOutline),
                             box_.palette().color(QPalette::Window));
        }
        return false;
    }

private:
    QWidget& box_;
    TitleStrip* strip_;
};

void DecorateBoxOnWayland(QWidget& box, bool closable) {
    if (OnWayland()) {
        new BoxDecoration(box, closable);
    }
}

std::unique_ptr<QWidget> MakeTopLevel(std::unique_ptr<QWidget> content) {
    if (OnWayland()) {
        return std::make_unique<WindowFrame>(std::move(content));
    }
    return content;
}

} // namespace kubrel
