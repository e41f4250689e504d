#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "link/StatusPages.h"
#include "platform/window/QueuedMessagePoster.h"
#include "platform/window/WindowMessages.h"

namespace kivrel::link {

namespace {

using Page = StatusPages::Page;

class StatusPagesTest : public ::testing::Test {
protected:
    /// How many times the window has been told since the last call.
    int Told() {
        int told = 0;
        while (const auto posted = window.TryTakeMessage()) {
            EXPECT_EQ(posted->message, platform::window::WM_LINK_STATUS);
            ++told;
        }
        return told;
    }

    platform::window::QueuedMessagePoster window;
    StatusPages pages{2, window};
};

TEST_F(StatusPagesTest, TellsOnceForBothPagesAndGivesOnlyWhatChanged) {
    pages.Store(0, Page{1, 2}, /*tell=*/false);
    EXPECT_EQ(Told(), 0);  // the first page waits for the second
    pages.Store(1, Page{3}, /*tell=*/true);
    pages.Store(0, Page{1, 5}, /*tell=*/false);
    pages.Store(1, Page{4}, /*tell=*/true);
    EXPECT_EQ(Told(), 1);  // told once until the window takes them
    EXPECT_EQ(pages.Take(), (std::vector<std::optional<Page>>{Page{1, 5}, Page{4}}));

    // Unchanged pages tell nothing and give nothing; a change to one gives that one.
    pages.Store(0, Page{1, 5}, false);
    pages.Store(1, Page{4}, true);
    EXPECT_EQ(Told(), 0);
    EXPECT_EQ(pages.Take(), (std::vector<std::optional<Page>>{std::nullopt, std::nullopt}));
    pages.Store(0, Page{1, 6}, false);
    pages.Store(1, Page{4}, true);
    EXPECT_EQ(Told(), 1);
    EXPECT_EQ(pages.Take(), (std::vector<std::optional<Page>>{Page{1, 6}, std::nullopt}));
}

TEST_F(StatusPagesTest, AfterForgetTheSamePagesAreGivenAgain) {
    pages.Store(0, Page{7}, false);
    pages.Store(1, Page{8}, true);
    pages.Take();
    Told();

    // A notice still queued from the closed port finds nothing to show.
    pages.Store(1, Page{9}, true);
    pages.Forget();
    EXPECT_EQ(pages.Take(), (std::vector<std::optional<Page>>{std::nullopt, std::nullopt}));

    // The next connection's first pages are shown even where they equal the last ones.
    Told();
    pages.Store(0, Page{7}, false);
    pages.Store(1, Page{8}, true);
    EXPECT_EQ(Told(), 1);
    EXPECT_EQ(pages.Take(), (std::vector<std::optional<Page>>{Page{7}, Page{8}}));
}

TEST_F(StatusPagesTest, PageOutOfRangeIsIgnored) {
    pages.Store(2, Page{1}, true);
    EXPECT_EQ(Told(), 0);
    EXPECT_EQ(pages.Take(), (std::vector<std::optional<Page>>{std::nullopt, std::nullopt}));
}

}  // namespace

}  // namespace kivrel::link
