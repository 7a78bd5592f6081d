// Files that fail under the commands: the editor reports the fault, keeps
// running, and keeps both the level in memory and the map on disk.

#include "child_process.h"
#include "form_test.h"
#include "map_file.h"
#include "run_as_user.h"
#include "write_faults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kubrel;

using Icon = UiServices::Icon;

namespace {

// Returns an empty array when the file cannot be opened.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Exit codes of the child that saves under a file-size limit.
enum ChildResult { kReported = 0, kNotReported = 1, kStillSaved = 2 };

// Files that are not regular files, which loading must refuse at once.
enum class SpecialFile { FifoWithASilentWriter, Folder, Device };

} // namespace

// Registers both enums so that data rows can carry them.
Q_DECLARE_METATYPE(SpecialFile)
Q_DECLARE_METATYPE(test_support::WriteFault)

namespace {} // namespace

class TestForm1FileFaults : public FormTest {
    Q_OBJECT

private slots:

    void diskFillingUpDuringSave();
    void saveIntoAMissingFolder();
    void fileVanishingBeforeTheRead();
    void loadingAFileThatIsNotRegular_data();
    void loadingAFileThatIsNotRegular();
    void savingAWriteProtectedMap();
    void failedSaveSaysWhatTheMapHolds_data();
    void failedSaveSaysWhatTheMapHolds();

private:
    void placeMarkersAndPaint();
    // Hidden entries are listed too, so a temporary file left behind by a failed save would show
    // up.
    QStringList FolderEntries() const {
        return QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

void TestForm1FileFaults::placeMarkersAndPaint() {
    // Puts the start on tile (0, 0) and the end on (15, 15), then drags across tile (6, 6) to
    // paint it, which marks the level unsaved.
    Form1& form = *shown_->form;
    form.comStart_Click();
    form.PicMap_MouseUp(1, 0, 5, 5);
    form.comEnd_Click();
    form.PicMap_MouseUp(1, 0, 250, 250);
    form.PicMap_MouseMove(1, 0, 100, 100);
}

// The save runs in a child process whose files may not grow past 100 bytes, as
// on a disk that fills up; the child reports through its exit code.
void TestForm1FileFaults::diskFillingUpDuringSave() {
    const QString file = dir_->filePath(QStringLiteral("level.map"));
    Level old = StartupLevel();
    old.StartX = old.StartY = old.EndX = old.EndY = 3;
    // The old map is written first so the test can check that its bytes survive the failed save.
    QVERIFY(!WriteMapFile(QFile::encodeName(file).toStdString(), old).Failed());
    const QByteArray before = ReadAll(file);
    placeMarkersAndPaint();
    shown_->ui.QueueChoice(file);

    const test_support::ChildReport child = test_support::RunInChild([&](std::string&) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // child, so the editor itself must report it. The 100-byte limit is below the 274-byte
        // record.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        Form1& form = *shown_->form;
        form.comSave_Click();
        const auto& messages = shown_->ui.messages;
        const bool reported = messages.size() == 1 && messages[0].icon == Icon::Critical &&
                              messages[0].text.contains(file) &&
                              messages[0].text.contains(QStringLiteral("File too large"));
        // A level still marked saved is checked first, so a save that wrongly cleared the flag is
        // caught even if a box was shown as well.
        return !form.CurrentLevel().Unsaved ? kStillSaved : reported ? kReported : kNotReported;
    });
    QVERIFY(child.started);
    QVERIFY2(child.exited, "the editor must survive a full disk");
    QCOMPARE(child.exit_code, int(kReported));
    // The old map keeps its bytes, and no other entry is left in the folder.
    QCOMPARE(ReadAll(file), before);
    QCOMPARE(FolderEntries(), QStringList{QStringLiteral("level.map")});
}

void TestForm1FileFaults::saveIntoAMissingFolder() {
    placeMarkersAndPaint();
    // The folder "gone" is never created, so opening the file fails.
    const QString file = dir_->filePath(QStringLiteral("gone/level.map"));
    shown_->ui.QueueChoice(file);
    shown_->form->comSave_Click();
    QCOMPARE(shown_->ui.messages.size(), 1);
    const auto& error = shown_->ui.messages.constFirst();
    QCOMPARE(error.icon, Icon::Critical);
    QVERIFY2(error.text.contains(file), qPrintable(error.text));
    QVERIFY2(error.text.contains(QStringLiteral("No such file or directory")),
             qPrintable(error.text));
    QVERIFY(shown_->form->CurrentLevel().Unsaved);
    // The failed save must create nothing, not even the folder.
    QVERIFY(FolderEntries().isEmpty());
}

void TestForm1FileFaults::fileVanishingBeforeTheRead() {
    const QString file = dir_->filePath(QStringLiteral("level.map"));
    Level saved = StartupLevel();
    saved.Map(4, 4) = 5;
    QVERIFY(!WriteMapFile(QFile::encodeName(file).toStdString(), saved).Failed());
    shown_->ui.QueueChoice(file);
    // The hook runs while the file dialog is open, after the name is chosen but before the form
    // reads the file, so the load finds the file gone.
    shown_->ui.while_dialog_open = [file] { QFile::remove(file); };
    shown_->form->comLoad_Click();

    // Nothing was painted, so no unsaved question comes first and the single box is the error.
    QCOMPARE(shown_->ui.messages.size(), 1);
    const auto& error = shown_->ui.messages.constFirst();
    QCOMPARE(error.title, QStringLiteral("Cannot load"));
    QVERIFY2(error.text.contains(QStringLiteral("No such file or directory")),
             qPrintable(error.text));
    // Tile (4, 4) held 5 in the saved map; here it stays 0 and black because nothing was loaded.
    QCOMPARE(shown_->form->CurrentLevel().Map(4, 4), 0);
    QVERIFY(shown_->TileIs(4, 4, kBlack));
    // Still running: the next command works.
    shown_->form->PicMap_MouseMove(1, 0, 70, 70);
    QCOMPARE(shown_->form->CurrentLevel().Map(4, 4), 7);
}

void TestForm1FileFaults::loadingAFileThatIsNotRegular_data() {
    QTest::addColumn<SpecialFile>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO with a silent writer")
        << SpecialFile::FifoWithASilentWriter << QStringLiteral("Not a regular file");
    QTest::newRow("folder") << SpecialFile::Folder << QStringLiteral("Is a directory");
    QTest::newRow("/dev/zero") << SpecialFile::Device << QStringLiteral("Not a regular file");
}

// A FIFO whose writer never writes would freeze the window if it were read.
void TestForm1FileFaults::loadingAFileThatIsNotRegular() {
    QFETCH(SpecialFile, kind);
    QFETCH(QString, reason);
    QString path = dir_->filePath(QStringLiteral("odd.map"));
    int writer = -1;
    switch (kind) {
    case SpecialFile::FifoWithASilentWriter:
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        // Opening the FIFO read-write without blocking keeps a writer end open. A reader would
        // then wait for data that never comes, instead of seeing end of file.
        writer = open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(writer >= 0);
        break;
    case SpecialFile::Folder:
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("odd.map")));
        break;
    case SpecialFile::Device:
        path = QStringLiteral("/dev/zero");
        if (!QFile::exists(path)) {
            QSKIP("this machine has no /dev/zero");
        }
        break;
    }
    // The painted tile (4, 4) must survive the refused load, and it also makes LOAD ask the
    // unsaved question first.
    shown_->form->PicMap_MouseMove(1, 0, 70, 70);
    shown_->ui.QueueChoice(path);

    shown_->form->comLoad_Click();
    if (writer >= 0) {
        // The writer end is closed only after the load has returned.
        close(writer);
    }

    QCOMPARE(shown_->ui.messages.size(), 2); // the unsaved question, then the refusal
    const auto& error = shown_->ui.messages.constLast();
    QCOMPARE(error.title, QStringLiteral("Cannot load"));
    QCOMPARE(error.icon, Icon::Critical);
    // The text must match exactly, with the path in quotes and the reason ended by a full stop.
    QCOMPARE(error.text, QStringLiteral("Cannot load \"%1\": %2.").arg(path, reason));
    QCOMPARE(shown_->form->CurrentLevel().Map(4, 4), 7);
    QVERIFY(shown_->TileIs(4, 4, kWhite));
    QVERIFY(shown_->form->CurrentLevel().Unsaved);
}

