// The replay tool as a person or a script runs it: the built program, its exit status, what
// it prints and the files it writes. Also the monkey and ./play without a display.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/image.h"
#include "engine/settings_store.h"
#include "tests/tools/child_process.h"

namespace {

using tools_test::readFile;
using tools_test::TemporaryFolder;
using tools_test::writeFile;

// ---- A strict JSON reader: what any consumer of the files would use.

struct Json;
using JsonObject = std::map<std::string, Json>;
using JsonArray = std::vector<Json>;
struct Json {
    std::variant<std::nullptr_t, bool, double, std::string, JsonArray, JsonObject> value;

    // The shared null is static so that the returned reference stays valid. Lookups can be
    // chained: if "a" is absent, node["a"]["b"] finds null first and then null again.
    const Json& operator[](const std::string& key) const {
        static const Json missing{nullptr};
        const auto* object = std::get_if<JsonObject>(&value);
        if (!object) return missing;
        const auto it = object->find(key);
        return it == object->end() ? missing : it->second;
    }
    // NAN equals nothing and is not less than anything, so an absent number can't pass for 0 in a
    // comparison.
    double number() const { return std::holds_alternative<double>(value) ? std::get<double>(value) : NAN; }
    std::string text() const { return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : ""; }
    // Returns a reference into this value, or to a static empty array, so a loop over absent
    // children simply runs zero times.
    const JsonArray& array() const {
        static const JsonArray none;
        return std::holds_alternative<JsonArray>(value) ? std::get<JsonArray>(value) : none;
    }
};

// A recursive descent over the text with m_at as the one cursor. A failed parse gives nullopt
// without putting the cursor back, so each caller must pass the failure on at once and not try
// another reading.
class JsonReader {
public:
    // Only a reference is kept, so the text must outlive the reader.
    explicit JsonReader(const std::string& text) : m_text(text) {}

    // Nothing unless the whole text is one valid JSON value.
    std::optional<Json> read() {
        std::optional<Json> v = value();
        blanks();
        // Rejects anything left over: in "1 2" the value 1 is read, the cursor stops at the 2, and
        // the result is nothing.
        if (!v || m_at != m_text.size()) return std::nullopt;
        return v;
    }

private:
    void blanks() {
        while (m_at < m_text.size() && std::strchr(" \t\r\n", m_text[m_at])) ++m_at;
    }
    // Skips blanks first, which is what allows space before colons, commas and closing brackets.
    // The cursor moves past the character only when it matches.
    bool take(char c) {
        blanks();
        if (m_at < m_text.size() && m_text[m_at] == c) return ++m_at, true;
        return false;
    }
    // A text that ends early, such as "tru", compares as different and leaves the cursor where it
    // was, so the next word can be tried.
    bool word(const char* w) {
        const std::size_t n = std::strlen(w);
        if (m_text.compare(m_at, n, w) != 0) return false;
        m_at += n;
        return true;
    }
    // Returns the text with its escapes resolved and leaves the cursor behind the closing quote.
    std::optional<std::string> string() {
        if (!take('"')) return std::nullopt;
        std::string out;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"') return out;
            // Raw control characters are invalid inside a JSON string. The cast matters where char
            // is signed: bytes from 0x80 up would be negative there and be refused too.
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size()) return std::nullopt;
            const char e = m_text[m_at++];
            if (e == 'u') {
                if (m_at + 4 > m_text.size()) return std::nullopt;
                out += char(std::stoi(m_text.substr(m_at, 4), nullptr, 16));  // the tests' text is ASCII
                m_at += 4;
            } else if (std::strchr("\"\\/", e)) {
                out += e;
            } else if (e == 'n') {
                out += '\n';
            } else if (e == 't') {
                out += '\t';
            } else {
                return std::nullopt;
            }
        }
        // The text ended before a closing quote.
        return std::nullopt;
    }
    // The first character that is not blank decides the type, and whatever is no bracket, quote or
    // word is tried as a number. Objects and arrays call back into this method for their members,
    // and on success the cursor stands just behind the value.
    std::optional<Json> value() {
        blanks();
        if (m_at >= m_text.size()) return std::nullopt;
        const char c = m_text[m_at];
        if (c == '{') {
            ++m_at;
            JsonObject object;
            // The empty object is handled ahead of the loop, which demands a member each time
            // round. That also refuses a trailing comma: in {"a":1,} the key after the comma is
            // missing, so string() fails.
            if (take('}')) return Json{object};
            do {
                auto key = string();
                if (!key || !take(':')) return std::nullopt;
                auto v = value();
                if (!v) return std::nullopt;
                // A repeated key keeps its last value.
                object[*key] = *v;
            } while (take(','));
            if (!take('}')) return std::nullopt;
            return Json{object};
        }
        if (c == '[') {
            ++m_at;
            JsonArray array;
            // As with objects, only an empty array may close here. In [1,] the loop asks for
            // another value, finds the bracket, reads no digits and fails.
            if (take(']')) return Json{array};
            do {
                auto v = value();
                if (!v) return std::nullopt;
                array.push_back(*v);
            } while (take(','));
            if (!take(']')) return std::nullopt;
            return Json{array};
        }
        if (c == '"') {
            auto s = string();
            if (!s) return std::nullopt;
            return Json{*s};
        }
        if (word("true")) return Json{true};
        if (word("false")) return Json{false};
        if (word("null")) return Json{nullptr};
        // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
        const std::size_t start = m_at;
        // Moves over a run of digits and returns its length, so 0 means that a required digit is
        // missing.
        auto digits = [&] {
            const std::size_t from = m_at;
            while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
            return m_at - from;
        };
        if (m_text[m_at] == '-') ++m_at;
        const std::size_t whole = digits();
        // m_at - whole is the first digit. "0" has length 1 and passes, while "007" has length 3
        // with a leading 0 and is refused.
        if (whole == 0 || (whole > 1 && m_text[m_at - whole] == '0')) return std::nullopt;
        // The comma steps over the point before the digits are counted, so "1." fails and "1.5"
        // goes on.
        if (m_at < m_text.size() && m_text[m_at] == '.' && (++m_at, digits() == 0)) return std::nullopt;
        if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-')) ++m_at;
            if (digits() == 0) return std::nullopt;
        }
        // Only the checked span is converted: "-12.5e1" gives -125.
        return Json{std::stod(m_text.substr(start, m_at - start))};
    }

    const std::string& m_text;
    std::size_t m_at = 0;
};

