// The window on a real X server (Xvfb), driven through the server as a user
// drives it: the pointer and the keys by XTest, a close request as the window
// manager sends it, and the real message boxes and file dialog.

#include "form1.h"
#include "level_differences.h"
#include "map_canvas.h"
#include "run_as_user.h"
#include "swatch_box.h"
#include "window_test.h"
#include "x11_desktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kubrel;
using namespace x11_test;

namespace {

enum class Opener { Keyboard, CloseRequest };

// Runs act on the next modal window (of class Kind) once it shows and has the
// keyboard, inside its event loop; stops looking when it goes.
class AtNextBox {
public:
    using Act = std::function<void(QWidget* box)>;

    explicit AtNextBox(Act act, const char* kind = "QWidget") : act_(std::move(act)), kind_(kind) {
        Poll(0);
    }
    int Seen() const { return seen_; }

private:
    void Poll(int attempt) {
        QTimer::singleShot(10, &looking_, [this, attempt] {
            QWidget* box = QApplication::activeModalWidget();
            if (box == nullptr || !box->isVisible() || !box->isActiveWindow() ||
                !box->inherits(kind_)) {
                if (attempt < 1000) {
                    Poll(attempt + 1);
                }
                return;
            }
            ++seen_;
            act_(box);
        });
    }

    Act act_;
    const char* kind_;
    int seen_ = 0;
    QObject looking_; // the polls' context: gone with this object
};

// Another user's program that holds a write lease on a map it made: every
// open of the file, for reading too, then waits until the kernel breaks the
// lease, the lease-break time later (45 s by default), as the holder ignores
// the kernel's request to give it up. Run as kStrangerUid when the tests run
// as root, else as the tester.
class LeaseHolder {
public:
    explicit LeaseHolder(const QByteArray& path) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            char held = '0';
            const uid_t stranger = test_support::kStrangerUid;
            const bool switched =
                !test_support::CanSwitchUser() ||
                (::setgroups(0, nullptr) == 0 && ::setresgid(stranger, stranger, stranger) == 0 &&
                 ::setresuid(stranger, stranger, stranger) == 0);
            ::signal(SIGIO, SIG_IGN);
            const int fd =
                switched ? ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL, 0644) : -1;
            if (fd >= 0 && ::write(fd, "KuBmAp10", 8) == 8 &&
                ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
                held = '1';
            }
            (void)!::write(ready[1], &held, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char held = '0';
        held_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == '1';
        ::close(ready[0]);
    }
    ~LeaseHolder() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LeaseHolder(const LeaseHolder&) = delete;
    LeaseHolder& operator=(const LeaseHolder&) = delete;

    bool Held() const { return held_; }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

} // namespace

class TestForm1OnX11 : public WindowTest {
    Q_OBJECT

protected:
    void SetUp() override {
        QVERIFY(server_.Connected());
        form_ = std::make_unique<Form1>();
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QCOMPARE(QApplication::focusWidget(), form_->Canvas());
    }
    void TearDown() override {
        Button(false);
        form_.reset();
    }

private slots:
    void releaseWhileABoxIsUpChangesNothing_data();
    void releaseWhileABoxIsUpChangesNothing();
    void releaseAfterTheBoxReachesTheCanvas_data() { releaseWhileABoxIsUpChangesNothing_data(); }
    void releaseAfterTheBoxReachesTheCanvas();
    void heldButtonIsTheCanvasesWhereverItGoesAfterTheBox();
    void keysOnAFaceSwatchDoNothing_data();
    void keysOnAFaceSwatchDoNothing();
    void clearAndCubeColorsLeaveUnsavedAsItWas_data();
    void clearAndCubeColorsLeaveUnsavedAsItWas();
    void clickPaintsTheTileDrawnUnderThePointer();
    void markupInAFileNameShowsAsText();
    void fileDialogListsAFolderWithALeasedMapAtOnce();

private:
    // The screen's device pixel over canvas pixel (x, y).
    QPoint InWindow(QPoint at) { return server_.Origin(*form_) + at; }
    QPoint OnCanvas(int x, int y) {
        return server_.Origin(*form_) +
               QPoint(8 + MapCanvas::kBorder + x, 8 + MapCanvas::kBorder + y);
    }
    void PressOnTile(int tx, int ty);
    void ClickLoad();
    void OpenBox(Opener opener);
    Level& TheLevel() { return form_->CurrentLevel(); }

