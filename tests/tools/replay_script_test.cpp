// The replay tool's script parser and its JSON writers, as the tool uses them: whole scripts
// in, commands or the first bad line out.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/settings_store.h"
#include "tests/tools/child_process.h"
#include "tools/replay/json_dump.h"
#include "tools/replay/script.h"

namespace {

using replay::CommandKind;

// Parses a script that should hold exactly one command. A failure is recorded without stopping the
// test, and the default command returned for an empty result lets the caller's checks run on
// without reading past the end of a list.
replay::Command only(const std::string& text) {
    const replay::ParsedScript parsed = replay::parseScript(text);
    EXPECT_FALSE(parsed.error) << text << ": " << (parsed.error ? parsed.error->reason : "");
    EXPECT_EQ(parsed.commands.size(), 1u) << text;
    return parsed.commands.empty() ? replay::Command{} : parsed.commands.front();
}

TEST(ReplayScript, CommentsBlankLinesAndLineNumbersAreKept) {
    const auto parsed = replay::parseScript(
        "# a script\n"
        "\n"
        "wait 2.5   # the splash\r\n"
        "   tap 100 200\n"
        "tap-image \"towel RUB.png\" 2\n"
        "expect store coins#1 5\n");
    ASSERT_FALSE(parsed.error);
    // Six lines give four commands, and the indexes below rely on that count.
    ASSERT_EQ(parsed.commands.size(), 4u);
    EXPECT_EQ(parsed.commands[0].line, 3);
    // The source text loses the trailing comment, the blanks before it and the carriage return.
    EXPECT_EQ(parsed.commands[0].source, "wait 2.5");
    EXPECT_DOUBLE_EQ(parsed.commands[0].seconds, 2.5);
    EXPECT_EQ(parsed.commands[1].line, 4);
    EXPECT_EQ(parsed.commands[2].name, "towel RUB.png") << "a quoted word keeps its blanks";
    EXPECT_EQ(parsed.commands[2].count, 2);
    EXPECT_EQ(parsed.commands[3].name, "coins#1") << "only a '#' that begins a word starts a comment";
}

TEST(ReplayScript, EveryCommandReadsItsArguments) {
    struct Case {
        const char* line;
        CommandKind kind;
        std::vector<float> coordinates;
        std::string name;
        int count;
    };
    // Fields that a command does not use are expected at zero or empty. The last number of the
    // drag is its duration, so only four coordinates are listed, and a tap-image without a number
    // gets a count of 1.
    const Case cases[] = {
        {"frames 7", CommandKind::Frames, {}, "", 7},
        {"tap 1 2", CommandKind::Tap, {1, 2}, "", 0},
        {"down 3.5 -4", CommandKind::Down, {3.5f, -4}, "", 0},
        {"move 5 6", CommandKind::Move, {5, 6}, "", 0},
        {"up 7 8", CommandKind::Up, {7, 8}, "", 0},
        {"drag 1 2 3 4 0.5", CommandKind::Drag, {1, 2, 3, 4}, "", 0},
        {"tap-image MS_Play.png", CommandKind::TapImage, {}, "MS_Play.png", 1},
        {"back", CommandKind::Back, {}, "", 0},
        {"background", CommandKind::Background, {}, "", 0},
        {"foreground", CommandKind::Foreground, {}, "", 0},
        {"video-closed", CommandKind::VideoClosed, {}, "", 0},
        {"video-completed", CommandKind::VideoCompleted, {}, "", 0},
        {"job 16", CommandKind::Job, {}, "", 16},
        {"screenshot shots/title.png", CommandKind::Screenshot, {}, "shots/title.png", 0},
        {"tree tree.json", CommandKind::Tree, {}, "tree.json", 0},
        {"store store.json", CommandKind::Store, {}, "store.json", 0},
        {"expect scene MainScreen", CommandKind::ExpectScene, {}, "MainScreen", 0},
        {"expect host openShare 2", CommandKind::ExpectHost, {}, "openShare", 2},
        {"expect image Exit_Popup.png", CommandKind::ExpectImage, {}, "Exit_Popup.png", 0},
    };
    for (const Case& c : cases) {
        const replay::Command command = only(c.line);
        EXPECT_EQ(command.kind, c.kind) << c.line;
        // Compared exactly, which works because every coordinate in the table, 3.5 included, has
        // an exact float form.
        EXPECT_EQ(command.coordinates, c.coordinates) << c.line;
        EXPECT_EQ(command.name, c.name) << c.line;
        EXPECT_EQ(command.count, c.count) << c.line;
    }
}

TEST(ReplayScript, ValuesKeepTheirTypeAndText) {
    // The word is kept as written beside the float parsed from it.
    const replay::Command banner = only("banner 0.9");
    EXPECT_EQ(banner.text, "0.9");
    EXPECT_EQ(banner.ratio, 0.9f);
    // The C library's float parser accepts these, so they reach the callback as it reads them.
    EXPECT_TRUE(std::isnan(only("banner nan").ratio));
    EXPECT_EQ(only("banner -inf").ratio, -std::numeric_limits<float>::infinity());
    // 1e-60 lies far below the smallest positive float, about 1.4e-45, so it is read as zero and
    // not refused.
    EXPECT_EQ(only("banner 1e-60").ratio, 0.0f);

    // The last value is 2^32 - 1, the largest that fits in 32 bits; the table of bad lines has the
    // next one up.
    const replay::Command random = only("random 0 7 4294967295");
    EXPECT_EQ(random.values, (std::vector<std::uint32_t>{0, 7, 4294967295u}));
    EXPECT_TRUE(only("random").values.empty()) << "no values: what was pending is dropped";

    const replay::Command setBool = only("set FirstLoad bool true");
    EXPECT_EQ(setBool.type, replay::SettingType::Bool);
    EXPECT_TRUE(setBool.boolValue);
    // The lowest int, -2^31. A parser that read the digits as an int and negated them afterwards
    // would overflow, since 2147483648 does not fit.
    const replay::Command setInt = only("set totalCoins int -2147483648");
    EXPECT_EQ(setInt.type, replay::SettingType::Int);
    EXPECT_EQ(setInt.intValue, std::numeric_limits<int>::min());
    const replay::Command setFloat = only("set girlStamina float 99.5");
    EXPECT_EQ(setFloat.type, replay::SettingType::Float);
    EXPECT_EQ(setFloat.floatValue, 99.5f);

    // The trailing zero shows that the text is kept as typed and not printed again from a parsed
    // number.
    const replay::Command expectStore = only("expect store AdScaleRatio 0.90");
    EXPECT_EQ(expectStore.name, "AdScaleRatio");
    EXPECT_EQ(expectStore.text, "0.90") << "compared by the stored type when it runs";
}

TEST(ReplayScript, ABadLineIsReportedWithItsNumberAndNothingIsKept) {
    struct Case {
        const char* line;
        const char* reasonPart;
    };
    // Each row needs only a part of the reason, so the wording around it may change. Several
    // values sit just past a limit: jobs 0 and 17 around 1 to 16, 4294967296 (2^32) for a random
    // value, 2147483648 (2^31) for an int. A tap refuses nan and a wait refuses inf, although
    // banner accepts both.
    const Case cases[] = {
        {"tapp 1 2", "unknown command \"tapp\""},
        {"tap 1", "expected: tap X Y"},
        {"tap 1 2 3", "expected: tap X Y"},
        {"tap one 2", "X must be a finite number"},
        {"tap nan 2", "X must be a finite number"},
        {"wait -1", "must not be negative"},
        {"wait inf", "finite"},
        {"wait 3600.5", "at most 3600"},
        {"drag 1 2 3 4 1e30", "at most 3600"},
        {"frames 1.5", "whole number"},
        {"frames -3", "whole number"},
        {"drag 1 2 3 4", "expected: drag X1 Y1 X2 Y2 SECONDS"},
        {"tap-image A.png 0", "K must be a whole number from 1"},
        {"job 0", "from 1 to 16"},
        {"job 17", "from 1 to 16"},
        {"banner 0.9x", "RATIO"},
        {"random 1 -2", "a random value"},
        {"random 4294967296", "a random value"},
        {"set key bool yes", "true or false"},
        {"set key int 2147483648", "an int VALUE"},
        {"set key int 1.5", "an int VALUE"},
        {"set key float many", "a float VALUE"},
        {"set key string x", "bool, int or float"},
        {"screenshot /etc/passwd", "relative path inside the output folder"},
        {"tree ../outside.json", "relative path inside the output folder"},
        {"expect", "expect scene|store|host|image"},
        {"expect colour red", "unknown expectation"},
        {"expect host openShare many", "N must be a whole number"},
        {"expect store key", "expect store KEY VALUE"},
        {"tap-image \"open", "a quote is not closed"},
    };
    for (const Case& c : cases) {
        // The bad line always comes third, after a good command and a comment, so the expected
        // number is 3. The good commands on either side of it make the check for an empty list
        // below mean something.
        const std::string script = std::string("wait 1\n# fine so far\n") + c.line + "\nwait 1\n";
        const replay::ParsedScript parsed = replay::parseScript(script);
        // Stops the test here if there is no error, because the lines below dereference it.
        ASSERT_TRUE(parsed.error) << c.line;
        EXPECT_EQ(parsed.error->line, 3) << c.line;
        EXPECT_EQ(parsed.error->source, c.line);
        EXPECT_NE(parsed.error->reason.find(c.reasonPart), std::string::npos)
            << c.line << " gave: " << parsed.error->reason;
        EXPECT_TRUE(parsed.commands.empty()) << "a script with a bad line plays nothing";
    }
}

TEST(ReplayJson, StringsAreEscapedAndBadUtf8IsReplaced) {
    EXPECT_EQ(replay::jsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(replay::jsonString(std::string("tab\there\nnul", 12) + std::string(1, '\0')),
              "\"tab\\u0009here\\u000anul\\u0000\"");
    EXPECT_EQ(replay::jsonString("caf\xC3\xA9"), "\"caf\xC3\xA9\"") << "valid UTF-8 stays";
    // C3 announces a two-byte sequence, but "(" cannot continue it, so C3 alone is replaced and
    // the bracket stays. FF never occurs in UTF-8. The replacement, EF BF BD, is U+FFFD.
    EXPECT_EQ(replay::jsonString("bad\xC3(\xFF"), "\"bad\xEF\xBF\xBD(\xEF\xBF\xBD\"");
    // These three bytes would encode U+D800, a surrogate, which UTF-8 forbids; each byte gets a
    // replacement of its own.
    EXPECT_EQ(replay::jsonString("\xED\xA0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"") << "no surrogates";
}

TEST(ReplayJson, TheStoreIsOneObjectAndFloatsReadBackExactly) {
    // Declared before the store, so it is destroyed after it and the folder outlasts the store.
    const tools_test::TemporaryFolder folder;
    engine::SettingsStore store(folder.path());
    store.setBool("on", true);
    store.setInteger("coins", -3);
    store.setFloat("ratio", 0.9f);
    store.setFloat("broken", std::numeric_limits<float>::quiet_NaN());
    store.setFloat("tiny", std::numeric_limits<float>::min());
    // The keys come out in alphabetical order, not in the order they were set. JSON has no NaN, so
    // that value becomes null. The float 0.9f is written as 0.9 and not as the longer 0.899999976,
    // since the short form already reads back as the same float.
    EXPECT_EQ(replay::storeJson(store),
              "{\n  \"broken\": null,\n  \"coins\": -3,\n  \"on\": true,\n  \"ratio\": 0.9,\n"
              "  \"tiny\": 1.1754944e-38\n}\n");
    // Confirms that the eight digits expected above are enough to give back the smallest normal
    // float exactly.
    EXPECT_EQ(std::strtof("1.1754944e-38", nullptr), std::numeric_limits<float>::min());
}

}  // namespace