// The temporary text lives until the end of the full expression, which is long enough for read().
// The result owns its strings and doesn't refer to the text.
std::optional<Json> readJson(const std::string& path) { return JsonReader(readFile(path)).read(); }

// ---- The tool.

struct Outcome {
    int status = -1;
    std::string output;
};

// GoogleTest builds a new fixture for each test, so each test starts with its own folder. Several
// plays inside one test share that folder and its out/.
class ReplayTool : public ::testing::Test {
protected:
    // Plays the script with the options; --out is the test's own folder.
    Outcome play(const std::string& script, std::vector<std::string> options = {}) {
        // Names are appended straight to path(), which relies on it ending in a slash. The extra
        // options go last, behind the script and --out.
        writeFile(m_folder.path() + "script.txt", script);
        std::vector<std::string> argv{REPLAY_TOOL, "--script", m_folder.path() + "script.txt", "--out", out()};
        argv.insert(argv.end(), options.begin(), options.end());
        const tools_test::Finished finished = tools_test::run(argv);
        return {finished.status, finished.output};
    }
    // The caller names the data folder, so that a test can put a store there first or compare runs
    // from separate folders. The seconds are passed as a decimal, 90 as "90.000000".
    Outcome monkey(double seconds, int seed, const std::string& data) {
        const tools_test::Finished finished = tools_test::run({REPLAY_TOOL, "--monkey", std::to_string(seconds),
                                                               "--seed", std::to_string(seed), "--out", out(),
                                                               "--data", data});
        return {finished.status, finished.output};
    }
    std::string out() const { return m_folder.path() + "out/"; }

    TemporaryFolder m_folder;
};

// The lines the tool itself prints (the engine's own log echo on stderr aside).
std::vector<std::string> printedLines(const std::string& output) {
    std::vector<std::string> lines;
    std::stringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) lines.push_back(line);
    return lines;
}

