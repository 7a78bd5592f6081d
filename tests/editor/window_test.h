#pragma once

// The set-up the window's Qt Test classes share: what a test function needs is
// made afresh in SetUp before it and destroyed in TearDown after it, and then
// no top-level window may be left. A message box or dialog still open would
// answer the next test's questions, and a window never destroyed is a leak.

#include <QApplication>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QWidget>

class WindowTest : public QObject {
    Q_OBJECT

protected:
    virtual void SetUp() {}
    virtual void TearDown() {}

private slots:
    // Qt Test's names: it calls them around every test function.
    void init() { SetUp(); }
    void cleanup() {
        TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList left;
        for (const QWidget* widget : QApplication::topLevelWidgets()) {
            left << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                        widget->objectName();
        }
        QVERIFY2(left.isEmpty(),
                 qPrintable(QStringLiteral("windows left: ") + left.join(QStringLiteral(", "))));
    }
};
