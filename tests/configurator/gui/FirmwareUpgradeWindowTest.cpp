// The firmware upgrade as each program's window runs it: the real file dialog, the real progress
// bar fed by posted library reports, and a window closed while an upgrade runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/core/BaseLinkEngine.h"
#include "base/gui/CKivrelBaseMainPCDlg.h"
#include "configurator/gui/CProgressBar.h"
#include "configurator/gui/ConfiguratorWindow.h"
#include "platform/window/WindowMessages.h"
#include "rover/core/RoverLinkEngine.h"
#include "rover/gui/CKivrelRoverPCDlg.h"
#include "tests/configurator/gui/GuiTestSupport.h"
#include "tests/support/FakeUsbBackend.h"
#include "tests/support/PtyPair.h"
#include "tests/support/SampleFirmware.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataHome.h"
#include "tests/support/TestPortMap.h"
#include "upgrade/IapStatusRecord.h"

namespace kivrel::configurator::gui {

using namespace kivrel::tests::support;

namespace {

struct BaseProgram {
    using Window = base::gui::CKivrelBaseMainPCDlg;
    using Engine = base::core::BaseLinkEngine;
    static constexpr const char* kNameFilter = "Firmware File(*.bgsf *.bmcf)";
    static QStringList Patterns() { return {"*.bgsf", "*.bmcf"}; }
    static constexpr const char* kFile = "remote.bgsf";
    static constexpr upgrade::FirmwareTarget kTarget = upgrade::FirmwareTarget::Master;
    static constexpr const char* kOpened = "遥控器主控: 固件已打开";
    static constexpr const char* kUpgrading = "遥控器主控: 正在升级...";
    static ConfiguratorWindow<Window, Engine> Open(const std::filesystem::path& iniPath,
                                                   FakeUsbBackend& usb) {
        return ConfiguratorWindow<Window, Engine>(iniPath, usb);
    }
};

struct RoverProgram {
    using Window = rover::gui::CKivrelRoverPCDlg;
    using Engine = rover::core::RoverLinkEngine;
    static constexpr const char* kNameFilter = "Firmware File(*.sgcf)";
    static QStringList Patterns() { return {"*.sgcf"}; }
    static constexpr const char* kFile = "air.sgcf";
    static constexpr upgrade::FirmwareTarget kTarget = upgrade::FirmwareTarget::Rover;
    static constexpr const char* kOpened = "天空端固件已打开.";
    static constexpr const char* kUpgrading = "正在升级...";
    static ConfiguratorWindow<Window, Engine> Open(const std::filesystem::path& iniPath, FakeUsbBackend&) {
        return ConfiguratorWindow<Window, Engine>(iniPath);
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Lets queued events, posted messages and repaints run for a moment.
void Settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 100) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// COM7, with the master's USB ids, whose MCU never answers the bootloader sync: an upgrade
// started on it reports 0 % and then nothing more while a test runs.
struct SilentMcuPort {
    SilentMcuPort() { portMap.Register(7, mcu.SlavePath(), "0403", "6015"); }
    TestPortMap portMap;
    PtyPair mcu;
};

template <class Program>
class UpgradeWindowTest : public ::testing::Test {
protected:
    UpgradeWindowTest() {
        for (const char* name : {"remote.bgsf", "slave.bmcf", "air.sgcf", "notes.txt"}) {
            std::ofstream(folder / name) << "firmware";
        }
        WriteSampleFirmware(folder / Program::kFile,
                            Program::kTarget);  // the one the tests pick
    }

    /// Clicks 1031 and picks the program's file in the real dialog, checking its filter on the way.
    void OpenFirmwareThroughTheDialog() {
        WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(dialog->nameFilters(), QStringList{Q(Program::kNameFilter)});
            dialog->setDirectory(QString::fromStdString(folder.Path().string()));
            auto* model = dialog->findChild<QFileSystemModel*>();
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->nameFilters(), Program::Patterns());
            dialog->selectFile(QString::fromStdString((folder / Program::kFile).string()));
            static_cast<QDialog*>(dialog)->accept();
        });
        Window().template ControlAs<QPushButton>(1031)->click();
    }
    typename Program::Window& Window() { return program.Window(); }

