// The window as a user and an accessibility client meet it: controls, layout,
// captions, tooltips, focus order, flags and the first picture.

#include "form_test.h"
#include "swatch_box.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QRadioButton>

using namespace kubrel;

// Checks Form1 as it is first shown, against fixed numbers. A data table covers each control's
// geometry, parent, caption and tooltip, and another covers accessible names and roles. Further
// slots check the fixed size and title-bar flags, the Tab order from the canvas, arrow keys in the
// colour group, the first picture, the pixel offset of the canvas and the cursors. Every slot
// reaches the window through shown_, which FormTest provides.
class TestForm1Window : public FormTest {
    Q_OBJECT

private slots:
    void controlGeometry_data();
    void controlGeometry();
    void windowIsFixedWithCloseButtonOnly();
    void tabVisitsControlsInTheirOrder();
    void arrowKeysMoveTheColourSelection();
    void firstShowingDrawsBlackCanvasAndWhiteSwatches();
    void canvasPixelZeroIsClientPixelNine();
    void crosshairOverCanvasAndFaceSwatches();
    void accessibleNames_data();
    void accessibleNames();
};

void TestForm1Window::controlGeometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");

    // The name is both the row's tag and the object name looked up later. The tooltip defaults to
    // empty, so controls listed without one must have none.
    const auto row = [](const char* name, const char* parent, QRect geometry, const char* caption,
                        const char* toolTip = "") {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << geometry
                            << QString::fromLatin1(caption) << QString::fromLatin1(toolTip);
    };
    // 258 is the 256-pixel image plus a one-pixel border on each side, so canvas pixel 0 lands at
    // client pixel 8 + 1 = 9.
    row("PicMap", "Form1", {8, 8, 258, 258}, "");
    row("Frame1", "Form1", {272, 8, 169, 161}, "Color");
    const char* options[] = {"0 Black",  "1 Red",     "2 Green", "3 Blue",
                             "4 Yellow", "5 Magenta", "6 Cyan",  "7 White"};
    for (int i = 0; i < 8; ++i) {
        // Option i sits 16 pixels below option i - 1, starting at y 24, so option 7 is at y 24 +
        // 112 = 136.
        const QByteArray name = "optColor(" + QByteArray::number(i) + ")";
        row(name.constData(), "Frame1", {8, 24 + 16 * i, 81, 17}, options[i]);
    }
    row("picColor", "Frame1", {96, 56, 57, 57}, "");
    row("comClear", "Form1", {8, 272, 65, 25}, "CLEAR");
    row("Frame2", "Form1", {272, 176, 169, 153}, "Cube Colors");
    // The six swatches form a cube's net: Top above Front, then Left, Front, Right and Back in one
    // row at x 8, 48, 88 and 128, and Bottom below Front.
    row("picBox(0)", "Frame2", {48, 24, 33, 33}, "", "Top");
    row("picBox(1)", "Frame2", {8, 64, 33, 33}, "", "Left");
    row("picBox(2)", "Frame2", {128, 64, 33, 33}, "", "Back");
    row("picBox(3)", "Frame2", {88, 64, 33, 33}, "", "Right");
    row("picBox(4)", "Frame2", {48, 64, 33, 33}, "", "Front");
    row("picBox(5)", "Frame2", {48, 104, 33, 33}, "", "Bottom");
    row("comStart", "Form1", {80, 272, 89, 25}, "PLACE START");
    row("comRedraw", "Form1", {8, 304, 65, 25}, "REFRESH");
    row("comLoad", "Form1", {80, 304, 57, 25}, "LOAD");
    row("comSave", "Form1", {144, 304, 57, 25}, "SAVE");
    row("comQuit", "Form1", {208, 304, 57, 25}, "QUIT");
    row("comEnd", "Form1", {176, 272, 89, 25}, "PLACE END");
}

void TestForm1Window::controlGeometry() {
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);

    // findChild searches all descendants, so controls inside the frames are found by name too. The
    // parent check then pins the direct parent.
    auto* widget = shown_->form->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());
    QCOMPARE(widget->toolTip(), toolTip);
    // The caption is read by kind: text for buttons, title for group boxes. Any other widget must
    // have an empty caption in the table.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QCOMPARE(button->text(), caption);
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        QCOMPARE(frame->title(), caption);
    } else {
        QVERIFY(caption.isEmpty());
    }
}

void TestForm1Window::windowIsFixedWithCloseButtonOnly() {
    Form1& form = *shown_->form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Kubrel Viverezitor"));
    // Equal minimum and maximum sizes make the window impossible to resize.
    QCOMPARE(form.size(), QSize(446, 335));
    QCOMPARE(form.minimumSize(), QSize(446, 335));
    QCOMPARE(form.maximumSize(), QSize(446, 335));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.isWindow());
}

