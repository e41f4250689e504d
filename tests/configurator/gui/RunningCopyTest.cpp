// What the running copy makes of a later start of the program.
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <filesystem>
#include <vector>

#include "configurator/gui/RunningCopy.h"

namespace kivrel::configurator::gui {

namespace {

using Answer = platform::qt::SingleInstance::Answer;

// The shown application-modal dialog stands for a running window. While a second modal box sits on
// top of it, AnswerLaterStart answers Busy and never calls the open callback.
TEST(RunningCopyTest, OpensTheLaterStartsFileUnlessABoxOfTheWindowWaits) {
    QDialog window;
    window.setWindowModality(Qt::ApplicationModal);  // as its exec() makes it
    window.show();
    std::vector<std::filesystem::path> opened;
    const auto open = [&opened](const std::filesystem::path& file) {
        opened.push_back(file);
        // Only /bad.kvlm reports failure, which becomes FileNotOpened.
        return file != "/bad.kvlm";
    };

    EXPECT_EQ(AnswerLaterStart(window, open, "/a.kvlm"), Answer::Done);
    EXPECT_EQ(AnswerLaterStart(window, open, "/bad.kvlm"), Answer::FileNotOpened);
    EXPECT_EQ(AnswerLaterStart(window, open, {}), Answer::Done);
    QMessageBox box(QMessageBox::Warning, "重置参数", "确定要重置参数吗？",
                    QMessageBox::Yes | QMessageBox::No, &window);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    EXPECT_EQ(AnswerLaterStart(window, open, "/b.kvlm"), Answer::Busy);
    EXPECT_EQ(AnswerLaterStart(window, open, {}), Answer::Done);
    // /b.kvlm is missing because Busy came before any open, and the empty paths never reached the
    // callback.
    EXPECT_EQ(opened, (std::vector<std::filesystem::path>{"/a.kvlm", "/bad.kvlm"}));
}

}  // namespace

}  // namespace kivrel::configurator::gui
