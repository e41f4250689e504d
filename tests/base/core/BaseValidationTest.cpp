/*
 * Tests ValidateBaseEdits, which turns the edit texts of BaseEditTexts into a voltage value and a
 * BaseParamSet, and returns the first failure as a message plus a focus id. Each test starts from
 * ValidTexts, spoils some fields, and runs Validate. Validate presets every output field to -1, so
 * a test can tell which fields the validator reached before it stopped. The tests pin down four
 * things: the integer rule, the reading order that decides which edit gets the focus, the voltage
 * range check made right after reading, and the channel range checks that run only once every edit
 * has been read.
 */
#include <gtest/gtest.h>

#include "base/core/BaseParamValidation.h"

namespace kivrel::base::core {

namespace {

// Returns texts that pass every check. The voltage 12000 lies within 9000..15000, min and max 100
// lie within 0..150, and trim and failsafe 0 lie within their ranges. Each fill sets all 16
// channel entries of its array.
BaseEditTexts ValidTexts() {
    BaseEditTexts t;
    t.voltCalib = "12000";
    t.baseAuxBaud = "115200";
    t.roverAuxBaud = "57600";
    t.minPct.fill("100");
    t.maxPct.fill("100");
    t.trimPct.fill("0");
    t.failsafePct.fill("0");
    return t;
}

// Holds the three results of one validation: the returned failure, the voltage written through the
// out parameter, and the filled parameter set.
struct Outcome {
    std::optional<ValidationFailure> failure;
    // Starts at -1 so an unread voltage stays visible; Validate does not reset it before the call.
    int32_t voltCalib = -1;
    BaseParamSet set;
};

// Fields start at a marker value, so that what was not read shows.
Outcome Validate(const BaseEditTexts& texts) {
    Outcome out;
    out.set.m_edit_base_aux_com_baud = -1;
    out.set.m_edit_rover_aux_com_baud = -1;
    out.set.m_edit_sbus_ch_min_pct.fill(-1);
    out.set.m_edit_sbus_ch_max_pct.fill(-1);
    out.set.m_edit_sbus_ch_trim_pct.fill(-1);
    out.set.m_edit_sbus_failsafe_data_pct.fill(-1);
    // ValidateBaseEdits writes voltCalib and set in place. An empty optional means every edit
    // passed.
    out.failure = ValidateBaseEdits(texts, out.voltCalib, out.set);
    return out;
}

// Trim -125 and failsafe 150 sit exactly on the edges of their ranges, so both bounds are
// inclusive. Checking channels 0, 7 and 15 shows that both ends of each array were written.
TEST(BaseValidation, ValidEditsFillEveryField) {
    BaseEditTexts t = ValidTexts();
    t.trimPct[7] = "-125";
    t.failsafePct[15] = "150";
    const Outcome out = Validate(t);
    EXPECT_FALSE(out.failure.has_value());
    EXPECT_EQ(out.voltCalib, 12000);
    EXPECT_EQ(out.set.m_edit_base_aux_com_baud, 115200);
    EXPECT_EQ(out.set.m_edit_rover_aux_com_baud, 57600);
    EXPECT_EQ(out.set.m_edit_sbus_ch_min_pct[15], 100);
    EXPECT_EQ(out.set.m_edit_sbus_ch_max_pct[0], 100);
    EXPECT_EQ(out.set.m_edit_sbus_ch_trim_pct[7], -125);
    EXPECT_EQ(out.set.m_edit_sbus_failsafe_data_pct[15], 150);
}

// The baud edit 1182 has no range, so it shows the integer rule alone.
TEST(BaseValidation, IntegerRule) {
    // Accepted texts may have spaces or tabs around the digits, one sign, leading zeros, and any
    // value in the full int32 range. Refused texts include blank ones, trailing letters, inner
    // spaces, a sign with no digits, decimals, a hex prefix, newline or carriage return, one past
    // either int32 limit, and full-width digits.
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"12", 12},
        {"  12", 12},
        {"\t-5 \t", -5},
        {"+7", 7},
        {"0007", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"- 5", std::nullopt},
        {"+", std::nullopt},
        {"--5", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"\n12", std::nullopt},
        {"12\r", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"１２", std::nullopt},
    };
    // Only baseAuxBaud changes from ValidTexts, so any failure here must come from edit 1182 while
    // every other edit stays valid.
    for (const auto& c : cases) {
        BaseEditTexts t = ValidTexts();
        t.baseAuxBaud = c.text;
        const Outcome out = Validate(t);
        if (c.value) {
            EXPECT_FALSE(out.failure.has_value()) << '"' << c.text << '"';
            EXPECT_EQ(out.set.m_edit_base_aux_com_baud, *c.value) << '"' << c.text << '"';
        } else {
            ASSERT_TRUE(out.failure.has_value()) << '"' << c.text << '"';
            EXPECT_EQ(out.failure->message, "Enter an integer.");
            EXPECT_EQ(out.failure->focusId, 1182);
            EXPECT_EQ(out.set.m_edit_base_aux_com_baud, -1) << "a refused text must not be stored";
        }
    }
}