// The save runs in a child that has dropped to an ordinary user, whom the
// map's mode stops (root would pass it); the child reports through its exit
// code.
void TestForm1FileFaults::savingAWriteProtectedMap() {
    const test_support::TestUser user = test_support::UnprivilegedUser();
    const QString file = dir_->filePath(QStringLiteral("level.map"));
    Level old = StartupLevel();
    old.StartX = old.StartY = old.EndX = old.EndY = 3;
    QVERIFY(!WriteMapFile(QFile::encodeName(file).toStdString(), old).Failed());
    const QByteArray before = ReadAll(file);
    // The user owns the folder as well as the file, so the refusal comes from the file's 0444 mode
    // and not from the folder.
    for (const QString& path : {dir_->path(), file}) {
        QCOMPARE(chown(QFile::encodeName(path).constData(), user.uid, user.gid), 0);
    }
    QCOMPARE(chmod(QFile::encodeName(file).constData(), 0444), 0);
    placeMarkersAndPaint();
    shown_->ui.QueueChoice(file);

    const test_support::ChildReport child = test_support::RunAsUser(user, [&](std::string&) {
        Form1& form = *shown_->form;
        form.comSave_Click();
        const auto& messages = shown_->ui.messages;
        const bool reported =
            messages.size() == 1 && messages[0].icon == Icon::Critical &&
            messages[0].title == QStringLiteral("Cannot save") &&
            messages[0].text == QStringLiteral("Cannot save \"%1\": Permission denied.").arg(file);
        return !form.CurrentLevel().Unsaved ? kStillSaved : reported ? kReported : kNotReported;
    });

    QVERIFY(child.exited);
    // A child that cannot switch users exits with kCannotSwitchUser, and its message is printed.
    QVERIFY2(child.exit_code != test_support::kCannotSwitchUser, child.message.c_str());
    QCOMPARE(child.exit_code, int(kReported));
    QCOMPARE(ReadAll(file), before);
    // The mode bits must still be 0444 after the failed save.
    struct stat after {};
    QCOMPARE(stat(QFile::encodeName(file).constData(), &after), 0);
    QCOMPARE(after.st_mode & 07777, mode_t(0444));
    // Only the map remains, so no temporary or replacement file was left.
    QCOMPARE(FolderEntries(), QStringList{QStringLiteral("level.map")});
}

