// The editor keeps no settings: its file dialog reads none of Qt's shared
// QtProject.conf and writes nothing to the user's folders.

#include "form1.h"
#include "modal_answerer.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kubrel;

class TestNoSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void dialogsOpenedAndCancelledLeaveNoFile();
    void seededSharedSettingsDoNotReachTheDialog();

private:
    // Opens the open and the save dialog from the buttons, cancels each and
    // closes the window; inspect sees each dialog as it shows.
    void UseBothDialogs(const ModalAnswerer::Inspect& inspect);
    QStringList FilesUnderHome() const;
    QString config() const { return home_->filePath(QStringLiteral("config")); }

    std::unique_ptr<QTemporaryDir> home_;
};

// Every folder a user's settings could be kept in lies in one empty home, set
// before Qt first looks for settings: it reads their place once per process.
// The cases run in this order, the second seeding the home the first left.
void TestNoSettings::initTestCase() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("HOME", QFile::encodeName(home_->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_->filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home_->filePath(QStringLiteral("cache"))));
}

QStringList TestNoSettings::FilesUnderHome() const {
    QStringList found;
    QDirIterator it(home_->path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << it.next();
    }
    return found;
}

void TestNoSettings::UseBothDialogs(const ModalAnswerer::Inspect& inspect) {
    auto form = std::make_unique<Form1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    ModalAnswerer answerer;
    answerer.AnswerNext(Qt::Key_Escape, inspect);
    form->findChild<QPushButton*>(QStringLiteral("comLoad"))->click();
    Level& level = form->CurrentLevel();
    level.StartX = level.StartY = level.EndX = level.EndY = 1;
    answerer.AnswerNext(Qt::Key_Escape, inspect);
    form->findChild<QPushButton*>(QStringLiteral("comSave"))->click();
    QCOMPARE(answerer.Answered(), 2);
    QVERIFY(form->close());
    form.reset(); // the dialog goes with the window, as when the program ends
}

void TestNoSettings::dialogsOpenedAndCancelledLeaveNoFile() {
    int dialogs = 0;
    UseBothDialogs(
        [&](QWidget* modal) { dialogs += qobject_cast<QFileDialog*>(modal) != nullptr; });
    QCOMPARE(dialogs, 2);
    QCOMPARE(FilesUnderHome(), QStringList());
}

// Another Qt program left its view, history and last folder in the shared file.
void TestNoSettings::seededSharedSettingsDoNotReachTheDialog() {
    const QString seededFolder = home_->filePath(QStringLiteral("seeded-folder"));
    QVERIFY(QDir().mkpath(seededFolder));
    QVERIFY(QDir().mkpath(config()));
    QFile shared(config() + QStringLiteral("/QtProject.conf"));
    QVERIFY(shared.open(QIODevice::WriteOnly));
    const QByteArray seeded = "[FileDialog]\nviewMode=List\nlastVisited=file://" +
                              QFile::encodeName(seededFolder) + "\nhistory=file://" +
                              QFile::encodeName(seededFolder) + "\n";
    shared.write(seeded);
    shared.close();

    QList<QFileDialog::ViewMode> modes;
    QStringList folders;
    QStringList histories;
    UseBothDialogs([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog != nullptr);
        modes << dialog->viewMode();
        folders << dialog->directory().absolutePath();
        histories << dialog->history();
    });
    QCOMPARE(modes, QList<QFileDialog::ViewMode>(2, QFileDialog::Detail));
    QVERIFY2(!folders.contains(seededFolder), qPrintable(folders.join(u' ')));
    QVERIFY2(!histories.contains(seededFolder), qPrintable(histories.join(u' ')));
    QVERIFY(shared.open(QIODevice::ReadOnly));
    QCOMPARE(shared.readAll(), seeded);
    QCOMPARE(FilesUnderHome().size(), 3); // config, its QtProject.conf, the seeded folder
}

QTEST_MAIN(TestNoSettings)
#include "no_settings_test.moc"
