// The on-screen canvas: pointer events reach the handlers in canvas pixels, the
// widget shows the very image the handlers draw into, and only a repaint that
// the system asks for redraws the whole level.

#include "form_test.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QWindow>

using namespace kubrel;

class TestForm1Canvas : public FormTest {
    Q_OBJECT

private slots:

    void widgetShowsTheDrawnImageWithoutACopy();
    void leftDragPaintsTheTilesUnderThePointer();
    void reportedPositions_data();
    void reportedPositions();
    void dragLeavingTheCanvasStillReachesTheHandlers();
    void releaseOutsideEndsPlacing();
    void showingAHandlersDrawingDoesNotRedraw();
    void systemRepaintRedrawsTheWholeLevel();
    void exposeRedrawsOnlyWhenItReachesTheCanvas_data();
    void exposeRedrawsOnlyWhenItReachesTheCanvas();

private:
    // Places the end and then the start on tile (2, 2), and moves the start to
    // (6, 6): the tile is drawn again, without the end's picture.
    void WipeTheEndMarker();
    MapCanvas* Canvas() const { return shown_->form->Canvas(); }
    Level& CurrentLevel() const { return shown_->form->CurrentLevel(); }
};

void TestForm1Canvas::WipeTheEndMarker() {
    Form1& form = *shown_->form;
    form.comEnd_Click();
    form.PicMap_MouseUp(1, 0, 40, 40);
    form.comStart_Click();
    form.PicMap_MouseUp(1, 0, 40, 40);
    form.comStart_Click();
    form.PicMap_MouseUp(1, 0, 100, 100);
    QApplication::processEvents();
}

void TestForm1Canvas::widgetShowsTheDrawnImageWithoutACopy() {
    const QImage shown = Canvas()->Image();
    QCOMPARE(shown.size(), QSize(256, 256));
    QCOMPARE(static_cast<const void*>(shown.constBits()),
             static_cast<const void*>(Canvas()->Pixels().Bits()));
}

void TestForm1Canvas::leftDragPaintsTheTilesUnderThePointer() {
    shown_->form->optColor_Click(2);
    Press(Canvas(), {20, 20});
    DragTo(Canvas(), {40, 20});
    DragTo(Canvas(), {60, 40});
    Release(Canvas(), {60, 40});
    QApplication::processEvents();

    QVERIFY(shown_->TileIs(2, 1, Rgb{0, 255, 0}));
    QVERIFY(shown_->TileIs(3, 2, Rgb{0, 255, 0}));
    QVERIFY2(shown_->TileIs(1, 1, kBlack), "a press alone paints nothing");
    QCOMPARE(CurrentLevel().Map(2, 1), 2);
    QCOMPARE(CurrentLevel().Map(3, 2), 2);
    QVERIFY(CurrentLevel().Unsaved);
    const QImage window = shown_->form->grab().toImage();
    QCOMPARE(window.pixelColor(9 + 40, 9 + 20), QColor(Qt::green));
}

void TestForm1Canvas::reportedPositions_data() {
    QTest::addColumn<QPointF>("widgetPos");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::newRow("first drawing pixel") << QPointF(1, 1) << 1 << 0.0f << 0.0f;
    QTest::newRow("fraction is dropped") << QPointF(38.75, 71.5) << 1 << 37.0f << 70.0f;
    QTest::newRow("on the border") << QPointF(0.5, 0.5) << 1 << -1.0f << -1.0f;
    QTest::newRow("no button") << QPointF(100, 100) << 0 << 99.0f << 99.0f;
    QTest::newRow("left and right") << QPointF(100, 100) << 3 << 99.0f << 99.0f;
    QTest::newRow("middle") << QPointF(100, 100) << 4 << 99.0f << 99.0f;
}

void TestForm1Canvas::reportedPositions() {
    QFETCH(QPointF, widgetPos);
    QFETCH(int, buttons);
    QFETCH(float, x);
    QFETCH(float, y);
    QSignalSpy moved(Canvas(), &MapCanvas::MouseMoved);
    QMouseEvent event(QEvent::MouseMove, widgetPos, Canvas()->mapToGlobal(widgetPos), Qt::NoButton,
                      Qt::MouseButtons(buttons), Qt::NoModifier);
    QApplication::sendEvent(Canvas(), &event);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved[0][0].value<qint16>(), static_cast<qint16>(buttons));
    QCOMPARE(moved[0][2].toFloat(), x);
    QCOMPARE(moved[0][3].toFloat(), y);
}

