// Behaviour that both program windows share: status line, error-code box, tooltip, keyboard,
// closing, frames from the reader thread, boxes and file dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHelpEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "base/gui/CKivrelBaseMainPCDlg.h"
#include "platform/qt/FileNameDialog.h"
#include "platform/qt/RichEditLine.h"
#include "platform/window/WindowMessages.h"
#include "rover/gui/CKivrelRoverPCDlg.h"
#include "tests/configurator/gui/GuiTestSupport.h"
#include "tests/configurator/gui/RecordingWindowEvents.h"
#include "tests/support/TempDir.h"

namespace kivrel::configurator::gui {

using namespace kivrel::tests::support;

namespace {

// These are per-window constants for the typed tests: ids of the status line and the error-code
// box, the dialog filter in Qt form and in the platform's bar-separated form, and the default
// suffix. The status line shares id 1173 in both windows, while the error-code box ids differ.
struct BaseWindowTraits {
    using Window = base::gui::CKivrelBaseMainPCDlg;
    using Events = RecordingBaseEvents;
    static constexpr int kStatusLine = 1173;
    static constexpr int kErrorCode = 1270;
    static constexpr const char* kCaption = "KivrelBaseMainPC";
    static constexpr const char* kFilter = "kvlm file(*.kvlm)";
    // Description and pattern are separated by bars and end with a trailing bar. NameFiltersOf
    // turns this into kFilter, as the NameFilters cases below show.
    static constexpr const char* kPlatformFilter = "kvlm file(*.kvlm)|*.kvlm|";
    static constexpr const char* kSuffix = "kvlm";
    // A button, an edit, a source combo, a mode combo and an IP control.
    static std::vector<int> EnterTargets() { return {1002, 1182, 1013, 1012, 1276}; }
};

struct RoverWindowTraits {
    using Window = rover::gui::CKivrelRoverPCDlg;
    using Events = RecordingRoverEvents;
    static constexpr int kStatusLine = 1173;
    static constexpr int kErrorCode = 1264;
    static constexpr const char* kCaption = "KivrelRoverPC";
    static constexpr const char* kFilter = "kvlr file(*.kvlr)";
    static constexpr const char* kPlatformFilter = "kvlr file(*.kvlr)|*.kvlr|";
    static constexpr const char* kSuffix = "kvlr";
    // A button, the radio type combo, an IP control and the port list.
    static std::vector<int> EnterTargets() { return {1002, 1265, 1266, 1268}; }
};

// The window is given the address of events. Because events is declared first, it is constructed
// before the window and destroyed after it.
template <class Traits>
class WindowTest : public ::testing::Test {
protected:
    // The template keyword is needed because the type of window depends on Traits.
    platform::qt::RichEditLine* Rich(int id) {
        return window.template ControlAs<platform::qt::RichEditLine>(id);
    }

    typename Traits::Events events;
    typename Traits::Window window{&events};
};

using WindowKinds = ::testing::Types<BaseWindowTraits, RoverWindowTraits>;
// Each TYPED_TEST below runs once for each window kind, with TypeParam set to that kind's traits.
TYPED_TEST_SUITE(WindowTest, WindowKinds);

// Every foreground colour used by the characters of document.
std::set<QRgb> TextColors(const QTextDocument& document) {
    std::set<QRgb> colors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Each fragment is a run of identically formatted characters, so the set holds one entry
        // per distinct colour. An empty document gives an empty set.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            colors.insert(fragment.fragment().charFormat().foreground().color().rgb());
        }
    }
    return colors;
}

// A second text must replace the first, both its characters and its red colour, and an empty text
// clears the line.
TYPED_TEST(WindowTest, StatusLineKeepsOnlyTheLatestTextInItsColourOnLavender) {
    this->window.ShowStatusText(platform::window::kColorRed, "串口打开失败!");
    this->window.ShowStatusText(platform::window::kColorBlack, "参数下载成功");

    platform::qt::RichEditLine* status = this->Rich(TypeParam::kStatusLine);
    EXPECT_EQ(status->toPlainText(), Q("参数下载成功"));
    EXPECT_EQ(TextColors(*status->document()), std::set<QRgb>{qRgb(0, 0, 0)});
    // The line is disabled, and still shows the lavender background.
    EXPECT_FALSE(status->isEnabled());
    const QImage image = status->grab().toImage();
    // The sample is taken near the right edge, past the short text, where only background shows.
    EXPECT_EQ(image.pixelColor(image.width() - 4, image.height() / 2), QColor(230, 220, 240));

    this->window.ShowStatusText(platform::window::kColorBlack, "");
    EXPECT_TRUE(status->toPlainText().isEmpty());

    // The tooltip explains the text it came with, and goes with it.
    this->window.ShowStatusText(platform::window::kColorRed, "串口打开失败!");
    // The tooltip is set after the text it explains. The next ShowStatusText drops it, as checked
    // below.
    this->window.ShowStatusToolTip("COM3 (/dev/ttyUSB0): 设备已不在 (已拔出?)");
    EXPECT_EQ(status->toolTip(), Q("COM3 (/dev/ttyUSB0): 设备已不在 (已拔出?)"));
    this->window.ShowStatusText(platform::window::kColorBlack, "参数文件打开成功");
    EXPECT_TRUE(status->toolTip().isEmpty());
}