// Edits are read in order: 1181, 1182, 1275, then the channel edits column by column. The first
// edit that holds no integer gets the focus.
TEST(BaseValidation, FirstNonIntegerInReadingOrderGetsTheFocus) {
    // Each case spoils texts through a captureless lambda, which converts to this plain function
    // pointer.
    const struct {
        const char* what;
        void (*spoil)(BaseEditTexts&);
        int focus;
    } cases[] = {
        {"voltage", [](BaseEditTexts& t) { t.voltCalib = "x"; }, 1181},
        {"ground baud", [](BaseEditTexts& t) { t.baseAuxBaud = ""; }, 1182},
        {"air baud", [](BaseEditTexts& t) { t.roverAuxBaud = "9600baud"; }, 1275},
        {"min travel 0", [](BaseEditTexts& t) { t.minPct[0] = "?"; }, 1184},
        {"min travel 15", [](BaseEditTexts& t) { t.minPct[15] = "?"; }, 1292},
        {"max travel 3", [](BaseEditTexts& t) { t.maxPct[3] = "?"; }, 1209},
        {"trim 0", [](BaseEditTexts& t) { t.trimPct[0] = "?"; }, 1188},
        {"failsafe 15", [](BaseEditTexts& t) { t.failsafePct[15] = "?"; }, 1295},
        {"column before row: trim 0 after min 5",
         [](BaseEditTexts& t) {
             // All min edits are read before any trim edit, so min 5 (focus 1222) fails first even
             // though trim 0 is on a lower channel.
             t.trimPct[0] = "?";
             t.minPct[5] = "?";
         },
         1222},
        {"integer check before any channel range",
         [](BaseEditTexts& t) {
             // 151 is an integer out of range, but ranges are checked only after every edit is
             // read. The non-integer max 1 (focus 1195) is therefore reported first.
             t.minPct[0] = "151";
             t.maxPct[1] = "?";
         },
         1195},
        {"voltage range before a later non-integer",
         [](BaseEditTexts& t) {
             // 8000 is below 9000. The voltage range is checked right after edit 1181 is read, so
             // reading stops before the bad baud text is reached.
             t.voltCalib = "8000";
             t.baseAuxBaud = "?";
         },
         1181},
    };
    for (const auto& c : cases) {
        BaseEditTexts t = ValidTexts();
        c.spoil(t);
        const Outcome out = Validate(t);
        ASSERT_TRUE(out.failure.has_value()) << c.what;
        EXPECT_EQ(out.failure->focusId, c.focus) << c.what;
    }
}

// An in-range voltage lets reading go on until the range check of min 0 = 999, so its message
// names 0..150. An out-of-range voltage stops at once with the voltage message. 9000 and 15000
// pass, while 8999 and 15001 fail.
TEST(BaseValidation, VoltageIsCheckedAtOnce) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"9000", true},   {"15000", true}, {"8999", false},
                 {"15001", false}, {"8000", false}, {"-12000", false}};
    for (const auto& c : cases) {
        BaseEditTexts t = ValidTexts();
        t.voltCalib = c.text;
        t.minPct[0] = "999";  // would fail later: the voltage must stop first
        const Outcome out = Validate(t);
        ASSERT_TRUE(out.failure.has_value()) << c.text;
        if (c.ok) {
            EXPECT_EQ(out.failure->message, "Enter an integer between 0 and 150.") << c.text;
        } else {
            EXPECT_EQ(out.failure->message, "Enter an integer between 9000 and 15000.") << c.text;
            EXPECT_EQ(out.failure->focusId, 1181);
            // The voltage keeps what was read; nothing after it was read.
            EXPECT_EQ(out.voltCalib, std::stoi(c.text));
            EXPECT_EQ(out.set.m_edit_base_aux_com_baud, -1);
        }
    }
}

