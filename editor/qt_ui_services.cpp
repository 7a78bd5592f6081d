#include "qt_ui_services.h"

#include "app_info.h"
#include "one_size_window.h"
#include "window_frame.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>

namespace kubrel {

namespace {

QMessageBox::Icon ToQt(UiServices::Icon icon) {
    switch (icon) {
    case UiServices::Icon::Question:
        return QMessageBox::Question;
    case UiServices::Icon::Warning:
        return QMessageBox::Warning;
    case UiServices::Icon::Critical:
        return QMessageBox::Critical;
    case UiServices::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Puts name in the dialog's file name field; an empty name leaves nothing
// chosen. selectFile() ignores an empty name, and Qt's own dialog keeps the
// previous pick both in its name field and as the selected row of its file
// list, from which Enter would choose it again; both are cleared by the names
// that dialog gives them. The folder is left as it is.
void OfferName(QFileDialog& dialog, const QString& name) {
    if (!name.isEmpty()) {
        dialog.selectFile(name);
        return;
    }
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        edit->clear();
    }
    for (const QString& view : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
        if (auto* files = dialog.findChild<QAbstractItemView*>(view)) {
            files->clearSelection();
        }
    }
}

// A message box that, unless closable, can be ended only by one of its buttons:
// Escape does nothing, the title bar has no close button and a close request
// (the window system's close, Alt+F4) is refused. QMessageBox alone would take
// the No button for Escape and for the close request.
class MessageBox final : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
               QWidget* parent, bool closable)
        : QMessageBox(icon, title, text, buttons, parent), closable_(closable) {
        // Set after construction: QMessageBox's constructor adds the close
        // button and the system menu to whatever flags it is given.
        if (!closable_) {
            setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint);
        }
        // Qt's own title bar there offers a minimise and a maximise button,
        // and a close button also on a box that may not close.
        DecorateBoxOnWayland(*this, closable_);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!closable_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override {
        if (!closable_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

    // The box is as large as its text and buttons, and fixes its size anew
    // whenever it lays itself out. Once shown it keeps that size against a
    // maximise, as the editor's window does.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (!kept_) {
            KeepOneSize(*this, size());
            kept_ = true;
        }
    }

    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        if (kept_ && event->type() == QEvent::LayoutRequest) {
            AllowLargerOnWayland(*this);
        }
        return handled;
    }

private:
    bool closable_;
    bool kept_ = false;
};

// Icons and type names for the file dialog's list from the names alone. Qt's
// own provider opens each file to guess its type when the name does not tell
// it, as for a map while the program's type is not installed: a file that
// another user holds a lease on then freezes the window until the lease is
// broken, and a file on a stalled network share freezes it for good.
class NameOnlyIconProvider final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }

    QIcon icon(const QFileInfo& info) const override {
        return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
    }

    QString type(const QFileInfo& info) const override {
        if (info.isDir()) {
            return QStringLiteral("Folder");
        }
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File")
                                : QStringLiteral("%1 File").arg(suffix.toUpper());
    }
};

// Qt's file dialog reads its history, last folder and view from QtProject.conf
// in the user's and the system's configuration folders, shares them with every
// Qt program, and writes them back when it goes. The editor keeps no settings:
// every settings folder is put below /dev/null, where no file can be read and
// none made, whoever runs the editor.
void KeepNoSettings() {
    static const bool kept = [] {
        const QString nowhere = QStringLiteral("/dev/null/kubrel-editor-keeps-no-settings");
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
                QSettings::setPath(format, scope, nowhere);
            }
        }
        return true;
    }();
    Q_UNUSED(kept);
}

} // namespace

QtUiServices::QtUiServices(QWidget* parent)
    : parent_(parent), icons_(std::make_unique<NameOnlyIconProvider>()) {
    KeepNoSettings();
}

QtUiServices::~QtUiServices() {
    delete dialog_.data();
}

UiServices::Answer QtUiServices::ShowMessage(const QString& text, const QString& title, Icon icon,
                                             Buttons buttons) {
    const bool yes_no = buttons == Buttons::YesNo;
    MessageBox box(ToQt(icon), title.isEmpty() ? ApplicationCaption() : title, text,
                   yes_no ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent_, !yes_no);
    box.setDefaultButton(yes_no ? QMessageBox::Yes : QMessageBox::Ok);
    // A text carries file names and system messages, which may hold anything:
    // it is shown as written, never taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    if (!yes_no) {
        return Answer::Ok;
    }
    // Only a box ended from outside, such as by the program quitting, has no
    // button pressed; it stops the caller as No does.
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

void QtUiServices::SetDialogFileName(const QString& file_name) {
    file_name_ = file_name;
}

void QtUiServices::ShowOpenDialog() {
    ShowDialog(false);
}

void QtUiServices::ShowSaveDialog() {
    ShowDialog(true);
}

QString QtUiServices::DialogFileName() const {
    return file_name_;
}

void QtUiServices::EndProgram() {
    QCoreApplication::exit(0);
}

void QtUiServices::ShowDialog(bool save) {
    if (!dialog_) {
        dialog_ = new QFileDialog(parent_);
        dialog_->setNameFilter(QStringLiteral("Kubrel Map (*.map)"));
        // Qt's own dialog behaves the same on every desktop: no question before
        // replacing a file, and a name of a missing file is taken as typed.
        dialog_->setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
        dialog_->setFileMode(QFileDialog::AnyFile);
        dialog_->setIconProvider(icons_.get());
    }
    dialog_->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    OfferName(*dialog_, file_name_);
    const bool accepted = dialog_->exec() == QDialog::Accepted;
    // A name accepted with Enter while the name completer's list was open can
    // leave that list on the screen: the dialog lives on, and so would its popup.
    for (QCompleter* completer : dialog_->findChildren<QCompleter*>()) {
        if (completer->popup() != nullptr) {
            completer->popup()->hide();
        }
    }
    if (accepted && !dialog_->selectedFiles().isEmpty()) {
        file_name_ = dialog_->selectedFiles().constFirst();
    }
}

} // namespace kubrel