TYPED_TEST(WindowTest, ErrorCodeBoxHoldsExactlyTheGivenTextInItsColour) {
    this->window.ShowErrorCodeText("[0x03][0x02]", platform::window::kColorRed);
    platform::qt::RichEditLine* box = this->Rich(TypeParam::kErrorCode);
    EXPECT_EQ(box->toPlainText(), Q("[0x03][0x02]"));
    EXPECT_EQ(TextColors(*box->document()), std::set<QRgb>{qRgb(255, 0, 0)});

    this->window.ShowErrorCodeText("[0x00]", platform::window::kColorBlack);
    EXPECT_EQ(box->toPlainText(), Q("[0x00]"));
    EXPECT_EQ(TextColors(*box->document()), std::set<QRgb>{qRgb(0, 0, 0)});

    // A change of colour alone must still repaint the box, even though the text is identical.
    this->window.ShowErrorCodeText("[0x00]", platform::window::kColorRed);  // the same text in another colour
    EXPECT_EQ(box->toPlainText(), Q("[0x00]"));
    EXPECT_EQ(TextColors(*box->document()), std::set<QRgb>{qRgb(255, 0, 0)});
    EXPECT_NE(box->BackgroundColor(), QColor(230, 220, 240));  // only the status line turns lavender
}

// Value boxes are stacked above the controls after them, which changes nothing on screen only
// while none of those covers a value box.
TYPED_TEST(WindowTest, NoControlAfterAValueBoxCoversIt) {
    // Controls are listed in creation order. Each value box is checked against every control
    // created after it. On failure, the trace names both ids and the later control's text.
    const auto& controls = this->window.Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const auto& [control, box] = controls[i];
        if (control.kind != platform::qt::ControlKind::Value) {
            continue;
        }
        for (size_t later = i + 1; later < controls.size(); ++later) {
            const auto& [other, widget] = controls[later];
            SCOPED_TRACE(std::to_string(control.id) + " and " + std::to_string(other.id) + " " + other.text);
            EXPECT_FALSE(widget->geometry().intersects(box->geometry()));
        }
    }
}

TYPED_TEST(WindowTest, ErrorTooltipAsksTheProgramEachTimeAndShowsLinesAsLines) {
    // Hover is simulated by sending a ToolTip help event to the viewport, the widget that covers
    // the text area.
    QWidget* viewport = this->Rich(TypeParam::kErrorCode)->viewport();
    const auto hover = [&] {
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), viewport->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(viewport, &help);
    };
    platform::qt::MultiLineToolTip& tip = this->window.ToolTip();
    // Height bounds are given in line spacings, so the checks hold for whatever font the tip uses.
    const int lineHeight = tip.fontMetrics().lineSpacing();

    // The CRLF from the program must become a single newline. The result is two lines, measuring
    // at least two and under three line spacings.
    this->events.tooltip = "晶振错误\r\n存储错误";
    hover();
    EXPECT_EQ(this->events.tooltipAsks, 1);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), Q("晶振错误\n存储错误"));
    EXPECT_GE(tip.height(), 2 * lineHeight);
    EXPECT_LT(tip.height(), 3 * lineHeight);

    // A line wider than 1000 pixels wraps inside the maximum width.
    std::string longLine;
    for (int i = 0; i < 60; ++i) {
        longLine += "主控晶振错误";
    }
    this->events.tooltip = longLine;
    hover();
    // Each hover asks again rather than reusing the earlier answer.
    EXPECT_EQ(this->events.tooltipAsks, 2);
    EXPECT_LE(tip.width(), 1000);
    // A width above 900 shows the tip grew close to the cap before wrapping. A height of at least
    // two lines shows it did wrap.
    EXPECT_GT(tip.width(), 900);
    EXPECT_GE(tip.height(), 2 * lineHeight);

    // An empty answer hides the tip that the previous hover left visible.
    this->events.tooltip = "";
    hover();
    EXPECT_FALSE(tip.isVisible());
}

TYPED_TEST(WindowTest, FirstFocusIsTheConnectButton) {
    ActivateWindow(this->window);
    EXPECT_EQ(OwningControlId(this->window, QApplication::focusWidget()), 1002);
}