// Each wait leaves time for a fade, popup or bounce to finish before the next step looks at the
// screen. The figures depend on one another: the fresh store has 100 coins and no stamina, and the
// shop item costs 5 coins and gives 10 stamina, hence 95 and 10.0.
const char* const kThroughTitleHubAndShop = R"(# a first start, through the title, the hub and the stamina shop
wait 1
expect scene SplashScreen
wait 3
expect scene MainScreen
expect store totalCoins 100
expect store girlStamina 0
expect store FirstLoad true
expect store isVideoClosed false   # absent, read as the store reads it
expect host openShare 0
tap-image setting_Share.png
wait 1.5
expect host openShare 1
tap-image setting_Sound_1.png
wait 0.5
expect image setting_Sound_0.png
back
wait 0.6
expect image Exit_Popup.png
back
wait 0.6
tap-image MS_Play.png
wait 1.3
expect scene TransitionFade
wait 3.5
expect scene DressupView
tap 976 292
wait 1
expect image StaminaPanel.png
tap-image StaminaItem_3.png
wait 1
expect store totalCoins 95
expect store girlStamina 10.0
banner 0.9
wait 0.6
expect store AdScaleRatio 0.9
expect store isAdLoaded true
video-closed
video-completed
frames 1
expect store isVideoClosed true
expect store isVideoCompleted true
)";

TEST_F(ReplayTool, AScriptThroughTheTitleTheHubAndTheStaminaShopPasses) {
    const Outcome run = play(kThroughTitleHubAndShop);
    EXPECT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = printedLines(run.output);
    // Checks the shape of the output: digits, one space, then a known kind. Comparing the first
    // non-digit with the first space makes sure that nothing but the number comes before it. FAIL
    // is a valid kind here, as the exit status already covers failures.
    for (const std::string& line : lines) {
        const std::size_t space = line.find(' ');
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        bool known = false;
        for (const char* kind : {"host ", "log ", "diagnostic ", "FAIL ", "the game "}) known = known || rest.rfind(kind, 0) == 0;
        EXPECT_TRUE(known && line.find_first_not_of("0123456789") == space) << line;
    }
    // The share happens in the frame its button is pressed and released, 4 s and a bounce in.
    std::optional<long> shareFrame;
    // stol stops at the space after the frame number, so the whole line can be handed to it.
    for (const std::string& line : lines)
        if (line.find(" host openShare") != std::string::npos) shareFrame = std::stol(line);
    ASSERT_TRUE(shareFrame) << run.output;
    // At 60 frames a second the 4 s of waiting before the tap are 240 frames, and the 1.5 s after
    // it are 90, so the call must fall between frames 240 and 330.
    EXPECT_GT(*shareFrame, 240);
    EXPECT_LT(*shareFrame, 240 + 90);
    EXPECT_NE(run.output.find("imageNameToSave.png"), std::string::npos) << "the game's log line is printed";
    // The recording host's log and the audio log.
    EXPECT_NE(readFile(out() + "host.log").find(std::to_string(*shareFrame) + " openShare"), std::string::npos);
    EXPECT_NE(readFile(out() + "audio.log").find("playBackgroundMusic(\"music1.mp3\", loop=true)"), std::string::npos);
}

