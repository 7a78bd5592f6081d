#pragma once

#include "ui_services.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

using namespace kubrel;

// A UiServices stand-in: records every request and answers from a script.
// Unscripted questions are answered Yes and unscripted dialogs are cancelled.
class ScriptedUi final : public UiServices {
public:
    struct Message {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
    };
    struct DialogShow {
        bool save;
        QString file_name_when_shown;
    };

    Answer ShowMessage(const QString& text, const QString& title, Icon icon,
                       Buttons buttons) override {
        messages.append({text, title, icon, buttons});
        if (buttons == Buttons::Ok) {
            return Answer::Ok;
        }
        return answers.isEmpty() ? Answer::Yes : answers.takeFirst();
    }

    void SetDialogFileName(const QString& name) override { file_name = name; }
    void ShowOpenDialog() override { Show(false); }
    void ShowSaveDialog() override { Show(true); }
    QString DialogFileName() const override { return file_name; }
    void EndProgram() override { ++end_program_calls; }

    // Queues the answers of the next Yes/No questions.
    void QueueAnswers(std::initializer_list<Answer> next) { answers.append(QList<Answer>(next)); }
    // Queues the path the next dialog returns; an empty path cancels it.
    void QueueChoice(const QString& path) { choices.append(path); }

    QList<Message> messages;
    QList<DialogShow> dialogs;
    QList<Answer> answers;
    QStringList choices;
    QString file_name = QStringLiteral("(never set)");
    std::function<void()> while_dialog_open; // runs as the user picks the file
    int end_program_calls = 0;

private:
    void Show(bool save) {
        dialogs.append({save, file_name});
        if (while_dialog_open) {
            while_dialog_open();
        }
        const QString chosen = choices.isEmpty() ? QString() : choices.takeFirst();
        if (!chosen.isEmpty()) {
            file_name = chosen;
        }
    }
};
