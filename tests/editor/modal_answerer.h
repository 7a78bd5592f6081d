#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the next modal window by calling inspect on it and then pressing key
// where a user's key goes: to the window's focused control, or to the window
// when none has focus. A window that inspect has already closed gets no key.
// Counts the windows it answered.
class ModalAnswerer {
public:
    using Inspect = std::function<void(QWidget*)>;

    void AnswerNext(Qt::Key key, Inspect inspect = {}) {
        QTimer::singleShot(0, [this, key, inspect] { Poll(key, inspect, 0); });
    }
    int Answered() const { return answered_; }

private:
    void Poll(Qt::Key key, const Inspect& inspect, int attempt) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            if (attempt < 500) {
                QTimer::singleShot(10, [=, this] { Poll(key, inspect, attempt + 1); });
            }
            return;
        }
        if (inspect) {
            inspect(modal);
        }
        ++answered_;
        if (!modal->isVisible()) {
            return;
        }
        QWidget* focused = modal->focusWidget();
        QTest::keyClick(focused != nullptr ? focused : modal, key);
    }

    int answered_ = 0;
};