    TempDir folder;
    TestDataHome dataHome;
    SilentMcuPort port;  // before the window: the rover's port box is filled as the window starts
    FakeUsbBackend usb;
    ConfiguratorWindow<typename Program::Window, typename Program::Engine> program =
        Program::Open(folder / "Setting.ini", usb);
};

using Programs = ::testing::Types<BaseProgram, RoverProgram>;
TYPED_TEST_SUITE(UpgradeWindowTest, Programs);

TYPED_TEST(UpgradeWindowTest, FirmwareDialogOffersOnlyTheProgramsKindAndEnablesStart) {
    auto* start = this->Window().template ControlAs<QPushButton>(1032);
    ASSERT_FALSE(start->isEnabled());
    this->OpenFirmwareThroughTheDialog();
    EXPECT_EQ(this->Window().ControlText(1173), TypeParam::kOpened);
    EXPECT_TRUE(start->isEnabled());
}

TYPED_TEST(UpgradeWindowTest, ProgressBarRepaintsOnlyForANewPercentage) {
    auto& window = this->Window();
    this->OpenFirmwareThroughTheDialog();
    window.show();
    ASSERT_TRUE(WaitFor([&] { return window.isVisible(); }));
    // The base texts name the MCU of the running upgrade: start one, and take the library's own
    // 0 % report before counting.
    window.template ControlAs<QPushButton>(1032)->click();
    ASSERT_TRUE(WaitFor([&] { return window.ControlText(1173) == TypeParam::kUpgrading; }));
    Settle();
    CProgressBar& bar = window.ProgressBar();
    PaintCounter counter(bar);
    for (int32_t percent : {0, 0, 5, 5, 50, 100}) {
        // As the library posts them from its own thread.
        window.MessagePoster().PostMessage(
            platform::window::WM_IAP_STATUS,
            upgrade::iap::MakeStatusRecord(upgrade::iap::kStatusUpgrading, percent));
        Settle();
        EXPECT_EQ(bar.m_nPercent, percent);
    }
    EXPECT_EQ(counter.paints, 3);
    EXPECT_EQ(window.ControlText(1173), TypeParam::kUpgrading);
}

// A window closed while the library waits for the bootloader: the close sequence runs without a
// stop, and the library's object ends its upgrade as it goes with the window.
TEST(UpgradeWindowCloseTest, ClosingDuringAnUpgradeEndsPromptly) {
    TempDir folder;
    TestDataHome dataHome;
    SilentMcuPort port;
    WriteSampleFirmware(folder / "remote.bgsf", upgrade::FirmwareTarget::Master);
    FakeUsbBackend usb;

    QElapsedTimer clock;
    {
        ConfiguratorWindow<base::gui::CKivrelBaseMainPCDlg, base::core::BaseLinkEngine> program(
            folder / "Setting.ini", usb);
        base::gui::CKivrelBaseMainPCDlg& window = program.Window();
        window.show();
        WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(QString::fromStdString((folder / "remote.bgsf").string()));
            static_cast<QDialog*>(dialog)->accept();
        });
        window.ControlAs<QPushButton>(1031)->click();
        window.ControlAs<QPushButton>(1032)->click();
        ASSERT_EQ(window.ControlText(1032), "停止升级");
        // The library has the port: its bootloader sync reaches the device.
        EXPECT_FALSE(port.mcu.ReadFromProgram(1).empty());
        clock.start();
        window.close();
        EXPECT_FALSE(window.isVisible());
    }
    // Well inside the library's 10 s wait for the sync.
    EXPECT_LT(clock.elapsed(), 3000);
}

}  // namespace

}  // namespace kivrel::configurator::gui