TYPED_TEST(WindowTest, EnterAnywhereGoesToTheProgramAndNeverClicksOrCloses) {
    // Controls are enabled first because a disabled widget cannot take focus, which the ASSERT
    // below would catch.
    this->window.EnableCommandCtrls(true);
    ActivateWindow(this->window);
    int expectedEnters = 0;
    for (const int id : TypeParam::EnterTargets()) {
        // Both the main Return key and the keypad Enter are tried on each control, and each press
        // adds exactly one to enterKeys.
        for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(id);
            this->window.Control(id)->setFocus();
            ASSERT_EQ(OwningControlId(this->window, QApplication::focusWidget()), id);
            PressKey(QApplication::focusWidget(), key, QStringLiteral("\r"));
            EXPECT_EQ(this->events.enterKeys, ++expectedEnters);
            // After each press the focus is back on the dialog itself, so the next control is
            // focused afresh.
            EXPECT_EQ(QApplication::focusWidget(), &this->window);  // the focus moved to the dialog
        }
    }
    // Across all presses, no click and no close was reported and the window is still shown. Enter
    // therefore never acted as a default button or as a dialog accept.
    EXPECT_TRUE(this->events.clicked.empty());
    EXPECT_TRUE(this->events.closing.empty());
    EXPECT_TRUE(this->window.isVisible());
}

TYPED_TEST(WindowTest, SpaceClicksTheFocusedButton) {
    ActivateWindow(this->window);
    QWidget* connect = this->window.Control(1002);
    connect->setFocus();
    PressKey(connect, Qt::Key_Space, QStringLiteral(" "));
    // Exactly one click is reported, carrying the focused button's id.
    EXPECT_EQ(this->events.clicked, std::vector<int>{1002});
}

