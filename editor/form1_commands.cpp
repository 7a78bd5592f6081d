// The command handlers: the buttons, the colour options, the face swatches and
// the close request.

#include "canvas_drawing.h"
#include "form1.h"
#include "map_canvas.h"
#include "map_file.h"
#include "swatch_box.h"

#include <QFile>

namespace kubrel {

namespace {

using Answer = UiServices::Answer;
using Buttons = UiServices::Buttons;
using Icon = UiServices::Icon;

QString UnsavedQuestion() {
    return QStringLiteral("You have not saved changes, are you sure?");
}

std::string NativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString Reason(const std::string& reason) {
    return QString::fromLocal8Bit(reason);
}

// The "Cannot save" box's text: why, then what the file holds, read from the
// failure's target. A failed save leaves the file as it was (its old bytes
// put back after a write in place that failed), except where the save says
// otherwise: a flush that failed once the new bytes were in, or a put-back
// that failed too (SaveFile).
QString SaveFailureText(const QString& path, const FileError& error) {
    QString why = QStringLiteral("Cannot save \"%1\": %2.").arg(path, Reason(error.words));
    switch (error.target) {
    case TargetState::AsItWas:
        break;
    case TargetState::NewBytesUnsure:
        return why + QStringLiteral(" The new map is in the file, but may not be on disk.");
    case TargetState::Damaged:
        return why + QStringLiteral(" The file is damaged: its old bytes could not be put back "
                                    "(%1).")
                         .arg(Reason(error.put_back_words));
    }
    return why;
}

enum class PathDialog { Open, Save };

// Asks for a path with the open or the save dialog, its name emptied first so
// that no earlier choice is offered again; an empty path means cancelled.
QString AskPath(UiServices& ui, PathDialog dialog) {
    ui.SetDialogFileName(QString());
    if (dialog == PathDialog::Open) {
        ui.ShowOpenDialog();
    } else {
        ui.ShowSaveDialog();
    }
    return ui.DialogFileName();
}

} // namespace

void Form1::comStart_Click() {
    level_.EditMode = PlaceStart;
}

void Form1::comEnd_Click() {
    level_.EditMode = PlaceEnd;
}

void Form1::DrawMarkers() {
    DrawStart(PicMap->Surface(), MarkerAnchor(level_.StartX), MarkerAnchor(level_.StartY));
    DrawEnd(PicMap->Surface(), MarkerAnchor(level_.EndX), MarkerAnchor(level_.EndY));
}

void Form1::comClear_Click() {
    if (ui_.ShowMessage(QStringLiteral("Are you sure?"), QStringLiteral("Clear Map"),
                        Icon::Question, Buttons::YesNo) == Answer::No) {
        return;
    }
    level_.Map.bytes.fill(static_cast<std::uint8_t>(level_.CurrentColor));
    PicMap->Surface().FillBox(0, 0, 255, 255, ColorOf(level_.CurrentColor));
    DrawMarkers();
    PicMap->ShowChanges();
}

void Form1::comRedraw_Click() {
    kubrel::comRedraw_Click(level_, PicMap->Surface(), *swatches_);
    PicMap->ShowChanges();
}

void Form1::comQuit_Click() {
    ui_.EndProgram();
}

void Form1::optColor_Click(qint16 index) {
    swatches_->SetSwatchColor(Swatch::Current, ColorOf(index));
    level_.CurrentColor = index;
}

// A face set to Black shows black at once, as the stored value is.
void Form1::picBox_Click(qint16 face) {
    swatches_->SetSwatchColor(FaceSwatch(face), ColorOf(level_.CurrentColor));
    level_.CubeColor[static_cast<std::size_t>(face)] =
        static_cast<std::uint8_t>(level_.CurrentColor);
}

void Form1::comLoad_Click() {
    if (level_.Unsaved && ui_.ShowMessage(UnsavedQuestion(), QStringLiteral("Load Map"),
                                          Icon::Warning, Buttons::YesNo) == Answer::No) {
        return;
    }
    const QString path = AskPath(ui_, PathDialog::Open);
    if (path.isEmpty()) {
        return;
    }
    const Result<MapContents> read = ReadMapFile(NativePath(path), level_);
    if (!read.Ok()) {
        ui_.ShowMessage(
            QStringLiteral("Cannot load \"%1\": %2.").arg(path, Reason(read.Error().words)),
            QStringLiteral("Cannot load"), Icon::Critical, Buttons::Ok);
        return;
    }
    switch (read->status) {
    case MapReadStatus::Loaded:
        comRedraw_Click();
        level_.Unsaved = false;
        return;
    case MapReadStatus::NotMapFile:
        ui_.ShowMessage(QStringLiteral("Unknown filetype"), QString(), Icon::None, Buttons::Ok);
        return;
    case MapReadStatus::Incomplete:
        ui_.ShowMessage(QStringLiteral("Cannot load \"%1\": not a complete map file "
                                       "(%2 of %3 bytes).")
                            .arg(path)
                            .arg(read->bytes_read)
                            .arg(MAP_FILE_SIZE),
                        QStringLiteral("Cannot load"), Icon::Critical, Buttons::Ok);
        return;
    }
}

void Form1::comSave_Click() {
    if (!IsPlaced(level_.StartX)) {
        ui_.ShowMessage(QStringLiteral("Place the Startingpont, Stoopid!"),
                        QStringLiteral("Cannot save"), Icon::Critical, Buttons::Ok);
        return;
    }
    if (!IsPlaced(level_.EndX)) {
        ui_.ShowMessage(QStringLiteral("Place the Endpoint, Stoopid!"),
                        QStringLiteral("Cannot save"), Icon::Critical, Buttons::Ok);
        return;
    }
    const QString path = AskPath(ui_, PathDialog::Save);
    if (path.isEmpty()) {
        return;
    }
    const FileError error = WriteMapFile(NativePath(path), level_);
    if (error.Failed()) {
        // The changes are still unsaved, whatever the file now holds: only a
        // save that reported success clears Unsaved.
        ui_.ShowMessage(SaveFailureText(path, error), QStringLiteral("Cannot save"), Icon::Critical,
                        Buttons::Ok);
        return;
    }
    level_.Unsaved = false;
}

void Form1::Form_Unload(bool& cancel) {
    if (!level_.Unsaved) {
        return;
    }
    if (ui_.ShowMessage(UnsavedQuestion(), QStringLiteral("Quit"), Icon::Warning, Buttons::YesNo) ==
        Answer::No) {
        cancel = true;
    }
}

} // namespace kubrel