TEST_F(ReplayTool, AJobStartsThroughTheJobTablesSceneAfterAFade) {
    // Half a second in, the fade is still the running scene; after 0.5 + 0.7 = 1.2 s the job's own
    // scene is. The second job starts from inside the first and gets the same 1.2 s in one wait.
    const Outcome run = play("wait 4\njob 2\nwait 0.5\nexpect scene TransitionFade\nwait 0.7\nexpect scene HouseCleaning\n"
                             "job 1\nwait 1.2\nexpect scene DishWasher\n");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(ReplayTool, AQuitThroughTheConfirmationEndsTheScriptThere) {
    const std::string quit = "wait 4\nback\nwait 0.7\ntap-image Exit_Popup_Yes.png\nwait 1\n";
    const Outcome atTheEnd = play(quit);
    EXPECT_EQ(atTheEnd.status, 0) << atTheEnd.output;
    EXPECT_NE(atTheEnd.output.find(" the game ended the process through its quit confirmation"), std::string::npos);

    const Outcome before = play(quit + "expect scene MainScreen\nwait 1\n");
    EXPECT_EQ(before.status, 1) << before.output;
    EXPECT_NE(before.output.find(" FAIL line 6 (expect scene MainScreen): not run, the game had ended the process "
                                 "(nor the 1 line(s) after it)"),
              std::string::npos)
        << before.output;
}

TEST_F(ReplayTool, AWrongExpectationFailsWithItsLineNumberAndWhatItSaw) {
    struct Case {
        const char* expectation;
        const char* saw;
    };
    // Each row is a step that must fail, with the part of the message that tells what was found
    // instead. The store rows cover an int, a bool, a float and an absent key.
    const Case cases[] = {
        {"expect scene DressupView", "the running scene's layer is MainScreen"},
        {"expect store totalCoins 99", "the store holds 100 (int)"},
        {"expect store FirstLoad false", "the store holds true (bool)"},
        {"expect store girlStamina 0.5", "the store holds 0 (float)"},
        {"expect store noSuchKey true", "the key is absent"},
        {"expect host openURL 1", "the host's openURL was called 0 time(s)"},
        {"expect image Exit_Popup.png", "no visible node"},
        {"tap-image NoSuchImage.png", "0 visible node(s) with image NoSuchImage.png"},
        {"tap-image MS_Play.png 3", "2 visible node(s) with image MS_Play.png"},  // the button and its glow
    };
    for (const Case& c : cases) {
        const Outcome run = play(std::string("wait 4\n\n# line 4 is the expectation, which fails; line 5 still runs\n") +
                             c.expectation + "\nexpect scene MainScreen\n");
        EXPECT_EQ(run.status, 1) << c.expectation << "\n" << run.output;
        const std::vector<std::string> lines = printedLines(run.output);
        int fails = 0;
        for (const std::string& line : lines) {
            if (line.find(" FAIL ") == std::string::npos) continue;
            ++fails;
            // rfind from position 0 tests for a prefix. The frame is 240 because only the 4 s
            // wait, at 60 frames a second, comes before the step.
            EXPECT_EQ(line.rfind("240 FAIL line 4 (" + std::string(c.expectation) + "): ", 0), 0u) << line;
            EXPECT_NE(line.find(c.saw), std::string::npos) << line;
        }
        EXPECT_EQ(fails, 1) << c.expectation << "\n" << run.output;
    }
}

TEST_F(ReplayTool, ABadScriptExitsTwoWithTheLineAndPlaysNothing) {
    // The valid screenshot stands ahead of the faulty third line, so its absence shows that the
    // whole script is parsed before any of it is played. Status 2 marks unusable input, as opposed
    // to 1 for a failed expectation.
    const Outcome bad = play("wait 1\nscreenshot before.png\n  tap 10 # y is missing\nscreenshot after.png\n");
    EXPECT_EQ(bad.status, 2) << bad.output;
    EXPECT_NE(bad.output.find("script.txt:3: expected: tap X Y"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("tap 10 # y is missing"), std::string::npos) << "the line as written";
    EXPECT_FALSE(std::filesystem::exists(out() + "before.png")) << "nothing of the script ran";

    const tools_test::Finished unreadable = tools_test::run({REPLAY_TOOL, "--script", m_folder.path() + "none.txt"});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_NE(unreadable.output.find("cannot read the script"), std::string::npos);

    // In turn: a size without a height, a size with zero width, an unknown option, and an option
    // whose value is missing. The script itself is valid, so only the options can cause the
    // status.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--size", "1024"}, {"--size", "0x768"}, {"--frobnicate", "1"}, {"--out"}})
        EXPECT_EQ(play("wait 1\n", options).status, 2) << options[0];
}

// Reads a decoded picture's pixel as straight colour.
struct Rgb {
    int r, g, b;
};
// Pixels are stored row by row with colour multiplied by alpha, which is undone here; alpha is
// then dropped. The caller must keep x and y inside the picture.
Rgb pixelAt(const engine::DecodedImage& image, int x, int y) {
    std::uint8_t r, g, b, a;
    engine::unpremultipliedPixel(image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)], r, g, b, a);
    return {r, g, b};
}
// Allows each channel a difference of 3 out of 255: 100 matches 103 but not 104.
bool near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; }

// Finds the first node with the image in a tree, in drawing order.
const Json* findImage(const Json& node, const std::string& image) {
    // Depth first, with a node tested before its children. The pointer leads into the given tree,
    // which must stay alive while it is used.
    if (node["image"].text() == image) return &node;
    for (const Json& child : node["children"].array())
        if (const Json* found = findImage(child, image)) return found;
    return nullptr;
}