// Ranges are checked after all 67 edits are read, channel by channel (min, max, trim, failsafe
// within a channel); the focus stays on the last edit read, the failsafe of channel 15.
TEST(BaseValidation, ChannelRangesInChannelOrder) {
    const struct {
        const char* what;
        void (*spoil)(BaseEditTexts&);
        const char* message;
    } cases[] = {
        {"min 151", [](BaseEditTexts& t) { t.minPct[0] = "151"; }, "Enter an integer between 0 and 150."},
        {"max -1", [](BaseEditTexts& t) { t.maxPct[9] = "-1"; }, "Enter an integer between 0 and 150."},
        {"trim 126", [](BaseEditTexts& t) { t.trimPct[4] = "126"; },
         "Enter an integer between -125 and 125."},
        {"trim -126", [](BaseEditTexts& t) { t.trimPct[15] = "-126"; },
         "Enter an integer between -125 and 125."},
        {"failsafe -151", [](BaseEditTexts& t) { t.failsafePct[2] = "-151"; },
         "Enter an integer between -150 and 150."},
        {"channel 0 failsafe before channel 1 min",
         [](BaseEditTexts& t) {
             // Both edits are out of range. Channel 0 is checked whole before channel 1, so the
             // failsafe message of channel 0 wins over the min message of channel 1.
             t.failsafePct[0] = "151";
             t.minPct[1] = "151";
         },
         "Enter an integer between -150 and 150."},
        {"max before trim within a channel",
         [](BaseEditTexts& t) {
             // Both 200 values fail. Within channel 2 the max is checked before the trim, so the
             // 0..150 message is reported rather than -125..125.
             t.trimPct[2] = "200";
             t.maxPct[2] = "200";
         },
         "Enter an integer between 0 and 150."},
    };
    for (const auto& c : cases) {
        BaseEditTexts t = ValidTexts();
        c.spoil(t);
        const Outcome out = Validate(t);
        ASSERT_TRUE(out.failure.has_value()) << c.what;
        EXPECT_EQ(out.failure->message, c.message) << c.what;
        EXPECT_EQ(out.failure->focusId, 1295) << c.what;
    }
}

// Two runs. The first stops at a non-integer and leaves the later fields at -1. The second fails
// only on a range check, after every field has been filled.
TEST(BaseValidation, FieldsReadBeforeTheStopKeepWhatWasRead) {
    BaseEditTexts t = ValidTexts();
    t.minPct[3] = "151";  // out of range, but read and stored
    t.maxPct[0] = "x";    // stops the reading here
    const Outcome out = Validate(t);
    ASSERT_TRUE(out.failure.has_value());
    EXPECT_EQ(out.failure->focusId, 1187);
    EXPECT_EQ(out.voltCalib, 12000);
    EXPECT_EQ(out.set.m_edit_rover_aux_com_baud, 57600);
    // 151 is stored even though it is out of range, because ranges are not checked until reading
    // ends.
    EXPECT_EQ(out.set.m_edit_sbus_ch_min_pct[3], 151);
    EXPECT_EQ(out.set.m_edit_sbus_ch_min_pct[15], 100);
    // Max 0 is the failing edit, and failsafe 0 comes after it in column order, so both keep the
    // -1 marker.
    EXPECT_EQ(out.set.m_edit_sbus_ch_max_pct[0], -1);
    EXPECT_EQ(out.set.m_edit_sbus_failsafe_data_pct[0], -1);

    // A range failure comes after everything was read: every field holds its edit.
    t.maxPct[0] = "20";
    const Outcome ranged = Validate(t);
    ASSERT_TRUE(ranged.failure.has_value());
    EXPECT_EQ(ranged.set.m_edit_sbus_ch_max_pct[0], 20);
    // Failsafe 15 is the last edit read; its value 0 shows that reading ran to the end.
    EXPECT_EQ(ranged.set.m_edit_sbus_failsafe_data_pct[15], 0);
}

}  // namespace

}  // namespace kivrel::base::core
