// The frame that replaces Qt's title bar on Qt's own Wayland platform: it holds
// the form unchanged below a strip that offers a close button and nothing
// else, and a close request through it reaches the form's question.

#include "editor_test_support.h"
#include "window_frame.h"
#include "window_test.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <memory>

using namespace kubrel;

namespace {

// The pressable parts of the frame's accessibility tree outside the form.
void CollectButtons(QAccessibleInterface* node, const QWidget* form,
                    QList<QAccessibleInterface*>& buttons) {
    if (node->object() == form) {
        return;
    }
    const QAccessibleActionInterface* actions = node->actionInterface();
    if (node->role() == QAccessible::Button || node->role() == QAccessible::PushButton ||
        (actions != nullptr &&
         actions->actionNames().contains(QAccessibleActionInterface::pressAction()))) {
        buttons << node;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        CollectButtons(node->child(i), form, buttons);
    }
}

} // namespace

class TestWindowFrame : public WindowTest {
    Q_OBJECT

protected:
    void SetUp() override {
        ui_ = std::make_unique<ScriptedUi>();
        auto form = std::make_unique<Form1>(*ui_);
        form_ = form.get();
        frame_ = std::make_unique<WindowFrame>(std::move(form));
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    }
    void TearDown() override {
        frame_.reset();
        ui_.reset();
    }

private slots:
    void holdsTheFormUnchangedBelowTheStrip();
    void formIsUnframedOffWayland();
    void stripOffersOnlyACloseButton();
    void closeRequestAsksTheFormsQuestion_data();
    void closeRequestAsksTheFormsQuestion();

private:
    QList<QAccessibleInterface*> StripButtons() {
        QList<QAccessibleInterface*> buttons;
        CollectButtons(QAccessible::queryAccessibleInterface(frame_.get()), form_, buttons);
        return buttons;
    }

    std::unique_ptr<ScriptedUi> ui_;
    Form1* form_ = nullptr;
    std::unique_ptr<WindowFrame> frame_;
};

void TestWindowFrame::holdsTheFormUnchangedBelowTheStrip() {
    QCOMPARE(frame_->windowTitle(), QStringLiteral("Kubrel Viverezitor"));
    QVERIFY(frame_->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!form_->isWindow());
    QCOMPARE(form_->parentWidget(), frame_.get());
    QCOMPARE(form_->size(), QSize(446, 335));
    // A one-pixel outline at the sides and the bottom, the strip above.
    const int strip = form_->y() - 1;
    QVERIFY2(strip >= 16, qPrintable(QString::number(strip)));
    QCOMPARE(form_->x(), 1);
    QCOMPARE(frame_->size(), QSize(448, 337 + strip));
    QCOMPARE(frame_->minimumSize(), frame_->size());
    QCOMPARE(frame_->maximumSize(), frame_->size());
    QCOMPARE(form_->Canvas()->mapTo(frame_.get(), QPoint(0, 0)), QPoint(1 + 8, 1 + strip + 8));
    // The form's focus came with it: the canvas holds it when the window opens.
    QCOMPARE(QApplication::focusWidget(), form_->Canvas());
}

void TestWindowFrame::formIsUnframedOffWayland() {
    frame_.reset();
    ScriptedUi ui;
    auto form = std::make_unique<Form1>(ui);
    const Form1* made = form.get();
    const std::unique_ptr<QWidget> window = MakeTopLevel(std::move(form));
    QCOMPARE(window.get(), made);
    QVERIFY(window->isWindow());
}

void TestWindowFrame::stripOffersOnlyACloseButton() {
    QStringList names;
    for (QAccessibleInterface* button : StripButtons()) {
        names << button->text(QAccessible::Name);
    }
    QCOMPARE(names, QStringList{QStringLiteral("Close")});
}

void TestWindowFrame::closeRequestAsksTheFormsQuestion_data() {
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<bool>("yes");
    QTest::newRow("close button, No") << true << false;
    QTest::newRow("close button, Yes") << true << true;
    QTest::newRow("window close request, No") << false << false;
    QTest::newRow("window close request, Yes") << false << true;
}

void TestWindowFrame::closeRequestAsksTheFormsQuestion() {
    QFETCH(bool, byButton);
    QFETCH(bool, yes);
    form_->CurrentLevel().Unsaved = true;
    ui_->QueueAnswers({yes ? UiServices::Answer::Yes : UiServices::Answer::No});
    if (byButton) {
        const QList<QAccessibleInterface*> buttons = StripButtons();
        QCOMPARE(buttons.size(), 1);
        buttons.first()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    } else {
        frame_->close();
    }
    // A press of the button clicks it a moment later.
    QTRY_COMPARE(ui_->messages.size(), 1);
    QCOMPARE(ui_->messages.first().title, QStringLiteral("Quit"));
    QCOMPARE(frame_->isVisible(), !yes);
}

QTEST_MAIN(TestWindowFrame)
#include "window_frame_test.moc"
