// The headless host that tools and tests run an engine on: its message loop, owner window and view.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "configurator/core/HeadlessConfiguratorView.h"
#include "configurator/core/HeadlessMessageLoop.h"
#include "configurator/core/HeadlessOwnerWindow.h"
#include "link/SenderThread.h"
#include "platform/window/FileRequest.h"
#include "tests/support/WaitUntil.h"

namespace kivrel::configurator::core {

using namespace kivrel::tests::support;

namespace {

using namespace std::chrono_literals;
using End = HeadlessMessageLoop::End;

constexpr int kStatusLine = 1173;
constexpr platform::window::ColorRef kBlack = 0x000000;
constexpr platform::window::ColorRef kRed = 0x0000FF;

std::chrono::steady_clock::time_point In(std::chrono::milliseconds span) {
    return std::chrono::steady_clock::now() + span;
}

// The messages a loop handed over, in order, and whether each arrived on the loop's thread.
struct Received {
    explicit Received(HeadlessMessageLoop& loop) {
        loop.SetReceiver([this, &loop](uint32_t message, std::vector<uint8_t> block) {
            messages.push_back(message);
            blocks.push_back(std::move(block));
            onLoopThread = onLoopThread && loop.IsLoopThread();
        });
    }
    std::vector<uint32_t> messages;
    std::vector<std::vector<uint8_t>> blocks;
    bool onLoopThread = true;
};

TEST(HeadlessMessageLoopTest, HandsAWorkersMessagesOverInPostingOrderOnItsThread) {
    HeadlessMessageLoop loop;
    Received received(loop);
    std::thread worker([&] {
        for (uint8_t i = 0; i < 200; ++i) loop.PostMessage(1000u + i, {i, static_cast<uint8_t>(i + 1)});
    });
    EXPECT_EQ(loop.RunUntil([&] { return received.messages.size() == 200; }, In(10s)), End::Done);
    worker.join();

    ASSERT_EQ(received.messages.size(), 200u);
    for (uint8_t i = 0; i < 200; ++i) {
        EXPECT_EQ(received.messages[i], 1000u + i);
        EXPECT_EQ(received.blocks[i], (std::vector<uint8_t>{i, static_cast<uint8_t>(i + 1)}));
    }
    EXPECT_TRUE(received.onLoopThread);
}

TEST(HeadlessMessageLoopTest, EndsAtThePredicateTheDeadlineOrAQuit) {
    HeadlessMessageLoop loop;
    Received received(loop);
    for (uint32_t message : {1u, 2u, 3u}) loop.PostMessage(message, {});

    // The predicate is checked between messages: what comes after it held stays queued.
    EXPECT_EQ(loop.RunUntil([&] { return received.messages.size() == 2; }, In(10s)), End::Done);
    EXPECT_EQ(received.messages, (std::vector<uint32_t>{1, 2}));
    loop.RunQueued();
    EXPECT_EQ(received.messages, (std::vector<uint32_t>{1, 2, 3}));

    // A predicate that holds wins over a deadline already past.
    EXPECT_EQ(loop.RunUntil([] { return true; }, In(-1s)), End::Done);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(loop.RunUntil([] { return false; }, start + 50ms), End::Deadline);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);

