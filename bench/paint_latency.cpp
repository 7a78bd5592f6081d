// kubrel-latency: what a painting user waits for, the time from a pointer move
// to the changed pixels on the screen, in the editor against the floor of a
// bare Qt widget that does the least a painting widget can (latency_floor.cpp).
//
//     kubrel-latency [--passes N] FLOOR EDITOR
//
// Runs on an X display with XTEST, a white root window and no window manager
// (latency.sh starts one). Both programs are started, their windows put side
// by side, and then, row by row of the canvas and alternating between the two,
// the left button is pressed on the row's first tile and the pointer moved
// onto each of its 16 tiles in turn. Each move is timed from the moment it is
// sent until one pixel of its tile, read back from the server, has changed
// colour; the next one is sent once the program has had a moment to settle. A
// pass paints every tile once; before each pass the editor's colour is
// switched, between Red and Green, by a click on its option button, so that
// every move changes its tile. Nothing in the programs is changed for this.

#include "level.h"
#include "x_screen.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

using namespace kubrel;

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr double kGoal = 1.2;  // the editor's median against the floor's
constexpr int kCanvasLeft = 9; // the canvas's pixel (0, 0) in both windows
constexpr int kCanvasTop = 9;
constexpr int kSlotWidth = 480;   // windows side by side from the left edge
constexpr int kPointerOffset = 4; // where in its tile the pointer goes
constexpr int kProbeOffset = 12;  // the pixel read back, clear of the cursor
// The editor's option buttons "1 Red" and "2 Green", middles in window pixels.
constexpr int kOptionX = 288;
constexpr std::array<int, 2> kOptionY{56, 72};
constexpr auto kSettle = milliseconds(2);
constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kMoveTimeout = std::chrono::seconds(5);

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "kubrel-latency: %s\n", message.c_str());
    std::exit(1);
}

struct Program {
    explicit Program(std::string file) : path(std::move(file)) {}

    std::string path;
    pid_t pid = -1;
    int x = 0, y = 0; // the window's top-left pixel on the screen
    std::vector<double> microseconds;

    std::string Name() const { return path.substr(path.find_last_of('/') + 1); }
    int CanvasX(int tile, int offset) const { return x + kCanvasLeft + kTileSize * tile + offset; }
    int CanvasY(int tile, int offset) const { return y + kCanvasTop + kTileSize * tile + offset; }
};

void ExpectRunning(const Program& program) {
    int status = 0;
    if (waitpid(program.pid, &status, WNOHANG) == program.pid) {
        Fail(program.Name() + " ended before the benchmark did");
    }
}