    Server server_;
    std::unique_ptr<Form1> form_;
};

void TestForm1OnX11::PressOnTile(int tx, int ty) {
    QVERIFY(PointerTo(OnCanvas(16 * tx + 8, 16 * ty + 8)));
    QVERIFY(Button(true));
    QTRY_VERIFY(QGuiApplication::mouseButtons() & Qt::LeftButton);
}

// "CLEAR" from the keyboard: Tab from the canvas to the colour group, the
// current colour's swatch and "CLEAR", and Space; or the window manager's close.
void TestForm1OnX11::OpenBox(Opener opener) {
    if (opener == Opener::Keyboard) {
        QVERIFY(Keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                      QStringLiteral("space")}));
    } else {
        server_.RequestClose(*form_);
    }
}

void TestForm1OnX11::releaseWhileABoxIsUpChangesNothing_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<Opener>("opener");
    for (const auto& [mode, name] :
         {std::pair{PaintTiles, "painting"}, std::pair{PlaceStart, "placing the start"},
          std::pair{PlaceEnd, "placing the end"}}) {
        QTest::addRow("%s, CLEAR by the keyboard", name) << int{mode} << Opener::Keyboard;
        QTest::addRow("%s, a close request", name) << int{mode} << Opener::CloseRequest;
    }
}

// A press on tile (3, 3), a box, and the button released while the box is up;
// the box is answered No. Nothing reaches a handler: the tile, the markers,
// the mode and Unsaved stay, also once the pointer moves on afterwards.
void TestForm1OnX11::releaseWhileABoxIsUpChangesNothing() {
    QFETCH(int, mode);
    QFETCH(Opener, opener);
    form_->ColorOption(1)->click();
    if (opener == Opener::CloseRequest) {
        form_->PicMap_MouseUp(1, 0, 200, 200); // unsaved, so that closing asks
    }
    TheLevel().EditMode = static_cast<std::int16_t>(mode);
    const Level before = TheLevel();

    PressOnTile(3, 3);
    AtNextBox answer([](QWidget* box) {
        QVERIFY(Button(false));
        QTRY_VERIFY(!(QGuiApplication::mouseButtons() & Qt::LeftButton));
        QVERIFY(Keys({QStringLiteral("Tab"), QStringLiteral("Return")})); // No
        QTRY_VERIFY(!box->isVisible());
    });
    OpenBox(opener);
    QTRY_COMPARE(answer.Seen(), 1);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(form_->isVisible());

    QVERIFY(PointerTo(OnCanvas(16 * 5 + 8, 16 * 5 + 8)));
    QVERIFY(PointerTo(OnCanvas(16 * 6 + 8, 16 * 3 + 8)));
    QTest::qWait(100);
    const std::string differences = test_support::LevelDifferences(before, TheLevel());
    QVERIFY2(differences.empty(), differences.c_str());
}