TEST_F(ReplayTool, ScreenshotsArePicturesOfTheScreenInTheWindowsSize) {
    struct Case {
        const char* size;
        int width, height;
    };
    for (const Case c : {Case{"1024x768", 1024, 768}, Case{"768x1024", 768, 1024}}) {
        // No wait stands between the screenshot and the tree, so the button's box and the picture
        // describe the same moment.
        const Outcome run = play("wait 4\nscreenshot shots/title.png\ntree title.json\n", {"--size", c.size});
        ASSERT_EQ(run.status, 0) << run.output;
        const auto bytes = readFile(out() + "shots/title.png");
        const auto shot = engine::decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        ASSERT_TRUE(shot) << "a real PNG";
        EXPECT_EQ(shot->width, c.width);
        EXPECT_EQ(shot->height, c.height);

        // Where the tree says the Play button is, the picture shows the Play button's own colour
        // (the placeholder's tint, from the middle of its image).
        const auto tree = readJson(out() + "title.json");
        ASSERT_TRUE(tree);
        const Json* playButton = findImage(*tree, "MS_Play.png");
        ASSERT_NE(playButton, nullptr);
        const Json& box = (*playButton)["worldBox"];
        const double midX = box["x"].number() + box["width"].number() / 2;
        const double midY = box["y"].number() + box["height"].number() / 2;
        // Design space is stretched over the window; the picture's rows run top down.
        const int px = int(midX * c.width / (c.width > c.height ? 1024.0 : 768.0));
        // Flips the y axis, which runs upwards in the tree. In a 1024x768 window the scale is 1,
        // so a middle at y = 200 lands in row 768 - 1 - 200 = 567.
        const int py = c.height - 1 - int(midY * c.height / (c.width > c.height ? 768.0 : 1024.0));
        const auto buttonBytes = readFile(std::string(PLACEHOLDER_DIR) + "/MS_Play.png");
        const auto button =
            engine::decodeImage(reinterpret_cast<const unsigned char*>(buttonBytes.data()), buttonBytes.size());
        ASSERT_TRUE(button);
        // Both samples come from the middle of the button, so they show the same spot of the
        // image.
        const Rgb expected = pixelAt(*button, button->width / 2, button->height / 2);
        const Rgb shown = pixelAt(*shot, px, py);
        EXPECT_TRUE(near(shown, expected)) << c.size << ": at " << px << "," << py << " the picture shows " << shown.r
                                           << "," << shown.g << "," << shown.b << ", the button is " << expected.r
                                           << "," << expected.g << "," << expected.b;
    }
}

TEST_F(ReplayTool, TheTreeAndTheStoreAreJsonOfTheRunningScene) {
    // The 0.1 s wait is short on purpose: the tapped button must still be in its bounce when the
    // tree is written. The two values are set just before the dump, without a wait in which the
    // game could change them.
    const Outcome run = play("wait 4\ntap-image setting_Sound_1.png\nwait 0.1\nset totalCoins int 42\n"
                         "set girlStamina float 0.1\ntree tree.json\nstore store.json\n");
    ASSERT_EQ(run.status, 0) << run.output;

    const auto store = readJson(out() + "store.json");
    ASSERT_TRUE(store) << readFile(out() + "store.json");
    EXPECT_EQ((*store)["totalCoins"].number(), 42.0);
    // The file's number is read as a double, and the nearest double to 0.1 differs from 0.1f, so
    // it is narrowed before comparing.
    EXPECT_EQ(float((*store)["girlStamina"].number()), 0.1f) << "reads back as the stored float";
    EXPECT_EQ(std::get<bool>((*store)["FirstLoad"].value), true);
    // An absent key would read as NAN and fail, so this also shows that the untouched level is
    // written out.
    EXPECT_EQ((*store)["userLevelat17"].number(), 0.0);

    const auto tree = readJson(out() + "tree.json");
    ASSERT_TRUE(tree) << "valid JSON";
    EXPECT_EQ((*tree)["class"].text(), "Scene");
    ASSERT_FALSE((*tree)["children"].array().empty());
    // The assertion above has to come first, since indexing an empty array is undefined.
    const Json& layer = (*tree)["children"].array()[0];
    EXPECT_EQ(layer["class"].text(), "MainScreen");
    EXPECT_EQ(float(layer["scaleX"].number()), 0.8f) << "the title's wide-screen squeeze";
    const Json* sound = findImage(*tree, "setting_Sound_0.png");
    ASSERT_NE(sound, nullptr) << "the tap switched the sound off";
    EXPECT_EQ((*sound)["runningActions"].number(), 1.0) << "its bounce still runs";
    EXPECT_LT((*sound)["scaleX"].number(), 1.0);
    // Only the presence and type of these fields are checked, not their values.
    for (const char* field : {"tag", "zOrder", "rotation", "opacity", "scaleY"})
        EXPECT_TRUE(std::holds_alternative<double>((*sound)[field].value)) << field;
    EXPECT_EQ((*sound)["color"].array().size(), 3u);
    EXPECT_EQ((*sound)["position"].array().size(), 2u);
    EXPECT_EQ(std::get<bool>((*sound)["visible"].value), true);
}