void TestForm1Canvas::dragLeavingTheCanvasStillReachesTheHandlers() {
    QSignalSpy moved(Canvas(), &MapCanvas::MouseMoved);
    QSignalSpy released(Canvas(), &MapCanvas::MouseReleased);
    Press(Canvas(), {100, 100});
    DragTo(Canvas(), {-5, 100});
    DragTo(Canvas(), {100, 300});
    Release(Canvas(), {260, -7});
    QCOMPARE(moved.size(), 2);
    QCOMPARE(moved[0][2].toFloat(), -5.0f);
    QCOMPARE(moved[1][3].toFloat(), 300.0f);
    QCOMPARE(released.size(), 1);
    QCOMPARE(released[0][0].value<qint16>(), static_cast<qint16>(1));
    QCOMPARE(released[0][2].toFloat(), 260.0f);
    QCOMPARE(released[0][3].toFloat(), -7.0f);
    QVERIFY2(!CurrentLevel().Unsaved, "positions outside the canvas edit nothing");
}

void TestForm1Canvas::releaseOutsideEndsPlacing() {
    shown_->form->comStart_Click();
    Press(Canvas(), {40, 40});
    DragTo(Canvas(), {40, 40});
    Release(Canvas(), {400, 40});
    QCOMPARE(CurrentLevel().EditMode, PaintTiles);
    QCOMPARE(CurrentLevel().StartX, 2);
    QCOMPARE(CurrentLevel().StartY, 2);
}

// Moving the start off a tile that also holds the end wipes the end marker; the
// repaint that shows this drawing must not bring it back.
void TestForm1Canvas::showingAHandlersDrawingDoesNotRedraw() {
    Form1& form = *shown_->form;
    WipeTheEndMarker();
    QVERIFY2(shown_->TileIs(2, 2, kBlack), "the end marker stays wiped");
    QCOMPARE(CurrentLevel().EndX, 2);
    // Nor does the focus coming to the canvas, or leaving it, as a click does.
    form.ColorOption(7)->setFocus();
    QApplication::processEvents();
    Canvas()->setFocus();
    QApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), Canvas());
    QVERIFY2(shown_->TileIs(2, 2, kBlack), "the end marker stays wiped");

    form.comRedraw_Click();
    QCOMPARE(shown_->PixelAt(32 + 7, 32 + 7), kWhite);
}

void TestForm1Canvas::systemRepaintRedrawsTheWholeLevel() {
    CurrentLevel().Map(5, 5) = 4;
    CurrentLevel().StartX = 1;
    CurrentLevel().StartY = 1;
    QVERIFY(shown_->TileIs(5, 5, kBlack));
    // Hidden and shown again, as when the window is covered and uncovered.
    shown_->form->hide();
    shown_->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown_->form.get()));
    QTRY_VERIFY(shown_->TileIs(5, 5, Rgb{255, 255, 0}));
    QCOMPARE(shown_->PixelAt(16 + 1, 16 + 7), kBlack); // the start marker's outer ring
    QCOMPARE(shown_->PixelAt(16 + 2, 16 + 7), kWhite);
}

void TestForm1Canvas::exposeRedrawsOnlyWhenItReachesTheCanvas_data() {
    QTest::addColumn<QRect>("exposed"); // in the window
    QTest::addColumn<bool>("redraws");
    // A tooltip of the Back swatch, shown below it and hidden again.
    QTest::newRow("under a swatch's tooltip") << QRect(395, 270, 40, 20) << false;
    QTest::newRow("between canvas and frame") << QRect(267, 8, 4, 258) << false;
    QTest::newRow("the buttons") << QRect(8, 272, 257, 57) << false;
    QTest::newRow("one pixel of the drawing area") << QRect(200, 200, 1, 1) << true;
    QTest::newRow("the canvas's border") << QRect(8, 8, 1, 1) << true;
    QTest::newRow("the whole window") << QRect(0, 0, 446, 335) << true;
}

// Moving the start off the end's tile wipes the end's picture; only an expose
// that reaches the canvas draws the level, end marker included, again.
void TestForm1Canvas::exposeRedrawsOnlyWhenItReachesTheCanvas() {
    QFETCH(QRect, exposed);
    QFETCH(bool, redraws);
    Form1& form = *shown_->form;
    WipeTheEndMarker();
    QVERIFY(shown_->TileIs(2, 2, kBlack));

    QExposeEvent expose{QRegion(exposed)};
    QApplication::sendEvent(form.windowHandle(), &expose);
    QApplication::processEvents();
    QCOMPARE(shown_->PixelAt(32 + 7, 32 + 7) == kWhite, redraws);
}

QTEST_MAIN(TestForm1Canvas)
#include "form1_canvas_test.moc"
