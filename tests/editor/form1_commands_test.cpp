// The command handlers through the scripted message boxes and file dialog.

#include "form_test.h"
#include "map_file.h"
#include "sample_levels.h"
#include "swatch_box.h"

#include <QCloseEvent>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>

using namespace kubrel;

using Answer = UiServices::Answer;
using Buttons = UiServices::Buttons;
using Icon = UiServices::Icon;

namespace {

// The question every unsaved-changes box shows; the LOAD and close rows of messageBoxes compare
// against it word for word.
QString Unsaved() {
    return QStringLiteral("You have not saved changes, are you sure?");
}

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return from this helper only, so a failed write marks the test failed while
// the caller goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Copies a record built by test_support::RecordOf into a QByteArray and writes it through the
// overload above.
void WriteAll(const QString& path, const std::vector<std::uint8_t>& bytes) {
    WriteAll(path,
             QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

// Places the start and the end through the handlers, as a user would.
void PlaceBoth(Form1& form, QPointF start, QPointF end) {
    // Each button arms a placing mode, and the next mouse-up puts the marker on the tile under the
    // point. With 16-pixel tiles, (5, 5) lands on tile (0, 0) and (40, 40) on tile (2, 2).
    form.comStart_Click();
    form.PicMap_MouseUp(1, 0, float(start.x()), float(start.y()));
    form.comEnd_Click();
    form.PicMap_MouseUp(1, 0, float(end.x()), float(end.y()));
}

} // namespace

class TestForm1Commands : public FormTest {
    Q_OBJECT

private slots:

    void messageBoxes_data();
    void messageBoxes();
    void noStopsAndYesGoesOn_data();
    void noStopsAndYesGoesOn();
    void unsavedAfterCommand_data();
    void unsavedAfterCommand();
    void cancelledDialogsChangeNothing();
    void dialogNameIsEmptiedBeforeEachShowing();
    void saveWritesTheRecord();
    void clearThenSaveWritesTheCurrentColour();
    void clearAnsweredNoLeavesEverything();
    void loadRedrawsCanvasAndFaces();
    void loadErrorsKeepTheLevel_data();
    void loadErrorsKeepTheLevel();
    void failedSaveKeepsUnsavedAndTheOldFile();
    void quitNeverAsks();
    void colourAndFaceChoices();
    void placeStartThenPlaceEndMovesTheEnd();

private:
    // A drag at (20, 20) paints tile (1, 1) in the current colour, and that marks the level
    // unsaved.
    void PaintOneTile() { Form().PicMap_MouseMove(1, 0, 20, 20); }
    Form1& Form() { return *shown_->form; }
    ScriptedUi& Ui() { return shown_->ui; }
    QString FilePath(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
    QString ValidMapFile();
};

// A map with a red (0, 0), the start on (1, 1), the end on (2, 2) and Back green.
QString TestForm1Commands::ValidMapFile() {
    // Starts from StartupLevel and changes only one tile, the two markers and one face colour,
    // then writes it as a full record.
    Level level = StartupLevel();
    level.Map(0, 0) = 1;
    level.StartX = level.StartY = 1;
    level.EndX = level.EndY = 2;
    level.CubeColor[2] = 2;
    const QString file = FilePath("valid.map");
    WriteAll(file, test_support::RecordOf(level));
    return file;
}

using Scenario = std::function<void(Form1&, ScriptedUi&, const QString& dir)>;
// Registers the scenario type so that data rows can carry a callable that drives the form.
Q_DECLARE_METATYPE(Scenario)

void TestForm1Commands::messageBoxes_data() {
    // Each row runs one scenario that must end in exactly one message box, then checks that box's
    // text, title, icon and buttons.
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");

    QTest::newRow("CLEAR") << Scenario(
                                  [](Form1& f, ScriptedUi&, const QString&) { f.comClear_Click(); })
                           << QStringLiteral("Are you sure?") << QStringLiteral("Clear Map")
                           << int(Icon::Question) << int(Buttons::YesNo);
    QTest::newRow("LOAD with unsaved changes")
        << Scenario([](Form1& f, ScriptedUi&, const QString&) {
               f.PicMap_MouseMove(1, 0, 5, 5);
               f.comLoad_Click();
           })
        << Unsaved() << QStringLiteral("Load Map") << int(Icon::Warning) << int(Buttons::YesNo);
    // The lowercase tag plus 266 zero bytes gives 274 bytes, a complete length with the wrong tag.
    // Nothing was painted, so no unsaved question comes first, and the box has no title and no
    // icon.
    QTest::newRow("LOAD of another file type")
        << Scenario([](Form1& f, ScriptedUi& ui, const QString& dir) {
               const QString file = dir + QStringLiteral("/other.map");
               WriteAll(file, QByteArray("kubmap10") + QByteArray(266, '\0'));
               ui.QueueChoice(file);
               f.comLoad_Click();
           })
        << QStringLiteral("Unknown filetype") << QString() << int(Icon::None) << int(Buttons::Ok);
    QTest::newRow("SAVE without a start")
        << Scenario([](Form1& f, ScriptedUi&, const QString&) { f.comSave_Click(); })
        << QStringLiteral("Place the Startingpont, Stoopid!") << QStringLiteral("Cannot save")
        << int(Icon::Critical) << int(Buttons::Ok);
    QTest::newRow("SAVE without an end") << Scenario([](Form1& f, ScriptedUi&, const QString&) {
        f.comStart_Click();
        f.PicMap_MouseUp(1, 0, 5, 5);
        f.comSave_Click();
    }) << QStringLiteral("Place the Endpoint, Stoopid!")
                                         << QStringLiteral("Cannot save") << int(Icon::Critical)
                                         << int(Buttons::Ok);
    // The start is checked before the end, so a level that has only the end still gets the start
    // message.
    QTest::newRow("SAVE without a start, end placed")
        << Scenario([](Form1& f, ScriptedUi&, const QString&) {
               f.comEnd_Click();
               f.PicMap_MouseUp(1, 0, 5, 5);
               f.comSave_Click();
           })
        << QStringLiteral("Place the Startingpont, Stoopid!") << QStringLiteral("Cannot save")
        << int(Icon::Critical) << int(Buttons::Ok);
    QTest::newRow("close with unsaved changes")
        << Scenario([](Form1& f, ScriptedUi&, const QString&) {
               f.PicMap_MouseMove(1, 0, 5, 5);
               f.close();
           })
        << Unsaved() << QStringLiteral("Quit") << int(Icon::Warning) << int(Buttons::YesNo);
}

void TestForm1Commands::messageBoxes() {
    QFETCH(Scenario, scenario);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    // The scenario gets the temporary folder, so rows that write files keep them inside it.
    scenario(Form(), Ui(), dir_->path());
    QCOMPARE(Ui().messages.size(), 1);
    const ScriptedUi::Message& shown = Ui().messages.constFirst();
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.title, title);
    QCOMPARE(int(shown.icon), icon);
    QCOMPARE(int(shown.buttons), buttons);
    // A save refused for a missing marker must stop before the file dialog opens.
    if (title == QStringLiteral("Cannot save")) {
        QVERIFY2(Ui().dialogs.isEmpty(), "a refused save shows no dialog");
    }
}

void TestForm1Commands::noStopsAndYesGoesOn_data() {
    QTest::addColumn<int>("command"); // 0 CLEAR, 1 LOAD, 2 close
    QTest::addColumn<int>("answer");
    QTest::newRow("CLEAR No") << 0 << int(Answer::No);
    QTest::newRow("CLEAR Yes") << 0 << int(Answer::Yes);
    QTest::newRow("LOAD No") << 1 << int(Answer::No);
    QTest::newRow("LOAD Yes") << 1 << int(Answer::Yes);
    QTest::newRow("close No") << 2 << int(Answer::No);
    QTest::newRow("close Yes") << 2 << int(Answer::Yes);
}

void TestForm1Commands::noStopsAndYesGoesOn() {
    QFETCH(int, command);
    QFETCH(int, answer);
    const bool yes = Answer(answer) == Answer::Yes;
    // Colour 4 shows as yellow. A Yes to CLEAR turns the far tile (15, 15) and its pixel (255,
    // 255) yellow; a No leaves value 0 and black.
    Form().optColor_Click(4);
    PaintOneTile();
    // One scripted answer serves the one question each command asks. The tile painted just before
    // is what makes LOAD and close ask at all.
    Ui().QueueAnswers({Answer(answer)});
    switch (command) {
    case 0:
        Form().comClear_Click();
        QCOMPARE(Form().CurrentLevel().Map(15, 15), yes ? 4 : 0);
        QCOMPARE(shown_->PixelAt(255, 255), (yes ? Rgb{255, 255, 0} : kBlack));
        break;
    case 1:
        Form().comLoad_Click();
        // Yes opens the file dialog, which is cancelled because no file was queued, so nothing is
        // loaded.
        QCOMPARE(Ui().dialogs.size(), yes ? 1 : 0);
        break;
    case 2:
        Form().close();
        QCOMPARE(Form().isVisible(), !yes);
        break;
    }
    // No branch clears the unsaved flag: CLEAR repaints, the cancelled LOAD loads nothing, and the
    // form that was closed or kept still holds the painted level.
    QVERIFY(Form().CurrentLevel().Unsaved);
}

void TestForm1Commands::unsavedAfterCommand_data() {
    QTest::addColumn<Scenario>("command");
    QTest::addColumn<bool>("unsavedAfter");
    // Adds one row per command, with whether the level should still count as unsaved afterwards.
    const auto row = [](const char* name, Scenario command, bool after) {
        QTest::newRow(name) << command << after;
    };
    // Only a successful save or load clears the flag set by the painted tile. Every other row
    // checks that its command leaves the flag set.
    row(
        "CLEAR", [](Form1& f, ScriptedUi&, const QString&) { f.comClear_Click(); }, true);
    row(
        "face colour", [](Form1& f, ScriptedUi&, const QString&) { f.picBox_Click(3); }, true);
    row(
        "colour choice", [](Form1& f, ScriptedUi&, const QString&) { f.optColor_Click(2); }, true);
    row(
        "PLACE START", [](Form1& f, ScriptedUi&, const QString&) { f.comStart_Click(); }, true);
    row(
        "REFRESH", [](Form1& f, ScriptedUi&, const QString&) { f.comRedraw_Click(); }, true);
    row(
        "saved",
        [](Form1& f, ScriptedUi& ui, const QString& dir) {
            PlaceBoth(f, {5, 5}, {40, 40});
            ui.QueueChoice(dir + QStringLiteral("/saved.map"));
            f.comSave_Click();
        },
        false);
    row(
        "save failed",
        [](Form1& f, ScriptedUi& ui, const QString& dir) {
            PlaceBoth(f, {5, 5}, {40, 40});
            // The folder does not exist, so the write fails and the flag must stay set.
            ui.QueueChoice(dir + QStringLiteral("/no/such/folder/saved.map"));
            f.comSave_Click();
        },
        true);
    row(
        "wrong magic",
        [](Form1& f, ScriptedUi& ui, const QString& dir) {
            const QString file = dir + QStringLiteral("/text.map");
            // 300 bytes of 'x' fail the tag check, so nothing is loaded.
            WriteAll(file, QByteArray(300, 'x'));
            ui.QueueChoice(file);
            f.comLoad_Click();
        },
        true);
    row(
        "loaded",
        [](Form1& f, ScriptedUi& ui, const QString& dir) {
            const QString file = dir + QStringLiteral("/good.map");
            Level level = StartupLevel();
            WriteAll(file, test_support::RecordOf(level));
            ui.QueueChoice(file);
            f.comLoad_Click();
        },
        false);
}

void TestForm1Commands::unsavedAfterCommand() {
    QFETCH(Scenario, command);
    QFETCH(bool, unsavedAfter);
    PaintOneTile();
    command(Form(), Ui(), dir_->path());
    QCOMPARE(Form().CurrentLevel().Unsaved, unsavedAfter);
    // Form_Unload asks only while the level is unsaved, and the queued No then sets cancel, so
    // cancel must equal the flag. When the level is saved, no question is shown and the answer
    // goes unused.
    bool cancel = false;
    Ui().QueueAnswers({Answer::No});
    Form().Form_Unload(cancel);
    QCOMPARE(cancel, unsavedAfter);
}

void TestForm1Commands::cancelledDialogsChangeNothing() {
    // PlaceBoth marks the level unsaved, so LOAD first asks the unsaved question.
    PlaceBoth(Form(), {5, 5}, {40, 40});
    const Level before = Form().CurrentLevel();
    // A copy of all 256 by 256 pixels, compared after both dialogs have been cancelled.
    const std::vector<std::uint32_t> picture(shown_->Image().Bits(),
                                             shown_->Image().Bits() + 256 * 256);
    Form().comLoad_Click(); // Yes to the question, then cancelled
    Form().comSave_Click(); // cancelled
    // The one message is the LOAD question. The two dialogs are an open and then a save, and each
    // returns nothing because no file was queued.
    QCOMPARE(Ui().messages.size(), 1);
    QCOMPARE(Ui().dialogs.size(), 2);
    QVERIFY(!Ui().dialogs[0].save);
    QVERIFY(Ui().dialogs[1].save);
    QVERIFY(Form().CurrentLevel().Unsaved);
    QVERIFY(Form().CurrentLevel().Map == before.Map);
    QCOMPARE(Form().CurrentLevel().StartX, before.StartX);
    QVERIFY(std::equal(picture.begin(), picture.end(), shown_->Image().Bits()));
    // An empty folder shows that the cancelled save wrote no file.
    QVERIFY(QDir(dir_->path()).isEmpty());
}

void TestForm1Commands::dialogNameIsEmptiedBeforeEachShowing() {
    const QString file = ValidMapFile();
    PlaceBoth(Form(), {5, 5}, {40, 40});
    // Two names are queued for three dialogs: the load, the first save, and a second save that
    // gets no name and is cancelled.
    Ui().QueueChoice(file);
    Ui().QueueChoice(FilePath("again.map"));
    Form().comLoad_Click();
    Form().comSave_Click();
    Form().comSave_Click();
    QCOMPARE(Ui().dialogs.size(), 3);
    // Every dialog must open with an empty name, even right after an earlier dialog returned a
    // file.
    for (const auto& shown : std::as_const(Ui().dialogs)) {
        QCOMPARE(shown.file_name_when_shown, QString());
    }
}

void TestForm1Commands::saveWritesTheRecord() {
    Form().optColor_Click(3);
    Form().PicMap_MouseMove(1, 0, 37, 70); // tile (2, 4)
    Form().optColor_Click(5);
    // picBox_Click stores the current colour, 5, as that face's colour.
    Form().picBox_Click(1);
    // The points (1, 1) and (255, 255) put the start on tile (0, 0) and the end on tile (15, 15).
    PlaceBoth(Form(), {1, 1}, {255, 255});
    const QString file = FilePath("level.map");
    Ui().QueueChoice(file);
    Form().comSave_Click();

    // The expected record is 8 + 6 + 4 + 256 = 274 bytes. Only tile (2, 4) holds colour 3, at
    // index 2 + 16 * 4 = 66 of the row-major tiles.
    QByteArray expected("KuBmAp10");
    expected += QByteArray::fromHex("070507070707");
    expected += QByteArray::fromHex("00000f0f");
    QByteArray tiles(256, '\0');
    tiles[2 + 16 * 4] = 3;
    expected += tiles;
    QCOMPARE(ReadAll(file), expected);
    // A successful save shows no box and clears the unsaved flag.
    QVERIFY(!Form().CurrentLevel().Unsaved);
    QVERIFY(Ui().messages.isEmpty());
}

void TestForm1Commands::clearThenSaveWritesTheCurrentColour() {
    // The start goes on tile (1, 1) and the end on tile (6, 3).
    PlaceBoth(Form(), {20, 20}, {100, 50});
    Form().optColor_Click(3);
    Form().comClear_Click();
    // The whole canvas is blue but for the two markers, drawn again on top.
    QCOMPARE(shown_->PixelAt(0, 0), (Rgb{0, 0, 255}));
    QCOMPARE(shown_->PixelAt(255, 255), (Rgb{0, 0, 255}));
    // Pixel offsets count from each tile's top-left corner: the start tile begins at (16, 16) and
    // the end tile at (96, 48).
    QCOMPARE(shown_->PixelAt(16 + 7 - 6, 16 + 7), kBlack);       // start's outer ring
    QCOMPARE(shown_->PixelAt(96 + 7, 48 + 7), kWhite);           // end's middle
    QCOMPARE(shown_->PixelAt(16 + 7, 16 + 7), (Rgb{0, 0, 255})); // inside the rings

    const QString file = FilePath("blue.map");
    Ui().QueueChoice(file);
    Form().comSave_Click();
    const QByteArray bytes = ReadAll(file);
    // 274 bytes in all. The four bytes at offset 14 are checked as a group, and each of the 256
    // tile bytes from offset 18 must hold colour 3.
    QCOMPARE(bytes.size(), 274);
    QCOMPARE(bytes.mid(14, 4), QByteArray::fromHex("01010603"));
    QCOMPARE(bytes.mid(18), QByteArray(256, '\3'));
}

void TestForm1Commands::clearAnsweredNoLeavesEverything() {
    PlaceBoth(Form(), {20, 20}, {100, 50});
    // Pending events are handled first, so the snapshot holds the finished drawing of both
    // markers.
    QApplication::processEvents();
    const std::vector<std::uint32_t> picture(shown_->Image().Bits(),
                                             shown_->Image().Bits() + 256 * 256);
    Ui().QueueAnswers({Answer::No});
    // With No as the answer, CLEAR must leave every tile at 0 and every pixel as it was.
    Form().comClear_Click();
    QCOMPARE(Form().CurrentLevel().Map(0, 0), 0);
    QVERIFY(std::equal(picture.begin(), picture.end(), shown_->Image().Bits()));
}

void TestForm1Commands::loadRedrawsCanvasAndFaces() {
    const QString file = ValidMapFile();
    // Colour 3 is chosen through its radio button, and comStart_Click leaves the form waiting to
    // place the start.
    Form().ColorOption(3)->click();
    Form().comStart_Click();
    Form().picBox_Click(2); // shows blue until the load
    Ui().QueueChoice(file);
    // Nothing before the load set the unsaved flag, so no question comes before the dialog.
    Form().comLoad_Click();

    QVERIFY(Ui().messages.isEmpty());
    // Tile (0, 0) covers pixels 0 to 15, so both of its corners must be red.
    QCOMPARE(shown_->PixelAt(0, 0), (Rgb{255, 0, 0}));
    QCOMPARE(shown_->PixelAt(15, 15), (Rgb{255, 0, 0}));
    QCOMPARE(shown_->PixelAt(16 + 1, 16 + 7), kBlack); // start marker
    QCOMPARE(shown_->PixelAt(32 + 7, 32 + 8), kWhite); // end marker
    // Face 2 comes back green from the file, and every other face shows white.
    for (int face = 0; face < kFaceCount; ++face) {
        QCOMPARE(*Form().FaceBox(face)->Color(), (face == 2 ? Rgb{0, 255, 0} : kWhite));
    }
    // Loading keeps the edit state and the colour choice.
    QCOMPARE(Form().CurrentLevel().EditMode, PlaceStart);
    QCOMPARE(Form().CurrentLevel().CurrentColor, 3);
    QVERIFY(Form().ColorOption(3)->isChecked());
    QCOMPARE(*Form().CurrentColorSwatch()->Color(), (Rgb{0, 0, 255}));
    QVERIFY(!Form().CurrentLevel().Unsaved);
    // After a load the level counts as saved, so unloading asks nothing and does not cancel.
    bool cancel = false;
    Form().Form_Unload(cancel);
    QVERIFY(!cancel);
    QVERIFY(Ui().messages.isEmpty());
}

void TestForm1Commands::loadErrorsKeepTheLevel_data() {
    QTest::addColumn<QByteArray>("content"); // null: no file at all
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("No such file or directory");
    // 8 + 92 = 100 bytes, short of the 274 a complete map needs.
    QTest::newRow("incomplete") << QByteArray("KuBmAp10") + QByteArray(92, '\1')
                                << QStringLiteral("not a complete map file (100 of 274 bytes)");
    // The "folder" content is a marker: it tells the test to make a directory under the map's name
    // instead of a file.
    QTest::newRow("folder") << QByteArray("folder") << QStringLiteral("Is a directory");
}

void TestForm1Commands::loadErrorsKeepTheLevel() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QString file = FilePath("broken.map");
    if (content == "folder") {
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("broken.map")));
    } else if (!content.isNull()) {
        WriteAll(file, content);
    }
    // Colour 6 paints tile (1, 1) cyan, and a failed load must leave that tile on the canvas.
    Form().optColor_Click(6);
    PaintOneTile();
    const Level before = Form().CurrentLevel();
    Ui().QueueChoice(file);
    Form().comLoad_Click();

    QCOMPARE(Ui().messages.size(), 2); // the unsaved question, then the error
    const ScriptedUi::Message& error = Ui().messages.constLast();
    QCOMPARE(error.title, QStringLiteral("Cannot load"));
    QCOMPARE(int(error.icon), int(Icon::Critical));
    QCOMPARE(int(error.buttons), int(Buttons::Ok));
    // The error text must name both the chosen path and the row's reason.
    QVERIFY2(error.text.contains(file), qPrintable(error.text));
    QVERIFY2(error.text.contains(reason), qPrintable(error.text));
    QVERIFY(Form().CurrentLevel().Map == before.Map);
    QVERIFY(Form().CurrentLevel().CubeColor == before.CubeColor);
    QCOMPARE(Form().CurrentLevel().StartX, before.StartX);
    QVERIFY(Form().CurrentLevel().Unsaved);
    QVERIFY(shown_->TileIs(1, 1, Rgb{0, 255, 255}));
}