TEST_F(ReplayTool, TheMonkeyRepeatsForASeedRelaunchesAfterAQuitAndKeepsTheProgressValid) {
    // Each run needs its own empty folder; a shared one would let a later run start from the
    // progress stored by an earlier one.
    const TemporaryFolder first, second, third;
    // The seed is not arbitrary: within these 90 s it has to lead the monkey through a quit, or
    // the relaunch line expected below never appears. A change to the game's flow can call for
    // another seed.
    const Outcome a = monkey(90, 27, first.path());
    const Outcome b = monkey(90, 27, second.path());
    ASSERT_EQ(a.status, 0) << a.output;
    EXPECT_NE(a.output.find("the stored progress stayed valid"), std::string::npos);
    EXPECT_NE(a.output.find("relaunch 1 on the same store"), std::string::npos) << a.output;
    // The data folders differ, and only the screenshot's path names them.
    auto normalised = [](std::string text, const std::string& folder) {
        // Replaces every mention of the folder. The loop ends because the replacement doesn't
        // contain the folder's path.
        for (std::size_t at; (at = text.find(folder)) != std::string::npos;) text.replace(at, folder.size(), "DATA/");
        return printedLines(text);
    };
    EXPECT_EQ(normalised(a.output, first.path()), normalised(b.output, second.path())) << "the same seed plays the same";
    const Outcome c = monkey(90, 3, third.path());
    // Without this, a monkey that ignored its seed would pass the comparison above.
    EXPECT_NE(normalised(a.output, first.path()), normalised(c.output, third.path()));
}

TEST_F(ReplayTool, TheMonkeyStopsAtABrokenInvariantOfTheStoredProgress) {
    struct Case {
        const char* key;
        engine::SettingsValue value;
        const char* printed;
    };
    // Each value lies just outside its allowed range, and its C++ type chooses the setter used
    // below: int or float.
    const Case cases[] = {
        {"totalCoins", -1, "\"totalCoins\" is -1 (must be 0 or more)"},
        {"girlStamina", 100.5f, "\"girlStamina\" is 100.5 (must be within 0..100)"},
        {"userLevelat17", 6, "\"userLevelat17\" is 6 (must be within 0..5)"},
        {"unLockedLevelNo", 18, "\"unLockedLevelNo\" is 18 (must be within 1..17)"},
    };
    for (const Case& c : cases) {
        const TemporaryFolder data;
        {
            // A store from a damaged run before: launch keeps it, since it is not a first start.
            engine::SettingsStore store(data.path());
            store.setBool("FirstLoad", true);
            store.setInteger("totalCoins", 100);
            store.setInteger("unLockedLevelNo", 1);
            // The broken value is written after the valid defaults, so for totalCoins and
            // unLockedLevelNo it replaces the one set just above.
            if (const int* i = std::get_if<int>(&c.value)) store.setInteger(c.key, *i);
            else store.setFloat(c.key, std::get<float>(c.value));
            // The values must be on disk before the tool starts, and the block's end destroys this
            // store before the monkey opens the same folder.
            ASSERT_TRUE(store.flush());
        }
        const Outcome run = monkey(5, 1, data.path());
        EXPECT_EQ(run.status, 1) << c.key;
        EXPECT_NE(run.output.find(c.printed), std::string::npos) << run.output;
    }
}

TEST(Play, WithoutADisplayPlaysTheTourAndWritesItsScreenshots) {
    const TemporaryFolder out;
    // Runs the play script from the source tree with no DISPLAY and with BUILD_DIR naming this
    // build's folder.
    const tools_test::Finished run =
        tools_test::run({std::string(SOURCE_DIR) + "/play", "--out", out.path()},
                        {{"DISPLAY", std::nullopt}, {"BUILD_DIR", std::string(BINARY_DIR)}}, 600.0);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("screenshots are in " + out.path()), std::string::npos) << run.output;
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
        // Other files may lie beside the screenshots; only the PNGs are decoded and counted.
        if (entry.path().extension() != ".png") continue;
        const std::string bytes = readFile(entry.path().string());
        EXPECT_TRUE(engine::decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()))
            << entry.path();
        ++pictures;
    }
    // A lower bound, so the tour can gain screenshots without a change here.
    EXPECT_GE(pictures, 5);
}

}  // namespace
