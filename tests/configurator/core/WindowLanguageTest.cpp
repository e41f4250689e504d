#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "configurator/core/WindowLanguage.h"
#include "platform/locale/CatalogueFiles.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace kivrel::configurator::core {

using namespace kivrel::tests::support;

namespace {

// A catalogue folder with the build's English catalogue and a German one that is not a catalogue.
class WindowLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(
            platform::locale::CatalogueFile(m_folder.Path(), "en").parent_path());
        std::filesystem::copy_file(platform::locale::CatalogueFile(BuildCatalogueFolder(), "en"),
                                   platform::locale::CatalogueFile(m_folder.Path(), "en"));
        std::filesystem::create_directories(
            platform::locale::CatalogueFile(m_folder.Path(), "de").parent_path());
        WriteFileBytes(platform::locale::CatalogueFile(m_folder.Path(), "de"), "not a catalogue");
    }

    TempDir m_folder;
};

}  // namespace

// --lang first, else the desktop's language; a catalogue that cannot be read leaves the
// originals and says why.
TEST_F(WindowLanguageTest, OptionFirstThenTheDesktopAndTheOriginalsWhenACatalogueFails) {
    struct Case {
        std::string option;
        std::string lang;
        std::string name;         // of the catalogue in use, "" for the originals
        std::string connect;      // how the catalogue gives "连接设备"
        std::string stderrStart;  // what is said, "" for nothing
    };
    const Case cases[] = {
        {"", "en_US.UTF-8", "en", "Connect", ""},
        {"", "fr_FR.UTF-8", "en", "Connect", ""},  // no French catalogue: English
        {"", "zh_CN.UTF-8", "", "", ""},
        {"", "C.UTF-8", "", "", ""},
        {"zh", "en_US.UTF-8", "", "", ""},
        {"en", "C", "en", "Connect", ""},
        {"", "de_DE.UTF-8", "", "",
         "KivrelRoverPC: no de texts (" + (m_folder / "de/LC_MESSAGES/kivrel.mo: ").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("--lang=" + c.option + " LANG=" + c.lang);
        testing::internal::CaptureStderr();
        const WindowLanguage language =
            ChooseWindowLanguage(c.option, {"", "", "", c.lang}, m_folder.Path(), "KivrelRoverPC");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(language.m_strName, c.name);
        ASSERT_EQ(language.m_catalogue != nullptr, !c.name.empty());
        if (language.m_catalogue != nullptr) {
            EXPECT_STREQ(language.m_catalogue->Find(nullptr, "连接设备"), c.connect.c_str());
        }
        EXPECT_EQ(said.substr(0, c.stderrStart.size()), c.stderrStart);
        EXPECT_EQ(said.empty(), c.stderrStart.empty()) << said;
    }
    testing::internal::CaptureStderr();
    const WindowLanguage missing = ChooseWindowLanguage("en", {}, m_folder / "nowhere", "KivrelRoverPC");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no en texts"), std::string::npos);
    EXPECT_EQ(missing.m_catalogue, nullptr);
    EXPECT_EQ(missing.m_strName, "");
}

}  // namespace kivrel::configurator::core