// The same press and box, but the button is still held when the box closes:
// its release afterwards reaches PicMap_MouseUp as any release does.
void TestForm1OnX11::releaseAfterTheBoxReachesTheCanvas() {
    QFETCH(int, mode);
    QFETCH(Opener, opener);
    form_->ColorOption(1)->click();
    if (opener == Opener::CloseRequest) {
        form_->PicMap_MouseUp(1, 0, 200, 200);
    }
    TheLevel().EditMode = static_cast<std::int16_t>(mode);

    PressOnTile(3, 3);
    AtNextBox answer([](QWidget* box) {
        QVERIFY(Keys({QStringLiteral("Tab"), QStringLiteral("Return")}));
        QTRY_VERIFY(!box->isVisible());
    });
    OpenBox(opener);
    QTRY_COMPARE(answer.Seen(), 1);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(TheLevel().Map(3, 3) == 0 && TheLevel().EditMode == mode);

    QVERIFY(Button(false));
    const Level& level = TheLevel();
    switch (mode) {
    case PaintTiles:
        QTRY_COMPARE(level.Map(3, 3), 1);
        break;
    case PlaceStart:
        QTRY_VERIFY(level.StartX == 3 && level.StartY == 3);
        break;
    default:
        QTRY_VERIFY(level.EndX == 3 && level.EndY == 3);
    }
    QCOMPARE(level.EditMode, PaintTiles);
    QVERIFY(level.Unsaved);
}

// PLACE START, a press on tile (3, 3) and the close question answered No
// while the button is held: the drag that follows moves the start, and the
// release over "SAVE", outside the canvas, ends the placing there.
void TestForm1OnX11::heldButtonIsTheCanvasesWhereverItGoesAfterTheBox() {
    form_->PicMap_MouseUp(1, 0, 200, 200);
    form_->comStart_Click();
    PressOnTile(3, 3);
    AtNextBox answer([](QWidget* box) {
        QVERIFY(Keys({QStringLiteral("Tab"), QStringLiteral("Return")}));
        QTRY_VERIFY(!box->isVisible());
    });
    server_.RequestClose(*form_);
    QTRY_COMPARE(answer.Seen(), 1);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

    QVERIFY(PointerTo(OnCanvas(16 * 5 + 8, 16 * 6 + 8)));
    QTRY_VERIFY(TheLevel().StartX == 5 && TheLevel().StartY == 6);
    const QPoint save = server_.Origin(*form_) + QPoint(144 + 28, 304 + 12);
    QVERIFY(PointerTo(save));
    QVERIFY(Button(false));
    QTRY_COMPARE(TheLevel().EditMode, PaintTiles);
    QVERIFY(TheLevel().StartX == 5 && TheLevel().StartY == 6);
    QVERIFY(QWidget::mouseGrabber() == nullptr);
}

void TestForm1OnX11::keysOnAFaceSwatchDoNothing_data() {
    QTest::addColumn<int>("face");
    QTest::addColumn<QString>("key");
    for (int face = 0; face < kFaceCount; ++face) {
        for (const char* key : {"space", "Return", "KP_Enter"}) {
            QTest::addRow("face %d, %s", face, key) << face << QString::fromLatin1(key);
        }
    }
}

// With "1 Red" chosen, the key on a focused face swatch leaves the face's
// colour and its swatch as they were. Tab afterwards shows the key was taken.
void TestForm1OnX11::keysOnAFaceSwatchDoNothing() {
    QFETCH(int, face);
    QFETCH(QString, key);
    form_->ColorOption(1)->click();
    SwatchBox* swatch = form_->FaceBox(face);
    swatch->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(swatch->hasFocus());
    const std::optional<Rgb> shown = swatch->Color();

    QVERIFY(Keys({key, QStringLiteral("Tab")}));
    QTRY_VERIFY(!swatch->hasFocus());
    QCOMPARE(TheLevel().CubeColor[static_cast<std::size_t>(face)], 7);
    QVERIFY(swatch->Color() == shown);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestForm1OnX11::clearAndCubeColorsLeaveUnsavedAsItWas_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("saved") << false;
    QTest::newRow("unsaved") << true;
}