void TestForm1Commands::failedSaveKeepsUnsavedAndTheOldFile() {
    // The valid map sits beside the blocked path and must keep its bytes, which shows the failed
    // save touched no other file.
    const QString file = ValidMapFile();
    const QByteArray old = ReadAll(file);
    PlaceBoth(Form(), {5, 5}, {40, 40});
    // A folder where the file should be: the writer cannot replace it.
    const QString blocked = FilePath("blocked.map");
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("blocked.map")));
    Ui().QueueChoice(blocked);
    Form().comSave_Click();
    // Only the error box appears; a save asks no unsaved question.
    QCOMPARE(Ui().messages.size(), 1);
    const ScriptedUi::Message& error = Ui().messages.constFirst();
    QCOMPARE(error.title, QStringLiteral("Cannot save"));
    QCOMPARE(int(error.icon), int(Icon::Critical));
    QVERIFY2(error.text.contains(blocked), qPrintable(error.text));
    QVERIFY2(error.text.contains(QStringLiteral("Is a directory")), qPrintable(error.text));
    QVERIFY(Form().CurrentLevel().Unsaved);
    QCOMPARE(ReadAll(file), old);

    // The level is still unsaved, so close asks to quit, and No keeps the window open.
    Ui().QueueAnswers({Answer::No});
    Form().close();
    QCOMPARE(Ui().messages.size(), 2);
    QCOMPARE(Ui().messages.constLast().title, QStringLiteral("Quit"));
    QVERIFY(Form().isVisible());
}

