// The real message boxes and file dialog behind the handlers' services.

#include "app_info.h"
#include "modal_answerer.h"
#include "qt_ui_services.h"
#include "window_test.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <memory>

using namespace kubrel;

using Answer = UiServices::Answer;
using Buttons = UiServices::Buttons;
using Icon = UiServices::Icon;

// Each test function has the services show a real message box or file dialog and lets answerer_
// answer it with a key, optionally inspecting the window first through a callback that runs while
// the modal is up.
class TestQtUiServices : public WindowTest {
    Q_OBJECT

protected:
    void SetUp() override {
        // Each test function gets a new shown parent, new services built on it and a fresh
        // answerer whose count starts at zero, so Answered() counts only that test's windows.
        parent_ = std::make_unique<QWidget>();
        parent_->show();
        services_ = std::make_unique<QtUiServices>(parent_.get());
        answerer_ = ModalAnswerer{};
    }
    void TearDown() override {
        // Reverse of construction order: the services were given the parent as a plain pointer, so
        // they go before it.
        services_.reset();
        parent_.reset();
    }

private slots:

    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void messageBoxShowsWhatItWasAsked_data();
    void messageBoxShowsWhatItWasAsked();
    void closingWithoutAButton_data();
    void closingWithoutAButton();
    void dialogTakesATypedNameOfAMissingFile();
    void cancelledDialogKeepsTheNameItWasGiven();
    void dialogSettings();
    void nextShowingHasAnEmptyNameInTheSameFolder_data();
    void nextShowingHasAnEmptyNameInTheSameFolder();

private:
    std::unique_ptr<QWidget> parent_;
    std::unique_ptr<QtUiServices> services_;
    ModalAnswerer answerer_;
};

void TestQtUiServices::messageBoxAnswers_data() {
    // The enums travel as int columns and are cast back in the test; each row pairs a button set
    // and the key pressed with the answer it must give.
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("Enter at Yes/No is Yes")
        << int(Buttons::YesNo) << int(Qt::Key_Return) << int(Answer::Yes);
    QTest::newRow("Enter at OK") << int(Buttons::Ok) << int(Qt::Key_Return) << int(Answer::Ok);
}

void TestQtUiServices::messageBoxAnswers() {
    QFETCH(int, buttons);
    QFETCH(int, key);
    QFETCH(int, answer);
    // The answer is scheduled before ShowMessage because ShowMessage does not return until the box
    // closes; the zero-delay timer fires inside the box's own event loop.
    answerer_.AnswerNext(Qt::Key(key));
    const Answer got =
        services_->ShowMessage(QStringLiteral("Are you sure?"), QStringLiteral("Clear Map"),
                               Icon::Question, Buttons(buttons));
    // One answered window shows the box really appeared, rather than ShowMessage returning without
    // showing anything.
    QCOMPARE(answerer_.Answered(), 1);
    QCOMPARE(int(got), answer);
}

void TestQtUiServices::messageBoxShowsWhatItWasAsked_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<int>("shownIcon");
    QTest::newRow("question") << QStringLiteral("Clear Map") << int(Icon::Question)
                              << int(Buttons::YesNo) << QStringLiteral("Clear Map")
                              << int(QMessageBox::Question);
    QTest::newRow("warning") << QStringLiteral("Quit") << int(Icon::Warning) << int(Buttons::YesNo)
                             << QStringLiteral("Quit") << int(QMessageBox::Warning);
    QTest::newRow("critical") << QStringLiteral("Cannot save") << int(Icon::Critical)
                              << int(Buttons::Ok) << QStringLiteral("Cannot save")
                              << int(QMessageBox::Critical);
    // An empty title falls back to ApplicationCaption(), and Icon::None becomes
    // QMessageBox::NoIcon.
    QTest::newRow("no title, no icon") << QString() << int(Icon::None) << int(Buttons::Ok)
                                       << ApplicationCaption() << int(QMessageBox::NoIcon);
}

