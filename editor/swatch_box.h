#pragma once

#include "rgb.h"

#include <QWidget>
#include <optional>

namespace kubrel {

// A colour swatch: a flat box with a one-pixel border whose inside shows one
// colour. Until a colour is set it shows the window's background. A clickable
// swatch reports a left click as Clicked(); it takes the focus in its turn,
// but no key does anything on it.
class SwatchBox : public QWidget {
    Q_OBJECT

public:
    explicit SwatchBox(bool clickable, QWidget* parent = nullptr);

    void SetColor(Rgb color);
    std::optional<Rgb> Color() const { return color_; }
    bool IsClickable() const { return clickable_; }

    // The name of one of the eight colours, or its RGB values, for screen readers.
    QString ColorDescription() const;

    // Emits Clicked(), as a left click does.
    void Click();

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool clickable_;
    bool pressed_ = false;
    std::optional<Rgb> color_;
};

} // namespace kubrel