// "CLEAR" answered Yes and a click on the Front swatch, both with the pointer,
// then the window manager's close: it asks exactly when a tile was painted
// before. The question, if any, is answered Yes.
void TestForm1OnX11::clearAndCubeColorsLeaveUnsavedAsItWas() {
    QFETCH(bool, unsaved);
    form_->ColorOption(2)->click();
    if (unsaved) {
        QVERIFY(PointerTo(OnCanvas(40, 40)));
        QVERIFY(Xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(TheLevel().Unsaved);
    }
    AtNextBox clear_map([](QWidget*) { QVERIFY(Keys({QStringLiteral("Return")})); });
    QVERIFY(PointerTo(InWindow({8 + 32, 272 + 12})));
    QVERIFY(Xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE(TheLevel().Map(15, 15), 2);
    QCOMPARE(clear_map.Seen(), 1);

    QVERIFY(PointerTo(InWindow({272 + 48 + 16, 176 + 64 + 16})));
    QVERIFY(Xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE(TheLevel().CubeColor[4], 2);

    QString asked;
    AtNextBox quit([&asked](QWidget* box) {
        asked = box->windowTitle();
        QVERIFY(Keys({QStringLiteral("Return")}));
    });
    server_.RequestClose(*form_);
    QTRY_VERIFY(!form_->isVisible());
    QCOMPARE(quit.Seen(), unsaved ? 1 : 0);
    QCOMPARE(asked, unsaved ? QStringLiteral("Quit") : QString());
}

// At the scale QT_SCALE_FACTOR sets, a click on the first and on the last
// device pixel of each tile, across (in row 7) and down (in column 7), paints
// that tile, and the screen shows the new colour under the pointer. (The
// canvas's first pixel row and column take no click: the first tile's first
// device pixel is then that of its second canvas pixel.)
void TestForm1OnX11::clickPaintsTheTileDrawnUnderThePointer() {
    const qreal ratio = form_->devicePixelRatioF();
    // Device pixels of the canvas widget, from its top-left one: canvas pixel
    // k is shown by those whose centre lies in its square.
    const auto first = [ratio](int k) {
        return static_cast<int>(std::ceil((k + MapCanvas::kBorder) * ratio - 0.5));
    };
    const QPoint canvas = server_.Origin(*form_) + (QPointF(8, 8) * ratio).toPoint();
    form_->ColorOption(1)->click();
    QStringList missed;
    for (int t = 0; t < 16; ++t) {
        for (const bool across : {true, false}) {
            for (const int d : {first(std::max(16 * t, 1)), first(16 * t + 16) - 1}) {
                const int middle = (first(16 * 7) + first(16 * 8)) / 2;
                const QPoint at = canvas + (across ? QPoint(d, middle) : QPoint(middle, d));
                const int tx = across ? t : 7;
                const int ty = across ? 7 : t;
                QVERIFY(PointerTo(at));
                QVERIFY(Xdotool({QStringLiteral("click"), QStringLiteral("1")}));
                QTRY_VERIFY2(
                    TheLevel().Unsaved,
                    qPrintable(
                        QStringLiteral("no paint at device %1, %2").arg(at.x()).arg(at.y())));
                // The painted tile reaches the screen with the next frame.
                const bool painted = TheLevel().Map(tx, ty) == 1;
                QColor shown = server_.PixelAt(at);
                for (int wait = 0; painted && shown != QColor(255, 0, 0) && wait < 100; ++wait) {
                    QTest::qWait(20);
                    shown = server_.PixelAt(at);
                }
                if (TheLevel().Map(tx, ty) != 1 || shown != QColor(255, 0, 0)) {
                    missed << QStringLiteral("tile %1 at device %2, %3 (painted: %4, shown: %5)")
                                  .arg(t)
                                  .arg(at.x())
                                  .arg(at.y())
                                  .arg(TheLevel().Map(tx, ty))
                                  .arg(shown.name());
                }
                TheLevel().Map.bytes.fill(0);
                TheLevel().Unsaved = false;
                form_->comRedraw_Click();
                form_->Canvas()->update();
            }
        }
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral("; "))));
}

void TestForm1OnX11::ClickLoad() {
    QVERIFY(PointerTo(InWindow({80 + 28, 304 + 12})));
    QVERIFY(Xdotool({QStringLiteral("click"), QStringLiteral("1")}));
}

// A file whose name is markup, too short to be a map: the "Cannot load" box
// shows the name as it is written, in the box's own font and colour.
void TestForm1OnX11::markupInAFileNameShowsAsText() {
    QTemporaryDir folder;
    const QString name = QStringLiteral("<font size=6 color=green>Map loaded, all fine<!--.map");
    const QString path = folder.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("KuBmAp10", 8) == 8);
    file.close();

    AtNextBox dialog(
        [&path](QWidget* box) {
            box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            QVERIFY(Keys({QStringLiteral("Return")}));
        },
        "QFileDialog");
    QString shown;
    int green = -1;
    AtNextBox message(
        [&](QWidget* box) {
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            shown = label->text();
            // Counted once the box's text is on the screen: dark pixels.
            for (int wait = 0; wait < 100; ++wait) {
                const QImage picture = box->screen()
                                           ->grabWindow(box->winId())
                                           .toImage()
                                           .convertToFormat(QImage::Format_RGB32);
                int dark = 0;
                green = 0;
                for (int y = 0; y < picture.height(); ++y) {
                    for (int x = 0; x < picture.width(); ++x) {
                        const QColor c = picture.pixelColor(x, y);
                        green += c.green() > 90 && c.red() < 60 && c.blue() < 60 ? 1 : 0;
                        dark += c.lightness() < 60 ? 1 : 0;
                    }
                }
                if (dark > 200) {
                    break;
                }
                QTest::qWait(20);
            }
            QVERIFY(Keys({QStringLiteral("Return")}));
        },
        "QMessageBox");
    ClickLoad();
    QTRY_COMPARE(message.Seen(), 1);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(dialog.Seen(), 1);
    QVERIFY2(
        shown.startsWith(QStringLiteral("Cannot load \"%1\": not a complete map file").arg(path)),
        qPrintable(shown));
    QCOMPARE(green, 0);
}

