#pragma once

#include <QWidget>
#include <memory>

namespace kubrel {

// The program's window on Qt's own Wayland platform, where Qt's title bar
// would offer a maximise and a minimise button whatever the window's flags.
// This window is frameless and draws its own decoration: a thin outline round
// it and, above the content, a title strip with the window's caption and a
// close button only. Pressing and dragging the strip moves the window. A close
// request, from the strip's button or from the compositor, is handed to the
// content, whose close handling may refuse it.
class WindowFrame final : public QWidget {
    Q_OBJECT

public:
    // Takes content, a window of one size, as its child, at that size and
    // with every control at its place; the frame keeps its own one size.
    explicit WindowFrame(std::unique_ptr<QWidget> content);

    QWidget* Content() const { return content_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
};

// On Qt's own Wayland platform, gives box, a dialog of one size, the window's
// own decoration in place of Qt's: frameless, with the outline and a strip
// that shows box's title (set it first) and, when closable, a close button
// that closes box as any close request does. A drag of the strip moves the box;
// a right-click asks for the compositor's window menu. Elsewhere does nothing.
void DecorateBoxOnWayland(QWidget& box, bool closable);

// The top-level window that shows content: a WindowFrame holding it on Qt's
// own Wayland platform, the content itself everywhere else.
std::unique_ptr<QWidget> MakeTopLevel(std::unique_ptr<QWidget> content);

} // namespace kubrel
