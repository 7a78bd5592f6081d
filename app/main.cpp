// kubrel-editor: opens the level editor's window and runs it until it closes.

#include "form1.h"
#include "kubrel_config.h"
#include "wayland_log.h"
#include "window_frame.h"

#include <QApplication>
#include <QIcon>
#include <QRegularExpression>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace kubrel {
namespace {

// Qt aborts with a long message when it finds no display; say it in one line.
bool HasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// A value from the environment as it may be shown on a line of its own: bytes
// other than printable ASCII are written as \xHH.
QByteArray Printable(const QByteArray& value) {
    QByteArray shown;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            shown += c;
        } else {
            shown += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        }
    }
    return shown;
}

// The displays the environment names, as "WAYLAND_DISPLAY=wayland-0 or DISPLAY=:0".
QByteArray user_platform; // QT_QPA_PLATFORM as the user set it

QByteArray NamedDisplays() {
    QByteArray names;
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(variable)) {
            names += (names.isEmpty() ? "" : " or ") + QByteArray(variable) + '=' +
                     Printable(qgetenv(variable));
        }
    }
    if (!user_platform.isEmpty()) {
        names += QByteArray(names.isEmpty() ? "" : " or ") +
                 "QT_QPA_PLATFORM=" + Printable(user_platform);
    }
    return names;
}

// On a Wayland desktop the window runs on its X server (XWayland) when there is
// one, unless the user chose a platform. There the window manager keeps the
// window as it is made: one size, a close button and no maximise or minimise.
// On Qt's own Wayland platform the window draws its own title strip
// (WindowFrame) and must itself undo a maximise that the compositor imposes.
// Returns whether the choice was made here, to be undone once Qt has read it.
bool ChooseX11OverWayland() {
    user_platform = qgetenv("QT_QPA_PLATFORM");
    if (!user_platform.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY")) {
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb;wayland"); // Wayland when the X server cannot be reached
    return true;
}

// While QApplication connects to the display, Qt's own lines are held back: a
// display that is named but cannot be reached ends in a fatal message after
// several lines of diagnostics, which become one line and status 1 instead of
// an abort. Once connected, the held lines go out as Qt would have written them.
QStringList* held_messages = nullptr;

// The platform that Qt found no plugin for, from its held lines, or nothing
// when every platform tried was found and could not connect.
QString MissingPlatform() {
    static const QRegularExpression missing(
        QStringLiteral(R"re(Could not find the Qt platform plugin "([^"]*)")re"));
    for (const QString& line : *held_messages) {
        const QRegularExpressionMatch match = missing.match(line);
        if (match.hasMatch()) {
            return match.captured(1);
        }
    }
    return {};
}

// The platforms that can be loaded, as Qt's fatal message lists them, in
// alphabetical order.
QString LoadablePlatforms(const QString& fatal) {
    static const QRegularExpression available(
        QStringLiteral(R"(Available platform plugins are: ([^\n]*?)\.?\s*$)"));
    QStringList names = available.match(fatal).captured(1).split(QStringLiteral(", "));
    names.sort();
    return names.join(QStringLiteral(", "));
}

void HoldWhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const QString missing = MissingPlatform();
        if (missing.isEmpty()) {
            static_cast<void>(std::fprintf(stderr,
                                           "kubrel-editor: cannot connect to the display (%s)\n",
                                           NamedDisplays().constData()));
        } else {
            static_cast<void>(
                std::fprintf(stderr,
                             "kubrel-editor: no such display platform: \"%s\" (QT_QPA_PLATFORM); "
                             "the platforms are: %s\n",
                             Printable(missing.toUtf8()).constData(),
                             Printable(LoadablePlatforms(text).toUtf8()).constData()));
        }
        std::_Exit(1);
    }
    held_messages->append(qFormatLogMessage(type, context, text));
}

void ReleaseHeldMessages() {
    ReleaseWaylandMessages();
    qInstallMessageHandler(nullptr);
    for (const QString& text : *held_messages) {
        static_cast<void>(std::fprintf(stderr, "%s\n", qPrintable(text)));
    }
    delete held_messages;
    held_messages = nullptr;
}

// Without a session bus, libdbus starts one for the first connection Qt makes
// (dbus-launch --autolaunch): a daemon that outlives the editor, and its
// address written under HOME. The editor needs no bus of its own making. With
// no bus named and none at the usual place, it names one that cannot be
// reached: every connection then fails at once and nothing is started.
void StartNoSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    if (!runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &bus) == 0 &&
        S_ISSOCK(bus.st_mode)) {
        return; // where libdbus looks before it starts one
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/kubrel-editor-starts-no-bus");
}

QIcon WindowIcon() {
    return QIcon::fromTheme(QStringLiteral(KUBREL_APP_ID),
                            QIcon(QStringLiteral(":/icons/" KUBREL_APP_ID ".png")));
}

// Finding the icon in the theme and decoding it took about a sixth of the
// start-up; done once the first frame is on the screen, it delays nothing the
// user waits for.
class IconAfterFirstFrame final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, &IconAfterFirstFrame::SetIcon, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void SetIcon() {
        QApplication::setWindowIcon(WindowIcon());
        deleteLater();
    }
};

} // namespace
} // namespace kubrel

using namespace kubrel;

int main(int argc, char* argv[]) {
    if (!HasDisplay()) {
        static_cast<void>(
            std::fputs("kubrel-editor: no display found (DISPLAY and WAYLAND_DISPLAY are not set); "
                       "run it on a desktop, or without one as: xvfb-run kubrel-editor\n",
                       stderr));
        return 1;
    }
    // A save that meets a file-size limit then fails with EFBIG and is reported,
    // instead of the signal ending the editor and its unsaved level. Neither
    // this nor a message to standard error has a failure left to act on.
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
    StartNoSessionBus();

    // The program takes nothing on its command line. Qt is given the program's
    // name alone, so that none of its own options (-geometry, -reverse,
    // -qwindowtitle, -platform, -style, ...) reach it; its environment
    // variables still do.
    char fallback_name[] = "kubrel-editor";
    int qt_argc = 1;
    char* qt_argv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallback_name, nullptr};

    const bool chose_x11 = ChooseX11OverWayland();
    held_messages = new QStringList;
    qInstallMessageHandler(HoldWhileConnecting);
    HoldWaylandMessages();
    QApplication app(qt_argc, qt_argv);
    ReleaseHeldMessages();
    if (chose_x11) {
        qunsetenv("QT_QPA_PLATFORM"); // nothing the editor starts inherits the choice
    }
    QApplication::setApplicationName(QStringLiteral("kubrel-editor"));
    QApplication::setApplicationVersion(QStringLiteral(KUBREL_VERSION));
    // Ties the window to its desktop entry, so docks and task bars show the
    // entry's name and icon for it.
    QGuiApplication::setDesktopFileName(QStringLiteral(KUBREL_APP_ID));

    const std::unique_ptr<QWidget> window = MakeTopLevel(std::make_unique<Form1>());
    window->winId(); // makes the native window, whose first frame is watched
    QWindow* native = window->windowHandle();
    native->installEventFilter(new IconAfterFirstFrame(native));
    window->show();
    return QApplication::exec();
}
