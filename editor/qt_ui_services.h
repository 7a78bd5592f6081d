#pragma once

#include "ui_services.h"

#include <QPointer>
#include <memory>

class QAbstractFileIconProvider;
class QFileDialog;
class QWidget;

namespace kubrel {

// The real message boxes, file dialog and program end, on Qt Widgets. Creating
// one turns off every settings file for the process: nothing is read or kept.
class QtUiServices final : public UiServices {
public:
    // Boxes and the dialog are modal to parent; parent must outlive this object.
    explicit QtUiServices(QWidget* parent);
    ~QtUiServices() override;

    Answer ShowMessage(const QString& text, const QString& title, Icon icon,
                       Buttons buttons) override;
    void SetDialogFileName(const QString& file_name) override;
    void ShowOpenDialog() override;
    void ShowSaveDialog() override;
    QString DialogFileName() const override;
    void EndProgram() override;

private:
    void ShowDialog(bool save);

    QWidget* parent_;
    // The dialog's icons and type names, from file names alone; outlives the dialog.
    std::unique_ptr<QAbstractFileIconProvider> icons_;
    QPointer<QFileDialog> dialog_; // made at first use; keeps its folder between uses
    QString file_name_;
};

} // namespace kubrel
