/*
 * Wraps one Xlib connection to the default display and the root window, through which the latency
 * benchmark lists windows, moves them, reads screen pixels and fakes pointer input. The
 * constructor must succeed first: it ends the program when the display or XTEST is missing and
 * installs an error handler that swallows X errors. Window queries, moves and pixel reads wait for
 * the server's reply. Pointer and button events are only flushed, so call Sync before reading a
 * result they should cause.
 */
#include "x_screen.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLeftButton = 1;
// Windows this size or smaller in either direction are left out by MappedWindows.
constexpr int kSmallest = 16;

// A window that goes away between two calls must not end the benchmark.
int IgnoreError(Display* /*display*/, XErrorEvent* /*event*/) {
    // Returning zero lets the program carry on; the failed call returns failure, so MappedWindows
    // skips a window that vanished.
    return 0;
}

[[noreturn]] void Fail(const char* message) {
    std::fprintf(stderr, "kubrel-latency: %s\n", message);
    std::exit(1);
}

} // namespace

XScreen::XScreen() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) {
        Fail("cannot open the display (is DISPLAY set?)");
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        Fail("the display has no XTEST extension");
    }
    // Xlib keeps one handler for the whole process, so every later request's errors are silenced
    // too.
    XSetErrorHandler(IgnoreError);
    root_ = DefaultRootWindow(display_);
}

XScreen::~XScreen() {
    XCloseDisplay(display_);
}

std::vector<XScreen::Frame> XScreen::MappedWindows() {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Frame> found;
    if (!XQueryTree(display_, root_, &root, &parent, &children, &count)) {
        return found;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a{};
        // Children of the root report x and y in root coordinates.
        if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
            a.width > kSmallest && a.height > kSmallest) {
            found.push_back({children[i], a.x, a.y, a.width, a.height});
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

void XScreen::Place(Window window, int x, int y) {
    XMoveWindow(display_, window, x, y);
    // Waiting here means a pixel read afterwards sees the window at its new place.
    XSync(display_, False);
}

unsigned long XScreen::Pixel(int x, int y) {
    XImage* image = XGetImage(display_, root_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        Fail("cannot read the screen");
    }
    // The mask keeps only the low 24 bits of the pixel value.
    const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFFul;
    XDestroyImage(image);
    return value;
}

void XScreen::MovePointer(int x, int y) {
    // Screen -1 is the current screen; x and y are absolute root coordinates.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XFlush(display_);
}

void XScreen::PressButton() {
    XTestFakeButtonEvent(display_, kLeftButton, True, CurrentTime);
    XFlush(display_);
}

void XScreen::ReleaseButton() {
    XTestFakeButtonEvent(display_, kLeftButton, False, CurrentTime);
    XFlush(display_);
}

void XScreen::Sync() {
    XSync(display_, False);
}
