// The window with its real message boxes, answered from the keyboard.

#include "form1.h"
#include "modal_answerer.h"
#include "window_test.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

using namespace kubrel;

// Drives Form1's own message boxes: each test arms a ModalAnswerer with a key and a callback that
// inspects the box, then clicks or closes the window to open that box. Afterwards it checks how
// many boxes were answered and what the window did. SetUp builds a new shown window and a newly
// constructed answerer for each test, and TearDown destroys the window.
class TestForm1RealBoxes : public WindowTest {
    Q_OBJECT

protected:
    void SetUp() override {
        form_ = std::make_unique<Form1>();
        form_->show();
        // The tests click and close a window that is on screen, so SetUp fails early if the window
        // never appears.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        answerer_ = ModalAnswerer{};
    }
    void TearDown() override { form_.reset(); }

private slots:

    void enterAtClearMapAnswersYes();
    void enterAtTheCloseQuestionClosesTheWindow();
    void escapeAtTheCloseQuestionWaitsAndNoKeepsTheWindow();

private:
    std::unique_ptr<Form1> form_;
    ModalAnswerer answerer_;
};

void TestForm1RealBoxes::enterAtClearMapAnswersYes() {
    // Colour 1 is chosen first so the test can tell whether Yes ran the clear: the cleared map
    // takes the current colour, which Map(7, 9) == 1 checks below.
    form_->ColorOption(1)->click();
    QString title;
    // The callback records the title so the test can check which box got the Return.
    answerer_.AnswerNext(Qt::Key_Return, [&](QWidget* box) { title = box->windowTitle(); });
    QTest::mouseClick(form_->findChild<QPushButton*>(QStringLiteral("comClear")), Qt::LeftButton);
    QCOMPARE(answerer_.Answered(), 1);
    QCOMPARE(title, QStringLiteral("Clear Map"));
    QCOMPARE(form_->CurrentLevel().Map(7, 9), 1);
}

void TestForm1RealBoxes::enterAtTheCloseQuestionClosesTheWindow() {
    // A move with button 1 over the canvas marks the level unsaved, as the last test checks, and
    // that makes close() ask.
    form_->PicMap_MouseMove(1, 0, 10, 10);
    QString text;
    answerer_.AnswerNext(Qt::Key_Return,
                         [&](QWidget* box) { text = qobject_cast<QMessageBox*>(box)->text(); });
    // close() returns true only if the close went through, here because Return picked the answer
    // that lets the window go.
    QVERIFY(form_->close());
    QCOMPARE(answerer_.Answered(), 1);
    QCOMPARE(text, QStringLiteral("You have not saved changes, are you sure?"));
    QVERIFY(!form_->isVisible());
}

// Escape is no answer: the question stays until the user moves to No and
// presses Enter there.
void TestForm1RealBoxes::escapeAtTheCloseQuestionWaitsAndNoKeepsTheWindow() {
    form_->PicMap_MouseMove(1, 0, 10, 10);
    // Escape and Tab go to the box's focused button from inside the callback, which leaves the
    // armed Return to act on No.
    answerer_.AnswerNext(Qt::Key_Return, [](QWidget* box) {
        QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
        QVERIFY(box->isVisible());
        QTest::keyClick(box->focusWidget(), Qt::Key_Tab);
        QCOMPARE(static_cast<QAbstractButton*>(box->focusWidget()),
                 qobject_cast<QMessageBox*>(box)->button(QMessageBox::No));
    });
    // No refuses the close, so close() returns false and the level stays unsaved.
    QVERIFY(!form_->close());
    QCOMPARE(answerer_.Answered(), 1);
    QVERIFY(form_->isVisible());
    QVERIFY(form_->CurrentLevel().Unsaved);
}

QTEST_MAIN(TestForm1RealBoxes)
#include "form1_real_boxes_test.moc"
