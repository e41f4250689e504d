// Where the file dialogs start: in the folder the program named at start, then where the user last
// chose a file.
#include <gtest/gtest.h>

#include <QFileDialog>

#include "platform/qt/FileNameDialog.h"
#include "tests/configurator/gui/GuiTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace kivrel::platform::qt {

using namespace kivrel::tests::support;

namespace {

// Opens a dialog of request, notes the folder it starts in and chooses choice (cancels for none).
std::string StartFolderOfDialog(const window::FileRequest& request,
                                const std::filesystem::path& choice = {}) {
    std::string folder;
    configurator::gui::WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath().toStdString();
        if (choice.empty()) return dialog->reject();
        dialog->selectFile(QString::fromStdString(choice.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    AskFileName(nullptr, request);
    return folder;
}

std::string Canonical(const TempDir& folder) { return std::filesystem::canonical(folder.Path()).string(); }

TEST(FileNameDialogTest, StartsInTheNamedFolderThenWhereAFileWasLastChosen) {
    TempDir start;
    TempDir chosen;
    WriteFileBytes(chosen / "a.kvlm", "[Param]\r\n");
    const window::FileRequest open{window::FileDialogMode::Open, "kvlm file(*.kvlm)|*.kvlm||", "*.kvlm", ""};
    const window::FileRequest save{window::FileDialogMode::Save, "kvlm file(*.kvlm)|*.kvlm||", "*.kvlm", ""};
    SetFileDialogFolder(start.Path());

    EXPECT_EQ(StartFolderOfDialog(open), Canonical(start));  // cancelled: nothing chosen
    EXPECT_EQ(StartFolderOfDialog(open, chosen / "a.kvlm"), Canonical(start));
    EXPECT_EQ(StartFolderOfDialog(save), Canonical(chosen));
    {
        TempDir gone;
        EXPECT_EQ(StartFolderOfDialog(save, gone / "b.kvlm"), Canonical(chosen));
    }
    // The folder chosen last is gone: the dialog starts where Qt would start it, and still works.
    EXPECT_FALSE(StartFolderOfDialog(open).empty());
}

}  // namespace

}  // namespace kivrel::platform::qt
