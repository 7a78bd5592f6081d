#pragma once

#include <X11/Xlib.h>
#include <vector>

// The few X calls the latency benchmark needs: the mapped top-level windows,
// one pixel of the screen, and the pointer and its first button driven through
// the XTEST extension. Ends the program with a message when the display or
// the extension is missing.
class XScreen {
public:
    struct Frame {
        Window id;
        int x, y, width, height;
    };

    XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;
    ~XScreen();

    // The mapped children of the root window larger than 16 by 16 pixels.
    std::vector<Frame> MappedWindows();
    // Moves a top-level window; with no window manager the server does it at once.
    void Place(Window window, int x, int y);
    // The colour 0xRRGGBB of screen pixel (x, y), read back from the server.
    unsigned long Pixel(int x, int y);

    void MovePointer(int x, int y);
    void PressButton();
    void ReleaseButton();
    // Returns once the server has handled every request sent so far.
    void Sync();

private:
    Display* display_;
    Window root_;
};