void TestQtUiServices::messageBoxShowsWhatItWasAsked() {
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(QString, shownTitle);
    QFETCH(int, shownIcon);
    bool inspected = false;
    answerer_.AnswerNext(Qt::Key_Return, [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        inspected = true;
        QCOMPARE(box->text(), QStringLiteral("Some text"));
        QCOMPARE(box->windowTitle(), shownTitle);
        QCOMPARE(int(box->icon()), shownIcon);
        const bool yesNo = Buttons(buttons) == Buttons::YesNo;
        // Yes/No maps to exactly the Yes and No buttons; anything else to OK alone.
        QCOMPARE(box->standardButtons(), yesNo ? QMessageBox::Yes | QMessageBox::No
                                               : QMessageBox::StandardButtons(QMessageBox::Ok));
        // The default button is Yes or OK, which is why Enter answers Yes in messageBoxAnswers.
        // The cast is needed because defaultButton() and button() return different pointer types
        // and QCOMPARE needs one type.
        QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()),
                 box->button(yesNo ? QMessageBox::Yes : QMessageBox::Ok));
    });
    services_->ShowMessage(QStringLiteral("Some text"), title, Icon(icon), Buttons(buttons));
    // A QVERIFY inside the callback only leaves the callback, and the answerer gives up quietly if
    // no modal appears, so this flag proves the checks ran.
    QVERIFY(inspected);
}

// The three ways a user can try to close a box without pressing one of its buttons.
enum class CloseAttempt { EscapeKey, CloseRequest, WindowSystemClose };

void TestQtUiServices::closingWithoutAButton_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("attempt");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<int>("answer");
    const int yesNo = int(Buttons::YesNo);
    const int ok = int(Buttons::Ok);
    // Every Yes/No row stays open and ends as Yes; every OK row closes and ends as Ok.
    QTest::newRow("Yes/No, Escape")
        << yesNo << int(CloseAttempt::EscapeKey) << true << int(Answer::Yes);
    QTest::newRow("Yes/No, close()")
        << yesNo << int(CloseAttempt::CloseRequest) << true << int(Answer::Yes);
    QTest::newRow("Yes/No, window system's close")
        << yesNo << int(CloseAttempt::WindowSystemClose) << true << int(Answer::Yes);
    QTest::newRow("OK, Escape") << ok << int(CloseAttempt::EscapeKey) << false << int(Answer::Ok);
    QTest::newRow("OK, close()") << ok << int(CloseAttempt::CloseRequest) << false
                                 << int(Answer::Ok);
    QTest::newRow("OK, window system's close")
        << ok << int(CloseAttempt::WindowSystemClose) << false << int(Answer::Ok);
}

// A Yes/No box has no way out but its two buttons: Escape, a close request and
// the window system's close (what the title bar's button and Alt+F4 send) leave
// it open, and Enter still answers Yes. An OK box closes any of those ways.
void TestQtUiServices::closingWithoutAButton() {
    QFETCH(int, buttons);
    QFETCH(int, attempt);
    QFETCH(bool, staysOpen);
    QFETCH(int, answer);
    bool tried = false;
    // After the close attempt the answerer still presses Return if the box is visible. For Yes/No
    // that Return gives Yes; an OK box is already gone, gets no key, and ShowMessage returns Ok.
    answerer_.AnswerNext(Qt::Key_Return, [&](QWidget* box) {
        tried = true;
        QVERIFY(box->isVisible());
        switch (CloseAttempt(attempt)) {
        case CloseAttempt::EscapeKey:
            QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box,
                            Qt::Key_Escape);
            break;
        case CloseAttempt::CloseRequest:
            // close() returns false exactly when the close was refused.
            QCOMPARE(box->close(), !staysOpen);
            break;
        case CloseAttempt::WindowSystemClose: {
            QCloseEvent request;
            // A close event sent to the native window stands in for the title bar button or
            // Alt+F4; whether it is accepted tells whether the box let itself close.
            QApplication::sendEvent(box->windowHandle(), &request);
            QCOMPARE(request.isAccepted(), !staysOpen);
            break;
        }
        }
        QCOMPARE(box->isVisible(), staysOpen);
        if (staysOpen) {
            // A box that refuses to close must also offer no close button: the close hint is
            // cleared and CustomizeWindowHint is set so that the cleared hint takes effect.
            QVERIFY(!box->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(box->windowFlags().testFlag(Qt::CustomizeWindowHint));
        }
    });
    const Answer got =
        services_->ShowMessage(QStringLiteral("Sure?"), QString(), Icon::None, Buttons(buttons));
    QVERIFY(tried);
    QCOMPARE(int(got), answer);
}

// Types a name into the dialog's file name field and accepts it with Enter.
static void TypeName(QWidget* modal, const QString& path) {
    auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    // Only the text is set here; the Enter comes from the answerer's key once the callback
    // returns.
    edit->setText(path);
}