void TestForm1Window::tabVisitsControlsInTheirOrder() {
    const QStringList expected{
        QStringLiteral("optColor(7)"), QStringLiteral("picColor"),  QStringLiteral("comClear"),
        QStringLiteral("picBox(0)"),   QStringLiteral("picBox(1)"), QStringLiteral("picBox(2)"),
        QStringLiteral("picBox(3)"),   QStringLiteral("picBox(4)"), QStringLiteral("picBox(5)"),
        QStringLiteral("comStart"),    QStringLiteral("comRedraw"), QStringLiteral("comLoad"),
        QStringLiteral("comSave"),     QStringLiteral("comQuit"),   QStringLiteral("comEnd"),
        QStringLiteral("PicMap")};
    // Focus starts on the canvas, so the first Tab lands on the checked option, 7 at first, and
    // the radio group counts as a single stop. The sixteenth Tab wraps round to PicMap.
    QCOMPARE(QApplication::focusWidget(), shown_->form->Canvas());
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void TestForm1Window::arrowKeysMoveTheColourSelection() {
    Form1& form = *shown_->form;
    form.ColorOption(7)->setFocus();
    // Up from option 7 checks option 6 and moves focus there. The level's CurrentColor and the
    // swatch follow, and {0, 255, 255} is "6 Cyan".
    QTest::keyClick(form.ColorOption(7), Qt::Key_Up);
    QVERIFY(form.ColorOption(6)->isChecked());
    QCOMPARE(form.CurrentLevel().CurrentColor, 6);
    QCOMPARE(*form.CurrentColorSwatch()->Color(), (Rgb{0, 255, 255}));
    // The group stays one stop of the focus order, now at "6 Cyan".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("picColor"));
    // Backtab comes back into the group at its now-checked option, not at option 7.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form.ColorOption(6));
}

void TestForm1Window::firstShowingDrawsBlackCanvasAndWhiteSwatches() {
    Form1& form = *shown_->form;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // QFAIL stops at the first pixel that is not black and names it, instead of reporting
            // all 65536.
            if (shown_->PixelAt(x, y) != kBlack) {
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is not black").arg(x).arg(y)));
            }
        }
    }
    QVERIFY(form.ColorOption(7)->isChecked());
    QCOMPARE(*form.CurrentColorSwatch()->Color(), kWhite);
    for (int face = 0; face < kFaceCount; ++face) {
        QCOMPARE(*form.FaceBox(face)->Color(), kWhite);
    }
    // grab checks what the widgets actually paint; (100, 100) lies inside the canvas, which spans
    // client pixels 8 to 265.
    const QImage window = form.grab().toImage();
    QCOMPARE(window.pixelColor(100, 100), QColor(Qt::black));
    // Inside the Top swatch, away from its border.
    const QPoint top = form.FaceBox(0)->mapTo(&form, QPoint(16, 16));
    QCOMPARE(window.pixelColor(top), QColor(Qt::white));
}

void TestForm1Window::canvasPixelZeroIsClientPixelNine() {
    Form1& form = *shown_->form;
    // Tile (0, 0) in colour 1 covers canvas pixels 0 to 15, which are client pixels 9 to 24.
    // Client pixel 25 is the next, still black tile, and pixel 8 is the border.
    form.CurrentLevel().Map(0, 0) = 1;
    form.comRedraw_Click();
    const QImage window = form.grab().toImage();
    QCOMPARE(window.pixelColor(9, 9), QColor(Qt::red));
    QCOMPARE(window.pixelColor(24, 24), QColor(Qt::red));
    QCOMPARE(window.pixelColor(25, 25), QColor(Qt::black));
    QVERIFY(window.pixelColor(8, 8) != QColor(Qt::red));
}

void TestForm1Window::crosshairOverCanvasAndFaceSwatches() {
    Form1& form = *shown_->form;
    QCOMPARE(form.Canvas()->cursor().shape(), Qt::CrossCursor);
    for (int face = 0; face < kFaceCount; ++face) {
        QCOMPARE(form.FaceBox(face)->cursor().shape(), Qt::CrossCursor);
    }
}

void TestForm1Window::accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<int>("role");
    // The role is stored in the row as an int and compared as an int.
    const auto row = [](const char* name, const char* accessible, QAccessible::Role role) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(accessible)
                            << static_cast<int>(role);
    };
    row("PicMap", "Map", QAccessible::Canvas);
    row("picColor", "Current colour", QAccessible::Graphic);
    row("picBox(0)", "Top", QAccessible::Button);
    row("picBox(2)", "Back", QAccessible::Button);
    row("picBox(5)", "Bottom", QAccessible::Button);
    row("optColor(3)", "3 Blue", QAccessible::RadioButton);
    row("comClear", "CLEAR", QAccessible::Button);
    row("comEnd", "PLACE END", QAccessible::Button);
    row("Frame1", "Color", QAccessible::Grouping);
    row("Frame2", "Cube Colors", QAccessible::Grouping);
}

void TestForm1Window::accessibleNames() {
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(int, role);
    auto* widget = shown_->form->findChild<QWidget*>(name);
    QVERIFY(widget);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    // queryAccessibleInterface can return null, so the test stops here rather than dereference it.
    QVERIFY(iface);
    // Buttons are named by their caption, face swatches by their tooltip word and frames by their
    // title.
    QCOMPARE(iface->text(QAccessible::Name), accessibleName);
    QCOMPARE(static_cast<int>(iface->role()), role);
}

QTEST_MAIN(TestForm1Window)
#include "form1_window_test.moc"
