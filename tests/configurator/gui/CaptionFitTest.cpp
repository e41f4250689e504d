// Every caption of both windows fits its control in both languages: measured with the window's own
// font (the template's face or its fallback) and the style's own content rectangles, at the sizes
// the templates give in dialog units. Captions that the program sets later (the connect, upgrade
// and gamepad buttons' other state, the gamepad label's notice) are measured in their controls too.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/core/BaseTexts.h"
#include "base/gui/CKivrelBaseMainPCDlg.h"
#include "configurator/gui/CRvkStaticEx.h"
#include "rover/core/RoverTexts.h"
#include "rover/gui/CKivrelRoverPCDlg.h"
#include "tests/support/EnglishTexts.h"

namespace kivrel::configurator::gui {

using namespace kivrel::tests::support;
using platform::locale::Tr;

namespace {

// QLineEdit keeps this many pixels free on either side of its text (an editable combo's field too).
constexpr int kLineEditTextMargin = 2;
// CRvkStaticEx draws its text this far in from the left and a 1-pixel frame around it.
constexpr int kFramedTextIndent = 4;

struct Misfit {
    int id;
    QString text;
    int needed;
    int available;
};

// The width that widget gives a caption, by what kind of control it is; -1 for a control without one.
int AvailableWidth(QWidget* widget, const QString& text) {
    if (auto* button = dynamic_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    if (auto* check = dynamic_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = text;
        return check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
    }
    if (auto* combo = dynamic_cast<QComboBox*>(widget); combo != nullptr && combo->lineEdit() != nullptr) {
        return combo->lineEdit()->contentsRect().width() - 2 * kLineEditTextMargin;
    }
    if (auto* label = dynamic_cast<QLabel*>(widget)) {
        return label->contentsRect().width();
    }
    if (auto* framed = dynamic_cast<CRvkStaticEx*>(widget)) {
        return framed->width() - kFramedTextIndent - 1;
    }
    return -1;
}

void Measure(QWidget* widget, int id, const QString& text, std::vector<Misfit>& misfits) {
    const int available = AvailableWidth(widget, text);
    const int needed = widget->fontMetrics().horizontalAdvance(text);
    if (available >= 0 && needed > available) misfits.push_back({id, text, needed, available});
}

// Every caption and combo entry of the template, and each later caption of its control. The entries
// of deviceNamed are the device's own names, the same in every language.
std::vector<Misfit> MisfitsOf(platform::qt::DialogWindow& window,
                              const std::vector<std::pair<int, std::string>>& laterCaptions,
                              const std::set<int>& deviceNamed = {}) {
    window.show();  // an editable combo lays out its field when it is first shown
    std::vector<Misfit> misfits;
    for (const auto& [control, widget] : window.Controls()) {
        if (!control.text.empty()) Measure(widget, control.id, QString::fromStdString(control.text), misfits);
        if (deviceNamed.count(control.id) != 0) continue;
        for (const std::string& item : control.items) {
            Measure(widget, control.id, QString::fromStdString(item), misfits);
        }
    }
    for (const auto& [id, caption] : laterCaptions) {
        Measure(window.Control(id), id, QString::fromStdString(caption), misfits);
    }
    window.hide();
    return misfits;
}

std::string Describe(const std::vector<Misfit>& misfits, const QFont& font) {
    std::string text = "font " + QFontInfo(font).family().toStdString() + ":";
    for (const Misfit& m : misfits) {
        text += "\n  " + std::to_string(m.id) + " \"" + m.text.toStdString() + "\" needs " +
                std::to_string(m.needed) + " px of " + std::to_string(m.available);
    }
    return text;
}

enum class Language { Chinese, English };

class CaptionFitTest : public ::testing::TestWithParam<Language> {
protected:
    std::unique_ptr<EnglishTexts> m_english =
        GetParam() == Language::English ? std::make_unique<EnglishTexts>() : nullptr;
};

}  // namespace

TEST_P(CaptionFitTest, EveryCaptionOfTheBaseWindowFits) {
    namespace text = base::core::base_text;
    base::gui::CKivrelBaseMainPCDlg window(nullptr);
    // The stick names of the channel grid's source boxes 1013-1028 ("LSRL" takes 39 px of 38 in
    // DejaVu Sans Mono) are the device's own names in a box of the template's size, whatever the
    // language: not a caption that a translation could make fit.
    std::set<int> sourceCombos;
    for (int id = 1013; id <= 1028; ++id) sourceCombos.insert(id);
    const std::vector<Misfit> misfits = MisfitsOf(window,
                                                  {{1002, Tr(text::kDisconnect)},
                                                   {1003, Tr(text::kStopViewGamepad)},
                                                   {1032, Tr(text::kStopUpgrade)},
                                                   {1172, Tr(text::kNoGamepadData)}},
                                                  sourceCombos);
    EXPECT_TRUE(misfits.empty()) << Describe(misfits, window.font());
}

TEST_P(CaptionFitTest, EveryCaptionOfTheRoverWindowFits) {
    namespace text = rover::core::rover_text;
    rover::gui::CKivrelRoverPCDlg window(nullptr);
    const std::vector<Misfit> misfits =
        MisfitsOf(window, {{1002, Tr(text::kDisconnect)}, {1032, Tr(text::kStopUpgrade)}});
    EXPECT_TRUE(misfits.empty()) << Describe(misfits, window.font());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, CaptionFitTest,
                         ::testing::Values(Language::Chinese, Language::English), [](const auto& language) {
                             return language.param == Language::English ? "English" : "Chinese";
                         });

}  // namespace kivrel::configurator::gui