void TestForm1Commands::quitNeverAsks() {
    PaintOneTile();
    // comQuit_Click ends the program through the UI services at once, without the question the
    // close path asks.
    Form().comQuit_Click();
    QCOMPARE(Ui().end_program_calls, 1);
    QVERIFY(Ui().messages.isEmpty());
}

void TestForm1Commands::colourAndFaceChoices() {
    // Colour 0 is black; the swatch takes it at once, and so does a face clicked with it.
    Form().optColor_Click(0);
    QCOMPARE(*Form().CurrentColorSwatch()->Color(), kBlack);
    QCOMPARE(Form().CurrentLevel().CurrentColor, 0);
    Form().picBox_Click(4);
    QCOMPARE(Form().CurrentLevel().CubeColor[4], 0);
    QCOMPARE(*Form().FaceBox(4)->Color(), kBlack); // shown at once, as stored
    Form().optColor_Click(4);
    Form().picBox_Click(4);
    QCOMPARE(Form().CurrentLevel().CubeColor[4], 4);
    QCOMPARE(*Form().FaceBox(4)->Color(), (Rgb{255, 255, 0}));
    // Choosing colours and face colours changes neither the canvas nor the unsaved flag.
    QVERIFY(shown_->TileIs(0, 0, kBlack)); // the canvas is not touched
    QVERIFY(!Form().CurrentLevel().Unsaved);
}

void TestForm1Commands::placeStartThenPlaceEndMovesTheEnd() {
    // comEnd_Click replaces the start-placing mode, so the start stays unplaced.
    Form().comStart_Click();
    Form().comEnd_Click();
    Form().PicMap_MouseMove(1, 0, 50, 50);
    // The mouse-up decides the end: (70, 50) gives tile (70 / 16, 50 / 16) = (4, 3), and the mode
    // goes back to painting.
    Form().PicMap_MouseUp(1, 0, 70, 50);
    QCOMPARE(Form().CurrentLevel().StartX, NOT_PLACED);
    QCOMPARE(Form().CurrentLevel().EndX, 4);
    QCOMPARE(Form().CurrentLevel().EndY, 3);
    QCOMPARE(Form().CurrentLevel().EditMode, PaintTiles);
}

QTEST_MAIN(TestForm1Commands)
#include "form1_commands_test.moc"
