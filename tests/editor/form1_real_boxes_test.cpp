// The window with its real message boxes, answered from the keyboard.

#include "form1.h"
#include "map_canvas.h"
#include "modal_answerer.h"
#include "window_test.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

using namespace kubrel;

class TestForm1RealBoxes : public WindowTest {
    Q_OBJECT

protected:
    void SetUp() override {
        form_ = std::make_unique<Form1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        answerer_ = ModalAnswerer{};
    }
    void TearDown() override { form_.reset(); }

private slots:

    void enterAtClearMapAnswersYes();
    void enterAtTheCloseQuestionClosesTheWindow();
    void escapeAtTheCloseQuestionWaitsAndNoKeepsTheWindow();
    void boxDuringAPressEndsIt_data();
    void boxDuringAPressEndsIt();

private:
    std::unique_ptr<Form1> form_;
    ModalAnswerer answerer_;
};

void TestForm1RealBoxes::enterAtClearMapAnswersYes() {
    form_->ColorOption(1)->click();
    QString title;
    answerer_.AnswerNext(Qt::Key_Return, [&](QWidget* box) { title = box->windowTitle(); });
    QTest::mouseClick(form_->findChild<QPushButton*>(QStringLiteral("comClear")), Qt::LeftButton);
    QCOMPARE(answerer_.Answered(), 1);
    QCOMPARE(title, QStringLiteral("Clear Map"));
    QCOMPARE(form_->CurrentLevel().Map(7, 9), 1);
}

void TestForm1RealBoxes::enterAtTheCloseQuestionClosesTheWindow() {
    form_->PicMap_MouseMove(1, 0, 10, 10);
    QString text;
    answerer_.AnswerNext(Qt::Key_Return,
                         [&](QWidget* box) { text = qobject_cast<QMessageBox*>(box)->text(); });
    QVERIFY(form_->close());
    QCOMPARE(answerer_.Answered(), 1);
    QCOMPARE(text, QStringLiteral("You have not saved changes, are you sure?"));
    QVERIFY(!form_->isVisible());
}

// Escape is no answer: the question stays until the user moves to No and
// presses Enter there.
void TestForm1RealBoxes::escapeAtTheCloseQuestionWaitsAndNoKeepsTheWindow() {
    form_->PicMap_MouseMove(1, 0, 10, 10);
    answerer_.AnswerNext(Qt::Key_Return, [](QWidget* box) {
        QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
        QVERIFY(box->isVisible());
        QTest::keyClick(box->focusWidget(), Qt::Key_Tab);
        QCOMPARE(static_cast<QAbstractButton*>(box->focusWidget()),
                 qobject_cast<QMessageBox*>(box)->button(QMessageBox::No));
    });
    QVERIFY(!form_->close());
    QCOMPARE(answerer_.Answered(), 1);
    QVERIFY(form_->isVisible());
    QVERIFY(form_->CurrentLevel().Unsaved);
}

void TestForm1RealBoxes::boxDuringAPressEndsIt_data() {
    QTest::addColumn<bool>("byClose"); // the close question, else "CLEAR" from the keyboard
    QTest::newRow("CLEAR") << false;
    QTest::newRow("close request") << true;
}

// PLACE END, a press on the board and a drag; a box opens and is answered No
// while the button stays held. The box ends the press as its release would: the
// end lands under the last position and painting is back. The button, still
// held afterwards, paints nothing, and its release plots nothing.
void TestForm1RealBoxes::boxDuringAPressEndsIt() {
    QFETCH(bool, byClose);
    MapCanvas* canvas = form_->Canvas();
    form_->PicMap_MouseMove(1, 0, 250, 250); // unsaved, so that closing asks
    form_->ColorOption(1)->click();
    form_->findChild<QPushButton*>(QStringLiteral("comEnd"))->click();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(1 + 20, 1 + 20));
    QTest::mouseMove(canvas, QPoint(1 + 40, 1 + 20));

    answerer_.AnswerNext(Qt::Key_Return, [](QWidget* box) {
        QTest::keyClick(box->focusWidget(), Qt::Key_Tab); // to No
    });
    if (byClose) {
        QVERIFY(!form_->close());
    } else {
        auto* clear = form_->findChild<QPushButton*>(QStringLiteral("comClear"));
        clear->setFocus();
        QTest::keyClick(clear, Qt::Key_Space);
    }
    QCOMPARE(answerer_.Answered(), 1);
    QCOMPARE(form_->CurrentLevel().EditMode, PaintTiles);
    QCOMPARE(form_->CurrentLevel().EndX, 2);
    QCOMPARE(form_->CurrentLevel().EndY, 1);

    QMouseEvent held(QEvent::MouseMove, QPointF(1 + 100, 1 + 100),
                     canvas->mapToGlobal(QPointF(1 + 100, 1 + 100)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &held);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(1 + 120, 1 + 120));
    QCOMPARE(form_->CurrentLevel().Map(6, 6), 0);
    QCOMPARE(form_->CurrentLevel().Map(7, 7), 0);

    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(1 + 120, 1 + 120));
    QCOMPARE(form_->CurrentLevel().Map(7, 7), 1);
    QCOMPARE(form_->CurrentLevel().EndX, 2);
}

QTEST_MAIN(TestForm1RealBoxes)
#include "form1_real_boxes_test.moc"
