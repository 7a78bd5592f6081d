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

// The top-level window that shows content: a WindowFrame holding it on Qt's
// own Wayland platform, the content itself everywhere else.
std::unique_ptr<QWidget> MakeTopLevel(std::unique_ptr<QWidget> content);

} // namespace kubrel