TYPED_TEST(WindowTest, EscapeClosesWithoutSavingOnce) {
    ActivateWindow(this->window);
    // The key goes to whatever holds focus after activation, which the earlier test shows is
    // control 1002.
    PressKey(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(this->events.closing,
              std::vector<configurator::core::WindowCloseKind>{configurator::core::WindowCloseKind::Escape});
    EXPECT_FALSE(this->window.isVisible());
    // A later close must not be reported again, so the record still holds only the Escape kind.
    this->window.close();
    EXPECT_EQ(this->events.closing,
              std::vector<configurator::core::WindowCloseKind>{configurator::core::WindowCloseKind::Escape});
}

TYPED_TEST(WindowTest, QuitSignalClosesUnattendedOnce) {
    this->window.show();
    // The extra close() must add nothing, leaving QuitSignal as the only recorded kind.
    this->window.CloseForQuitSignal();
    this->window.close();
    EXPECT_EQ(this->events.closing, std::vector<configurator::core::WindowCloseKind>{
                                        configurator::core::WindowCloseKind::QuitSignal});
    EXPECT_FALSE(this->window.isVisible());
}

TYPED_TEST(WindowTest, CloseBoxClosesWithSavingOnce) {
    this->window.show();
    // close() returning true means the close was accepted, not vetoed, and it is recorded as
    // CloseBox.
    EXPECT_TRUE(this->window.close());
    EXPECT_EQ(this->events.closing, std::vector<configurator::core::WindowCloseKind>{
                                        configurator::core::WindowCloseKind::CloseBox});
    EXPECT_FALSE(this->window.isVisible());
}

TYPED_TEST(WindowTest, FramesFromTheReaderThreadArriveInOrderOnTheWindowThread) {
    // Three frames, tagged 1 to 3 in their last byte, are posted from another thread. The thread
    // is joined before dispatch, so all three are queued when DispatchQueuedMessages runs.
    std::thread reader([&] {
        for (uint8_t n = 1; n <= 3; ++n) {
            this->window.MessagePoster().PostMessage(platform::window::WM_LINK_FRAME,
                                                     std::vector<uint8_t>{0xF3, 0xC7, n});
        }
    });
    reader.join();
    EXPECT_TRUE(this->events.frames.empty());  // nothing runs on the reader thread

    // Dispatch runs on this thread, the window's. Frames arrive in posting order, each stamped
    // with this thread's id.
    this->window.DispatchQueuedMessages();
    ASSERT_EQ(this->events.frames.size(), 3u);
    for (uint8_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(this->events.frames[n - 1].bytes, (std::vector<uint8_t>{0xF3, 0xC7, n}));
        EXPECT_EQ(this->events.frames[n - 1].thread, std::this_thread::get_id());
    }
}

// The box a worker raises is served while the window thread waits for that worker, the way the
// close sequence waits for the sender.
TYPED_TEST(WindowTest, ErrorBoxFromAWorkerIsServedByTheWaitLoop) {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The handler records caption, text and icon, then presses OK, which lets ShowErrorBox return
    // on the worker.
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    std::atomic<bool> done = false;
    // ShowErrorBox is called off the window thread and returns only once the box is answered,
    // which done marks.
    std::thread sender([&] {
        this->window.ShowErrorBox("Application Error",
                                  "WriteFile() Failed with the following error:\r\nInput/output error");
        done = true;
    });
    const auto started = std::chrono::steady_clock::now();
    // The window thread keeps dispatching, which is where the worker's box gets shown. The
    // ten-second bound ends the loop even if done never turns true.
    while (!done && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
        this->window.DispatchQueuedMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sender.join();
    EXPECT_EQ(caption, Q("Application Error"));
    // The CRLF in the message arrives as a lone newline.
    EXPECT_EQ(text, Q("WriteFile() Failed with the following error:\nInput/output error"));
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TYPED_TEST(WindowTest, IsWindowThreadOnlyOnTheWindowThread) {
    EXPECT_TRUE(this->window.IsWindowThread());
    // It starts true, so a passing check can only come from the worker's own false answer.
    bool onWorker = true;
    std::thread([&] { onWorker = this->window.IsWindowThread(); }).join();
    EXPECT_FALSE(onWorker);
}

TYPED_TEST(WindowTest, YesNoQuestionIsAWarningWithNoAsDefault) {
    // The same question is asked twice, answered Yes and then No, so AskYesNo must return true
    // only for Yes.
    for (const bool answerYes : {true, false}) {
        WhenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), Q("重置参数"));
            EXPECT_EQ(box->text(), Q("确定要重置参数吗？"));
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            box->button(answerYes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        EXPECT_EQ(this->window.AskYesNo("重置参数", "确定要重置参数吗？"), answerYes);
    }
}

TYPED_TEST(WindowTest, ParameterFileDialogsFilterRequireAndLeaveTheCurrentFolder) {
    TempDir folder;
    // The folder is kept so the end of the test can check that neither dialog changed the
    // process's current folder.
    const auto currentBefore = std::filesystem::current_path();
    const QString filter = Q(TypeParam::kFilter);
    const QString suffix = Q(TypeParam::kSuffix);

    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->nameFilters(), QStringList{filter});
        EXPECT_EQ(dialog->defaultSuffix(), suffix);
        // The initial name from the request is preselected in the dialog.
        EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), "last." + suffix);
        // Rejecting the dialog makes AskFilePath return no path.
        dialog->reject();
    });
    const std::string defaultExt = "*." + suffix.toStdString();
    // The request gives the mode, the platform filter, a default extension such as *.kvlm, and an
    // initial name.
    EXPECT_EQ(this->window.AskFilePath({platform::window::FileDialogMode::Open, TypeParam::kPlatformFilter,
                                        defaultExt, "last." + suffix.toStdString()}),
              std::nullopt);

    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Overwrite confirmation stays on for saving.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->nameFilters(), QStringList{filter});
        // The chosen name has no extension. The dialog's default suffix must add it, giving
        // set.kvlm or set.kvlr.
        dialog->selectFile(QString::fromStdString((folder / "set").string()));
        static_cast<QDialog*>(dialog)->accept();  // what the Save button does
    });
    const auto saved = this->window.AskFilePath(
        {platform::window::FileDialogMode::Save, TypeParam::kPlatformFilter, defaultExt, ""});
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, folder / ("set." + suffix.toStdString()));
    // Both dialogs together leave the current folder as it was.
    EXPECT_EQ(std::filesystem::current_path(), currentBefore);
}

}  // namespace

namespace {

// Each case pairs a platform filter with the expected Qt filters. Semicolons between patterns
// become spaces, and a description without a pattern in parentheses gets one added. An empty
// string, or one with no bar, yields no filters.
TEST(NameFilters, PlatformFiltersBecomeTheDialogsFilters) {
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"kvlm file(*.kvlm)|*.kvlm|", {"kvlm file(*.kvlm)"}},
        {"Firmware File(*.bgsf;*.bmcf)|*.bgsf;*.bmcf||", {"Firmware File(*.bgsf *.bmcf)"}},
        {"Firmware File(*.sgcf)|*.sgcf||", {"Firmware File(*.sgcf)"}},
        {"All|*.*|Text(*.txt)|*.txt||", {"All (*.*)", "Text(*.txt)"}},
        {"", {}},
        {"no pattern", {}},
    };
    // The input string is streamed into the failure message to name the failing case.
    for (const auto& c : cases) EXPECT_EQ(platform::qt::NameFiltersOf(c.filter), c.expected) << c.filter;
}

}  // namespace

}  // namespace kivrel::configurator::gui