void TestQtUiServices::dialogTakesATypedNameOfAMissingFile() {
    QTemporaryDir dir;
    // The file is never created, so the open dialog must accept a name of a file that does not
    // exist.
    const QString missing = dir.filePath(QStringLiteral("missing.map"));
    answerer_.AnswerNext(Qt::Key_Return, [&](QWidget* modal) { TypeName(modal, missing); });
    services_->SetDialogFileName(QString());
    services_->ShowOpenDialog();
    QCOMPARE(services_->DialogFileName(), missing);
}

void TestQtUiServices::cancelledDialogKeepsTheNameItWasGiven() {
    // Escape cancels the dialog. The name was set empty first, so the empty result shows that
    // cancelling kept it rather than taking something from the dialog.
    answerer_.AnswerNext(Qt::Key_Escape);
    services_->SetDialogFileName(QString());
    services_->ShowSaveDialog();
    QCOMPARE(answerer_.Answered(), 1);
    QCOMPARE(services_->DialogFileName(), QString());
}

void TestQtUiServices::dialogSettings() {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.map"));
    {
        QFile file(existing);
        // The file is created empty and closed at the end of this scope, so the dialog sees an
        // existing file.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    bool inspected = false;
    answerer_.AnswerNext(Qt::Key_Return, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        inspected = true;
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Kubrel Map (*.map)")});
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->defaultSuffix(), QString());
        // With DontConfirmOverwrite set, accepting the existing name opens no overwrite question,
        // which is why exactly one window is answered.
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save As"));
        TypeName(modal, existing);
    });
    services_->SetDialogFileName(QString());
    services_->ShowSaveDialog();
    QVERIFY(inspected);
    QCOMPARE(services_->DialogFileName(), existing);
    QCOMPARE(answerer_.Answered(), 1);
}

void TestQtUiServices::nextShowingHasAnEmptyNameInTheSameFolder_data() {
    QTest::addColumn<bool>("firstSaves");
    QTest::addColumn<bool>("nextSaves");
    QTest::newRow("open, then open") << false << false;
    QTest::newRow("save, then save") << true << true;
    QTest::newRow("open, then save") << false << true;
    QTest::newRow("save, then open") << true << false;
}

// The user goes to a folder, picks an existing map by name and accepts. The
// next showing must start in that folder with nothing chosen: Enter there picks
// no file, so only Escape ends it.
void TestQtUiServices::nextShowingHasAnEmptyNameInTheSameFolder() {
    QFETCH(bool, firstSaves);
    QFETCH(bool, nextSaves);
    QTemporaryDir dir;
    const QString picked = dir.filePath(QStringLiteral("a.map"));
    {
        QFile file(picked);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto show = [this](bool save) {
        // Both showings start from an empty name, so any name found in the second showing would
        // have to come from the dialog remembering the first.
        services_->SetDialogFileName(QString());
        save ? services_->ShowSaveDialog() : services_->ShowOpenDialog();
    };
    answerer_.AnswerNext(Qt::Key_Return, [&](QWidget* modal) {
        // The folder is set first, so the bare name "a.map" resolves inside it and DialogFileName
        // comes back as the full path.
        qobject_cast<QFileDialog*>(modal)->setDirectory(dir.path());
        TypeName(modal, QStringLiteral("a.map"));
    });
    show(firstSaves);
    QCOMPARE(services_->DialogFileName(), picked);

    bool inspected = false;
    answerer_.AnswerNext(Qt::Key_Escape, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(dialog && edit);
        inspected = true;
        QCOMPARE(edit->text(), QString());
        // Canonical paths are compared so that a temporary folder reached through a symbolic link
        // still counts as the same folder.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        // Enter on the empty name must leave the dialog open; the answerer then sees it still
        // visible and closes it with Escape, which makes two answered windows in all.
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY2(dialog->isVisible(), "Enter on the empty name accepted a file");
    });
    show(nextSaves);
    QVERIFY(inspected);
    QCOMPARE(answerer_.Answered(), 2);
    // That Escape cancels, so the empty name given before the second showing survives.
    QCOMPARE(services_->DialogFileName(), QString());
}

// QTEST_MAIN supplies main; the .moc include below is needed because this .cpp file declares a
// Q_OBJECT class.
QTEST_MAIN(TestQtUiServices)
#include "qt_ui_services_test.moc"