// A save that fails in place (the map has a second hard link) says in its box
// what the map holds, as the failure's target says: as it was, the new level
// not yet on disk, or damaged. The faults come through the system-call seam.
void TestForm1FileFaults::failedSaveSaysWhatTheMapHolds_data() {
    QTest::addColumn<test_support::WriteFault>("fault");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("keepsTheOldBytes");
    QTest::newRow("write fails before any byte")
        << test_support::kFailsBeforeAnyByte << QStringLiteral("No space left on device.") << true;
    QTest::newRow("flush fails after the write")
        << test_support::kFlushFailsAfterTheWrite
        << QStringLiteral("Input/output error. The new map is in the file, but may not be on "
                          "disk.")
        << false;
    QTest::newRow("putting the old bytes back fails")
        << test_support::kPuttingBackFails
        << QStringLiteral("No space left on device. The file is damaged: its old bytes could not "
                          "be put back (No space left on device).")
        << false;
}

void TestForm1FileFaults::failedSaveSaysWhatTheMapHolds() {
    QFETCH(test_support::WriteFault, fault);
    QFETCH(QString, after);
    QFETCH(bool, keepsTheOldBytes);
    const QString file = dir_->filePath(QStringLiteral("level.map"));
    Level old = StartupLevel();
    old.StartX = old.StartY = old.EndX = old.EndY = 3;
    QVERIFY(!WriteMapFile(QFile::encodeName(file).toStdString(), old).Failed());
    // A second hard link to the map, which is what makes this save write in place.
    const QByteArray second = QFile::encodeName(dir_->filePath(QStringLiteral("second.map")));
    QCOMPARE(::link(QFile::encodeName(file).constData(), second.constData()), 0);
    const QByteArray before = ReadAll(file);
    placeMarkersAndPaint();
    shown_->ui.QueueChoice(file);
    {
        // The fault holds only inside this block, so the writes above and the reads below run
        // without it.
        const test_support::ScopedWriteFault faults(fault);
        shown_->form->comSave_Click();
    }

    QCOMPARE(shown_->ui.messages.size(), 1);
    const auto& box = shown_->ui.messages.constFirst();
    QCOMPARE(box.title, QStringLiteral("Cannot save"));
    QCOMPARE(box.icon, Icon::Critical);
    QCOMPARE(box.text, QStringLiteral("Cannot save \"%1\": %2").arg(file, after));
    QVERIFY(shown_->form->CurrentLevel().Unsaved);
    // Only the fault before any byte leaves the old bytes in place; the other two rows expect the
    // file to have changed.
    QCOMPARE(ReadAll(file) == before, keepsTheOldBytes);
}

QTEST_MAIN(TestForm1FileFaults)
#include "form1_file_faults_test.moc"
