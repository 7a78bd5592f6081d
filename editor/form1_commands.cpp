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
    const MapReadResult result = ReadMapFile(NativePath(path), level_);
    switch (result.status) {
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
                            .arg(result.bytes_read)
                            .arg(MAP_FILE_SIZE),
                        QStringLiteral("Cannot load"), Icon::Critical, Buttons::Ok);
        return;
    case MapReadStatus::CannotRead:
        ui_.ShowMessage(QStringLiteral("Cannot load \"%1\": %2.").arg(path, Reason(result.reason)),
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
    const MapWriteResult result = WriteMapFile(NativePath(path), level_);
    if (!result) {
        // The changes are still unsaved. The old file is as it was, except after a
        // write in place that failed part of the way, which may leave it partly
        // rewritten (SaveFile).
        ui_.ShowMessage(QStringLiteral("Cannot save \"%1\": %2.").arg(path, Reason(result.reason)),
                        QStringLiteral("Cannot save"), Icon::Critical, Buttons::Ok);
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