// Another user holds a lease on a map in the folder the open dialog lists,
// in the list and in the detailed view: the dialog lists the map, and the
// window never waits a second for anything meanwhile.
void TestForm1OnX11::fileDialogListsAFolderWithALeasedMapAtOnce() {
    QTemporaryDir folder;
    QVERIFY(
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther | QFileDevice::ExeOther));
    QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 01777) == 0);
    const QString leased = folder.filePath(QStringLiteral("leased.map"));
    LeaseHolder holder(QFile::encodeName(leased));
    QVERIFY2(holder.Held(), "no lease could be taken on a map in the folder");
    const QString was = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));

    // Ticks every 20 ms from the click on "LOAD" until the dialog has gone,
    // in whichever event loop runs.
    QElapsedTimer clock;
    clock.start();
    qint64 last_tick = 0;
    qint64 longest_wait = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest_wait = std::max(longest_wait, clock.elapsed() - last_tick);
        last_tick = clock.elapsed();
    });
    ticks.start(20);

    bool listed = false;
    AtNextBox dialog(
        [&](QWidget* box) {
            auto* model = box->findChild<QFileSystemModel*>();
            for (const char* view : {"listModeButton", "detailModeButton"}) {
                box->findChild<QToolButton*>(QString::fromLatin1(view))->click();
                QTest::qWait(1000);
                listed = listed || (model != nullptr && model->index(leased).isValid());
            }
            QVERIFY(Keys({QStringLiteral("Escape")}));
        },
        "QFileDialog");
    ClickLoad();
    QTRY_COMPARE_WITH_TIMEOUT(dialog.Seen(), 1, 120000);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 120000);
    ticks.stop();
    QDir::setCurrent(was);
    QVERIFY(listed);
    QVERIFY2(longest_wait < 1000,
             qPrintable(QStringLiteral("the window waited %1 ms").arg(longest_wait)));
}

QTEST_MAIN(TestForm1OnX11)
#include "form1_x11_test.moc"
