#pragma once

#include "editor_test_support.h"
#include "window_test.h"

#include <QTemporaryDir>
#include <memory>

// A window test whose every test function starts from a shown window driven by
// a ScriptedUi and an empty folder for its files.
class FormTest : public WindowTest {
protected:
    void SetUp() override {
        shown_ = std::make_unique<ShownForm>();
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void TearDown() override {
        shown_.reset();
        dir_.reset();
    }

    std::unique_ptr<ShownForm> shown_;
    std::unique_ptr<QTemporaryDir> dir_;
};