// Starts the program and puts its window at slot; returns once its canvas is
// on the screen.
void Start(XScreen& screen, Program& program, int slot) {
    const std::size_t before = screen.MappedWindows().size();
    std::array<char*, 2> argv{program.path.data(), nullptr};
    const int error =
        posix_spawn(&program.pid, program.path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        Fail("cannot start " + program.path + ": " + std::strerror(error));
    }
    const auto deadline = Clock::now() + kStartTimeout;
    std::vector<XScreen::Frame> windows;
    while ((windows = screen.MappedWindows()).size() == before) {
        ExpectRunning(program);
        if (Clock::now() > deadline) {
            Fail("no window from " + program.Name());
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    program.x = kSlotWidth * slot;
    program.y = 0;
    screen.Place(windows.back().id, program.x, program.y);
    // Both canvases start black; the root window is white.
    while (screen.Pixel(program.CanvasX(kMapSize / 2, 0), program.CanvasY(kMapSize / 2, 0)) != 0) {
        ExpectRunning(program);
        if (Clock::now() > deadline) {
            Fail("the canvas of " + program.Name() + " never showed");
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
}

void Stop(Program& program) {
    if (program.pid > 0) {
        kill(program.pid, SIGTERM);
        waitpid(program.pid, nullptr, 0);
        program.pid = -1;
    }
}

void Settle(XScreen& screen) {
    screen.Sync();
    std::this_thread::sleep_for(kSettle);
}

// A click on the editor's option for pass; on the floor's window it meets no
// control.
void ChooseColour(XScreen& screen, const Program& program, int pass) {
    screen.MovePointer(program.x + kOptionX,
                       program.y + kOptionY[static_cast<std::size_t>(pass) % kOptionY.size()]);
    screen.PressButton();
    screen.ReleaseButton();
    Settle(screen);
}

// Moves onto tile (column, row), the button held, and times the change.
double TimedMove(XScreen& screen, Program& program, int column, int row) {
    const int probeX = program.CanvasX(column, kProbeOffset);
    const int probeY = program.CanvasY(row, kProbeOffset);
    const unsigned long before = screen.Pixel(probeX, probeY);
    const auto start = Clock::now();
    screen.MovePointer(program.CanvasX(column, kPointerOffset),
                       program.CanvasY(row, kPointerOffset));
    while (screen.Pixel(probeX, probeY) == before) {
        if (Clock::now() - start > kMoveTimeout) {
            Fail("tile (" + std::to_string(column) + ", " + std::to_string(row) + ") of " +
                 program.Name() + " did not change");
        }
    }
    const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
    Settle(screen);
    return elapsed.count();
}

void PaintRow(XScreen& screen, Program& program, int pass, int row) {
    ChooseColour(screen, program, pass);
    screen.MovePointer(program.CanvasX(0, 1), program.CanvasY(row, 1));
    screen.PressButton();
    Settle(screen);
    for (int column = 0; column < kMapSize; ++column) {
        program.microseconds.push_back(TimedMove(screen, program, column, row));
    }
    screen.ReleaseButton();
    Settle(screen);
}

double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - static_cast<double>(below)) * (values[above] - values[below]);
}

void Print(const Program& floor, const Program& editor) {
    const std::size_t width = std::max(floor.Name().size(), editor.Name().size());
    std::printf("Painting latency under Xvfb, pointer move to changed pixel, %zu moves each:\n",
                editor.microseconds.size());
    std::printf("  %-*s  %9s  %19s  %19s\n", static_cast<int>(width), "", "median", "10% - 90%",
                "min - max");
    for (const Program* p : {&floor, &editor}) {
        const auto& v = p->microseconds;
        std::printf("  %-*s  %6.0f us  %7.0f - %6.0f us  %7.0f - %6.0f us\n",
                    static_cast<int>(width), p->Name().c_str(), Quantile(v, 0.5), Quantile(v, 0.1),
                    Quantile(v, 0.9), Quantile(v, 0), Quantile(v, 1));
    }
    const double ratio = Quantile(editor.microseconds, 0.5) / Quantile(floor.microseconds, 0.5);
    std::printf("  %s against %s: %.2fx   goal: at most %gx, %s\n", editor.Name().c_str(),
                floor.Name().c_str(), ratio, kGoal, ratio <= kGoal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char* argv[]) {
    int passes = 2;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--passes") == 0) {
        passes = std::atoi(argv[2]);
        first = 3;
    }
    if (argc - first != 2 || passes < 1) {
        std::fputs("usage: kubrel-latency [--passes N] FLOOR EDITOR\n", stderr);
        return 2;
    }
    XScreen screen;
    if (!screen.MappedWindows().empty()) {
        Fail("the display already shows a window");
    }
    Program floor{argv[first]};
    Program editor{argv[first + 1]};
    Start(screen, floor, 0);
    Start(screen, editor, 1);
    std::this_thread::sleep_for(milliseconds(200));
    for (int pass = 0; pass < passes; ++pass) {
        for (int row = 0; row < kMapSize; ++row) {
            // Each takes the lead in turn, so that a busy moment hits both.
            Program& lead = row % 2 == 0 ? floor : editor;
            Program& next = row % 2 == 0 ? editor : floor;
            PaintRow(screen, lead, pass, row);
            PaintRow(screen, next, pass, row);
        }
    }
    Stop(editor);
    Stop(floor);
    Print(floor, editor);
    return 0;
}