    // A quit from another thread ends a loop that would otherwise wait a minute, and every later one.
    std::thread quitter([&] { loop.Quit(); });
    EXPECT_EQ(loop.RunUntil([] { return false; }, In(60s)), End::Quit);
    quitter.join();
    EXPECT_TRUE(loop.QuitRequested());
    EXPECT_EQ(loop.RunUntil([] { return false; }, In(60s)), End::Quit);
}

// The close sequence of an engine: the window thread stops the sender and waits for it while the
// sender's tick waits for the window to handle what it posted. Without the owner dispatching the
// loop's messages from inside that wait, the tick would give up and the close would hang.
TEST(HeadlessOwnerWindowTest, DispatchFromTheWaitForAWorkerRunsWhatTheWorkerWaitsFor) {
    HeadlessMessageLoop loop;
    HeadlessOwnerWindow owner(loop, nullptr);
    std::atomic<bool> handled{false};
    bool handledOnWindowThread = false;
    loop.SetReceiver([&](uint32_t, std::vector<uint8_t>) {
        handledOnWindowThread = owner.IsWindowThread();
        handled = true;
    });

    std::atomic<bool> waiting{false};
    std::atomic<bool> gaveUp{false};
    std::atomic<bool> workerIsWindowThread{true};
    link::SenderThread sender;
    ASSERT_TRUE(sender.Start(5ms, [&] {
        if (waiting.exchange(true)) return;  // only the first tick posts and waits
        workerIsWindowThread = owner.IsWindowThread();
        loop.PostMessage(1, {});
        gaveUp = !WaitUntil([&] { return handled.load(); }, 10s);
    }));
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    sender.Stop(&owner);

    EXPECT_TRUE(handled);
    EXPECT_FALSE(gaveUp);
    EXPECT_TRUE(handledOnWindowThread);
    EXPECT_FALSE(workerIsWindowThread);
}

TEST(HeadlessConfiguratorViewTest, StatusTextsAndErrorBoxesReachStderrAsLines) {
    HeadlessMessageLoop loop;
    testing::internal::CaptureStderr();
    HeadlessConfiguratorView view(kStatusLine, stderr);
    HeadlessOwnerWindow owner(loop, stderr);
    view.ShowStatusText(kBlack, "正在下载参数...");
    view.ShowStatusText(kRed, "串口打开失败!请确认已连接USB。");
    view.ShowStatusToolTip("COM20: permission denied");  // its source writes it
    view.ShowStatusText(kBlack, "");                     // a cleared line says nothing
    std::thread worker([&] { owner.ShowErrorBox("Error", "write(m_hComm) failed"); });
    worker.join();
    HeadlessConfiguratorView silentView(kStatusLine, nullptr);
    HeadlessOwnerWindow silentOwner(loop, nullptr);
    silentView.ShowStatusText(kBlack, "正在下载参数...");
    silentOwner.ShowErrorBox("Error", "write(m_hComm) failed");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "正在下载参数...\n串口打开失败!请确认已连接USB。\nError: write(m_hComm) failed\n");

    // And what was shown stays readable.
    EXPECT_EQ(view.statusTexts.size(), 3u);
    EXPECT_EQ(view.LastStatus(), (StatusText{kBlack, ""}));
    EXPECT_EQ(view.ControlText(kStatusLine), "");
    EXPECT_EQ(view.statusToolTip, "");
    EXPECT_EQ(owner.ErrorBoxes(),
              (std::vector<HeadlessOwnerWindow::ErrorBox>{{"Error", "write(m_hComm) failed"}}));
    EXPECT_EQ(silentOwner.ErrorBoxes().size(), 1u);
}

TEST(HeadlessConfiguratorViewTest, AnswersQuestionsAndFileDialogsOnlyAsTheCallerSaid) {
    HeadlessConfiguratorView view(kStatusLine, nullptr);
    const platform::window::FileRequest open{platform::window::FileDialogMode::Open,
                                             "kvlm file(*.kvlm)|*.kvlm|", "*.kvlm", ""};
    const platform::window::FileRequest save{platform::window::FileDialogMode::Save,
                                             "kvlm file(*.kvlm)|*.kvlm|", "*.kvlm", "params.kvlm"};

    // A run that cannot ask: No, and no file.
    EXPECT_FALSE(view.AskYesNo("参数重置", "确定要重置参数吗?"));
    EXPECT_EQ(view.AskFilePath(open), std::nullopt);
    EXPECT_EQ(view.AskFilePath(save), std::nullopt);

    view.yesNoAnswers = {true, false};
    view.openFileAnswer = "/data/in.kvlm";
    EXPECT_TRUE(view.AskYesNo("参数重置", "确定要重置参数吗?"));
    EXPECT_FALSE(view.AskYesNo("参数重置", "确定要重置参数吗?"));
    EXPECT_FALSE(view.AskYesNo("参数重置", "确定要重置参数吗?"));
    EXPECT_EQ(view.AskFilePath(open), std::filesystem::path("/data/in.kvlm"));
    EXPECT_EQ(view.AskFilePath(save), std::nullopt);
    EXPECT_EQ(view.questions.size(), 4u);
    EXPECT_EQ(view.fileRequests.size(), 4u);
}

}  // namespace

}  // namespace kivrel::configurator::core
