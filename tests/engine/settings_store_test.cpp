// The settings store as the game and a crashing or tampered device would use it: values that
// survive a restart exactly, files that are cut short or overwritten with junk, and a process
// that dies in the middle of a flush.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/settings_store.h"
#include "tests/support/game_fixture.h"

using engine::SettingsStore;
using engine::SettingsValue;
using engine::SettingsWrite;

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, SettingsValue, std::less<>>;

// Runs each settings test against one writable folder, where a main file and its backup stand side
// by side. Values go out through storeAndFlush(), which builds a store, sets them and flushes, and
// come back through freshLoad(), which builds another store, so the two share nothing but the
// files. Tests damage those files between the two steps with writeBytes(), then check the loaded
// values, the diagnostic count and the files that were set aside. A load may rename files, so
// bytes needed for a later comparison have to be read before it.
class SettingsStoreTest : public engine_test::GameFixture {
protected:
    // The folder and the name are joined with no separator, so writableFolder() has to end with
    // one.
    std::string mainPath() const { return writableFolder() + SettingsStore::kFileName; }
    std::string backupPath() const { return mainPath() + SettingsStore::kBackupSuffix; }

    // A file that cannot be opened reads as an empty string, so callers that care whether it
    // exists check that separately.
    static std::string readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before a store is opened on it.
    static void writeBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Writes the values through a store of its own and flushes them.
    void storeAndFlush(const Values& values) {
        // The constructor loads what the folder already holds, so the values are added to those on
        // disk; keys missing from the argument stay in the file.
        SettingsStore store(writableFolder());
        for (const auto& [key, value] : values) {
            // The set call decides the type stored, so the value goes to the setter of the type it
            // holds; get_if gives null for the other types.
            if (const bool* b = std::get_if<bool>(&value)) store.setBool(key, *b);
            if (const int* i = std::get_if<int>(&value)) store.setInteger(key, *i);
            if (const float* f = std::get_if<float>(&value)) store.setFloat(key, *f);
        }
        // ASSERT_TRUE needs a function returning void and leaves this helper alone; the calling
        // test records the failure and runs on.
        ASSERT_TRUE(store.flush());
    }

    // What a fresh start of the app finds in the folder.
    Values freshLoad() const { return SettingsStore(writableFolder()).values(); }

    // Bad files set aside in the folder: name -> bytes.
    std::map<std::string, std::string> setAsideFiles() const {
        // Keyed by file name, so two files set aside count as two even when their bytes are equal.
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(writableFolder())) {
            const std::string name = entry.path().filename().string();
            // The suffix may stand anywhere in the name, so a name that goes on after it is found
            // too. Entries that are not regular files get a fixed text, since reading a FIFO here
            // could block.
            if (name.find(SettingsStore::kSetAsideSuffix) != std::string::npos)
                found[name] = entry.is_regular_file() ? readBytes(entry.path().string()) : "<not a file>";
        }
        return found;
    }
    // The listing is complete before the first removal, so the folder does not change under the
    // directory iterator. remove_all also takes a directory that was set aside.
    void removeSetAsideFiles() const {
        for (const auto& [name, bytes] : setAsideFiles()) fs::remove_all(writableFolder() + name);
    }
};

// Compares floats by representation: 0.0f == -0.0f holds, but their bits are 0x00000000 and
// 0x80000000, so a lost sign shows.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// kOld and kNew differ in two values and one key, so the loaded values tell which file was read.
// kNew has every key of kOld, because a flush over kOld keeps old keys: one missing from kNew
// would survive and break the comparisons with kNew.
const Values kOld = {{"FirstLoad", true}, {"totalCoins", 100}, {"girlStamina", 0.0f}};
const Values kNew = {{"FirstLoad", true}, {"totalCoins", 70}, {"girlStamina", 20.0f}, {"userLevelat1", 1}};

TEST_F(SettingsStoreTest, AbsentKeysReadFalseZeroAndZero) {
    engine::SettingsStore& store = settings();
    EXPECT_FALSE(store.getBool("FirstLoad"));
    EXPECT_EQ(store.getInteger("totalCoins"), 0);
    // Compared as bits, so a negative zero would not pass as the default.
    EXPECT_EQ(bits(store.getFloat("girlStamina")), bits(0.0f));
    EXPECT_EQ(diagnostics(), 0u) << "an empty folder is a first start, not a fault";

    // A key holds one typed value; read as another type it reads as absent.
    store.setInteger("totalCoins", 100);
    EXPECT_FALSE(store.getBool("totalCoins"));
    EXPECT_EQ(store.getFloat("totalCoins"), 0.0f);
    store.setFloat("totalCoins", 2.5f);
    EXPECT_EQ(store.getInteger("totalCoins"), 0) << "the later set with another type replaces the value";
    EXPECT_EQ(store.getFloat("totalCoins"), 2.5f);
}

TEST_F(SettingsStoreTest, EveryTypeRoundTripsThroughAFlushAndAFreshLoad) {
    // Values that a text form easily loses: both zeros, fractions with no exact binary form, the
    // smallest normal and subnormal numbers, the largest of each sign and the infinities.
    const float floats[] = {0.0f,
                            -0.0f,
                            1.0f,
                            0.9f,
                            0.1f,
                            1.17549435e-38f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            100.0f / 3.0f};
    // The lowest int has a magnitude one greater than the highest, so a parser that reads the
    // digits first and negates afterwards would overflow on it.
    const int ints[] = {0, 1, -1, 17, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};

    // Through the runtime's own store, which follows the writable folder.
    engine::SettingsStore& store = settings();
    for (std::size_t i = 0; i < std::size(floats); ++i) store.setFloat("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < std::size(ints); ++i) store.setInteger("i" + std::to_string(i), ints[i]);
    store.setBool("yes", true);
    store.setBool("no", false);
    store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store.flush());

    // A second store on the same folder, so the values below can only have come from the file.
    const SettingsStore reloaded(writableFolder());
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(bits(reloaded.getFloat("f" + std::to_string(i))), bits(floats[i])) << "float " << floats[i];
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(reloaded.getInteger("i" + std::to_string(i)), ints[i]);
    EXPECT_TRUE(reloaded.getBool("yes"));
    EXPECT_FALSE(reloaded.getBool("no"));
    EXPECT_EQ(reloaded.values().count("no"), 1u) << "a stored false is kept, not dropped";
    // Only being a NaN is required; its bits may change on the way, which is why it stands apart
    // from the array compared by bits.
    EXPECT_TRUE(std::isnan(reloaded.getFloat("nan")));
    EXPECT_EQ(diagnostics(), 0u);
}

TEST_F(SettingsStoreTest, AnyKeyTextRoundTrips) {
    // Markup characters have to be escaped, and so do line breaks and tabs: an XML parser may turn
    // them into spaces inside an attribute when they are written raw.
    const std::string keys[] = {
        "userLevelat17",       "a<b>c",      "fish & chips", "&amp; stays literal", "say \"hi\" and 'bye'",
        "line\nbreak",         "\r\n\t",     "  spaced  ",   "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
        "\x7F and \xC2\x85",    "\xF0\x9F\x98\x80 \xEF\xBF\xBD \xF4\x8F\xBF\xBF", "&#0; as text", "]]> <!-- --> <?pi?>", "",
    };
    Values values;
    // Each key gets its own index as the value, so two keys merged or swapped on the way make the
    // maps differ.
    for (std::size_t i = 0; i < std::size(keys); ++i) values[keys[i]] = int(i);
    storeAndFlush(values);
    EXPECT_EQ(freshLoad(), values);
    EXPECT_EQ(diagnostics(), 0u);
}

TEST_F(SettingsStoreTest, AKeyWithANulCharacterIsRefused) {
    // The length is given because a string built from the literal alone would end at the NUL and
    // be just "a".
    const std::string key("a\0b", 3);
    settings().setInteger(key, 5);
    EXPECT_EQ(settings().getInteger(key), 0);
    EXPECT_EQ(settings().getInteger("a"), 0) << "the key must not be cut short into another key";
    EXPECT_EQ(diagnostics(), 1u);
}

// Keys that XML 1.0 cannot hold would be written in a form that XML parsers reject: each is
// refused with one diagnostic, and a value stored under it before (by an older build's file)
// stays as it was.
TEST_F(SettingsStoreTest, KeysThatXmlCannotHoldAreRefusedAndTheStoredValueKept) {
    // Only two of these keys, "\x01start" and "bell\x07", have a value in the file below; the
    // others read 0 before and after the refused set. The first key needs its length spelled out
    // to keep the NUL.
    const std::string keys[] = {
        std::string("nul\0", 4), "\x01start", "bell\x07", "vt\x0B", "unit\x1F",
        "\xFF\xFE bytes",         "lone \x80", "overlong \xC0\xAF", "surrogate \xED\xA0\x80", "cut \xE6\x97",
        "past Unicode \xF4\x90\x80\x80", "noncharacter \xEF\xBF\xBE", "noncharacter \xEF\xBF\xBF",
    };
    // An older build wrote the control-character keys as character references.
    writeBytes(mainPath(), R"(<settings><int key="&#1;start" value="5"/><int key="bell&#7;" value="6"/></settings>)");
    // Built after the file is written, since it is the constructor that loads.
    SettingsStore store(writableFolder());
    ASSERT_EQ(store.getInteger("\x01start"), 5);
    ASSERT_EQ(diagnostics(), 0u);
    for (const std::string& key : keys) {
        SCOPED_TRACE(testing::PrintToString(key));
        // 5 or 6 for the two keys in the file and 0 for the rest, so a refused set must neither
        // store 99 nor erase what was there.
        const int before = store.getInteger(key);
        const std::size_t diagnosticsBefore = diagnostics();
        store.setInteger(key, 99);
        EXPECT_EQ(store.getInteger(key), before);
        EXPECT_EQ(diagnostics(), diagnosticsBefore + 1);
    }
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(freshLoad(), (Values{{"\x01start", 5}, {"bell\x07", 6}})) << "what was loaded is written back";
}

// A key that holds NUL through a character reference used to be cut short at it ("a&#0;b" read
// as "a"), and two such keys made the whole file be refused. Such entries are skipped now.
TEST_F(SettingsStoreTest, EntriesWhoseKeyHoldsNulAreSkippedAndTheRestKept) {
    // NUL is written in three ways, &#0;, &#x0; and &#00;, and each entry must be skipped. &#83;
    // is the letter S, so an ordinary reference in the same file still gives "girlStamina".
    writeBytes(mainPath(), R"(<settings><int key="a&#0;b" value="1"/><int key="a&#x0;c" value="2"/>)"
                           R"(<int key="totalCoins" value="70"/><bool key="x&#00;" value="true"/>)"
                           R"(<float key="girl&#83;tamina" value="20"/></settings>)");
    EXPECT_EQ(freshLoad(), (Values{{"totalCoins", 70}, {"girlStamina", 20.0f}}));
    EXPECT_EQ(diagnostics(), 1u) << "one diagnostic for the file";
    EXPECT_TRUE(setAsideFiles().empty()) << "the file itself is good";
}

// Entity and character references read as they always did; only a reference past Unicode,
// which earlier builds turned into bytes that are not UTF-8, now stays as written.
TEST_F(SettingsStoreTest, ReferencesInFilesOfEarlierBuildsReadAsTheyAlwaysDid) {
    // &#x41; and &#66; are 65 and 66, so the first key is "AB"; &#53; is the digit 5. References
    // that are unknown or malformed stay in the key as text. A NUL inside a value ends it:
    // "4&#0;5" reads as 4, whereas a NUL in a key drops the entry.
    writeBytes(mainPath(), R"(<settings><int key="&#x41;&#66;" value="1"/><int key="&amp;&lt;&gt;&quot;&apos;" value="2"/>)"
                           R"(<int key="&unknown; &#; &#xZ; &#99999999;" value="3"/><int key="nul in value" value="4&#0;5"/>)"
                           R"(<int key="caf&#233;" value="&#53;"/></settings>)");
    EXPECT_EQ(freshLoad(), (Values{{"AB", 1}, {"&<>\"'", 2}, {"&unknown; &#; &#xZ; &#99999999;", 3}, {"nul in value", 4},
                                   {"caf\xC3\xA9", 5}}));
    EXPECT_EQ(diagnostics(), 0u);
}

TEST_F(SettingsStoreTest, WriteLogHoldsEverySetAndFlushInOrder) {
    engine::SettingsStore& store = settings();
    store.setFloat("AdScaleRatio", 1.0f);
    store.flush();
    store.setBool("isAdLoaded", false);
    store.flush();
    store.setInteger("totalCoins", 100);
    store.setInteger("totalCoins", 100);  // the same value again is still a write
    store.flush();
    store.flush();
    // Four sets and four flushes. The last flush follows another with nothing set in between and
    // is still logged.
    const std::vector<SettingsWrite> expected = {
        SettingsWrite::set("AdScaleRatio", 1.0f), SettingsWrite::flush(),
        SettingsWrite::set("isAdLoaded", false),  SettingsWrite::flush(),
        SettingsWrite::set("totalCoins", 100),    SettingsWrite::set("totalCoins", 100),
        SettingsWrite::flush(),                   SettingsWrite::flush(),
    };
    EXPECT_EQ(settingsLog(), expected);
    EXPECT_EQ(describe(settingsLog()[0]), "set AdScaleRatio = 1 (float)");
    EXPECT_EQ(describe(settingsLog()[2]), "set isAdLoaded = false (bool)");
}

TEST_F(SettingsStoreTest, UnflushedWritesDoNotReachTheFile) {
    settings().setInteger("totalCoins", 100);
    settings().flush();
    settings().setInteger("totalCoins", 40);
    // A store of its own reads the file and finds 100, while the runtime's store already holds 40
    // in memory.
    EXPECT_EQ(SettingsStore(writableFolder()).getInteger("totalCoins"), 100);
}

TEST_F(SettingsStoreTest, EachFlushKeepsThePreviousFileAsTheBackup) {
    storeAndFlush(kOld);
    // Read before the second flush, which puts another file at this path.
    const std::string oldBytes = readBytes(mainPath());
    storeAndFlush(kNew);
    EXPECT_EQ(freshLoad(), kNew);
    EXPECT_EQ(readBytes(backupPath()), oldBytes);
}

TEST_F(SettingsStoreTest, AFileCutShortAtAnyByteLoadsTheBackupAndIsKeptAside) {
    // Two flushes leave kNew in the main file and kOld in the backup, so reading kOld below shows
    // that the backup was used.
    storeAndFlush(kOld);
    storeAndFlush(kNew);
    const std::string whole = readBytes(mainPath());
    const std::string backup = readBytes(backupPath());
    // Guards against a file so short that the loop below would try next to nothing.
    ASSERT_GT(whole.size(), 50u);

    // Failing lengths are gathered and reported once per kind, which reads better than a failure
    // for each length.
    std::vector<std::size_t> wrongValues, wrongDiagnostics, notKept;
    // Runs from the empty file up to one byte short of the whole; the full length is left out
    // because that file is good.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::string cut = whole.substr(0, length);
        writeBytes(mainPath(), cut);
        // The backup is written afresh as well, so every length starts from the same pair of
        // files.
        writeBytes(backupPath(), backup);
        const std::size_t before = diagnostics();
        if (freshLoad() != kOld) wrongValues.push_back(length);
        if (diagnostics() != before + 1) wrongDiagnostics.push_back(length);
        const auto aside = setAsideFiles();
        // The cut file must have been moved, not copied: exactly one file aside with the same
        // bytes, and nothing left at the main name.
        if (aside.size() != 1 || aside.begin()->second != cut || fs::exists(mainPath())) notKept.push_back(length);
        // Left in place, this round's file would make the next round count two and fail.
        removeSetAsideFiles();
    }
    EXPECT_TRUE(wrongValues.empty()) << "lengths that did not load the backup: " << testing::PrintToString(wrongValues);
    EXPECT_TRUE(wrongDiagnostics.empty()) << "lengths without exactly one diagnostic: "
                                          << testing::PrintToString(wrongDiagnostics);
    EXPECT_TRUE(notKept.empty()) << "lengths whose cut file was not kept aside: " << testing::PrintToString(notKept);
}

struct BadFile {
    const char* what;
    std::string bytes;
};

// A fixed seed gives the same bytes on every run. Unsigned arithmetic wraps at 32 bits, and the
// top byte is taken because the low bits of such a generator repeat after short periods. The first
// step gives x = 87628868, whose top byte is 5.
std::string garbage() {
    std::string bytes;
    std::uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes.push_back(char(x >> 24));
    }
    return bytes;
}

// One bad entry condemns the whole file: "stray text" holds a valid entry, and that is not loaded
// either. This differs from a key holding NUL, where only the entry is skipped. The float case has
// a decimal comma.
const BadFile kBadFiles[] = {
    {"garbage", garbage()},
    {"empty", ""},
    {"plain text", "totalCoins=100\n"},
    {"another root", R"(<?xml version="1.0"?><plist><int key="totalCoins" value="5"/></plist>)"},
    {"two roots", R"(<settings><int key="a" value="1"/></settings><settings/>)"},
    {"an int that does not parse", R"(<settings><int key="totalCoins" value="1x"/></settings>)"},
    {"an int out of range", R"(<settings><int key="totalCoins" value="99999999999"/></settings>)"},
    {"a float that does not parse", R"(<settings><float key="girlStamina" value="2,5"/></settings>)"},
    {"a bool that does not parse", R"(<settings><bool key="FirstLoad" value="yes"/></settings>)"},
    {"an unknown type", R"(<settings><string key="name" value="x"/></settings>)"},
    {"an entry without a key", R"(<settings><int value="1"/></settings>)"},
    {"an entry without a value", R"(<settings><int key="a"/></settings>)"},
    {"a key twice", R"(<settings><int key="a" value="1"/><int key="a" value="2"/></settings>)"},
    {"stray text", R"(<settings>hello<int key="a" value="1"/></settings>)"},
};

TEST_F(SettingsStoreTest, ABadFileLoadsTheBackupOrAnEmptyStoreWhenTheBackupIsBadToo) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.what);
        for (const bool backupGood : {true, false}) {
            SCOPED_TRACE(backupGood ? "good backup" : "bad backup");
            storeAndFlush(kOld);
            storeAndFlush(kNew);
            writeBytes(mainPath(), bad.bytes);
            // With the same bytes in both files neither can be loaded, and the store must start
            // empty.
            if (!backupGood) writeBytes(backupPath(), bad.bytes);
            const std::size_t before = diagnostics();

            EXPECT_EQ(freshLoad(), backupGood ? kOld : Values{});
            // One diagnostic for the load, even when both files are refused and two are set aside.
            EXPECT_EQ(diagnostics(), before + 1);
            const auto aside = setAsideFiles();
            EXPECT_EQ(aside.size(), backupGood ? 1u : 2u);
            for (const auto& [name, bytes] : aside) EXPECT_EQ(bytes, bad.bytes) << name;
            // Clears the folder for the next round; a backup left here would be loaded by the
            // store that storeAndFlush() opens.
            removeSetAsideFiles();
            fs::remove(mainPath());
            fs::remove(backupPath());
        }
    }
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsSetAsideAndTheBackupLoaded) {
    storeAndFlush(kOld);
    storeAndFlush(kNew);
    // The file has to go first, since create_directory does not replace one.
    fs::remove(mainPath());
    fs::create_directory(mainPath());  // reading it fails
    EXPECT_EQ(freshLoad(), kOld);
    EXPECT_EQ(diagnostics(), 1u);
    EXPECT_EQ(setAsideFiles().size(), 1u);
}

TEST_F(SettingsStoreTest, SetAsideFilesNeverOverwriteEachOther) {
    // There is no backup in this test, so each load ends empty and sets one more file aside from
    // the same name.
    for (int i = 0; i < 3; ++i) {
        writeBytes(mainPath(), "broken " + std::to_string(i));
        EXPECT_EQ(freshLoad(), Values{});
    }
    // Only the contents are compared, sorted, because the map is ordered by file name and that
    // need not be the order in which the files were set aside.
    std::vector<std::string> kept;
    for (const auto& [name, bytes] : setAsideFiles()) kept.push_back(bytes);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"broken 0", "broken 1", "broken 2"}));
}

TEST_F(SettingsStoreTest, AFailedFlushLeavesTheFileAsItWasAndKeepsTheValues) {
    storeAndFlush(kOld);
    const std::string oldBytes = readBytes(mainPath());
    SettingsStore store(writableFolder());
    store.setInteger("totalCoins", 5);
    fs::create_directory(mainPath() + SettingsStore::kTemporarySuffix);  // the temporary file cannot be made
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(diagnostics(), 1u);
    EXPECT_EQ(readBytes(mainPath()), oldBytes);
    EXPECT_EQ(store.getInteger("totalCoins"), 5);
    // The directory is empty, so a plain remove clears the way for the second flush.
    fs::remove(mainPath() + SettingsStore::kTemporarySuffix);
    EXPECT_TRUE(store.flush()) << "the next flush writes what the failed one could not";
    EXPECT_EQ(SettingsStore(writableFolder()).getInteger("totalCoins"), 5);
}

// A child process flushes the new values and is killed at the stage; the parent then starts
// the app again and must find the old values whole.
TEST_F(SettingsStoreTest, AProcessKilledDuringAFlushLeavesTheOldContents) {
    // Differs from the 1 with which the child ends if the flush returns, so the parent can tell
    // that the stage was reached.
    constexpr int kKilled = 42;
    for (const char* stage : {"temporary-synced", "old-file-kept"}) {
        SCOPED_TRACE(stage);
        // The second stage needs a folder without the leftovers of the first.
        fs::remove_all(writableFolder());
        fs::create_directory(writableFolder());
        storeAndFlush(kOld);
        const std::string oldBytes = readBytes(mainPath());

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set after the fork, so the hook exists in the child alone and the parent's own
            // flushes run through.
            SettingsStore::crashHook = [stage](const char* at) {
                // _exit ends the process at once, with no destructors or exit handlers that could
                // tidy the folder. The string_view compares the text, not the pointers.
                if (std::string_view(at) == stage) _exit(kKilled);
            };
            SettingsStore store(writableFolder());
            store.setInteger("totalCoins", 70);
            store.setFloat("girlStamina", 20.0f);
            store.flush();
            _exit(1);  // the stage was never reached
        }
        int status = 0;
        // Waits for the child to end, so the folder no longer changes while the parent reads it.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), kKilled);

        const std::size_t before = diagnostics();
        EXPECT_EQ(freshLoad(), kOld);
        // Both outcomes are valid, depending on the stage: with the main file in place the load is
        // silent, and with only the backup there it costs one diagnostic.
        if (fs::exists(mainPath())) {
            EXPECT_EQ(readBytes(mainPath()), oldBytes) << "the old file is whole";
            EXPECT_EQ(diagnostics(), before);
        } else {
            EXPECT_EQ(readBytes(backupPath()), oldBytes) << "between the renames the old file is the backup";
            EXPECT_EQ(diagnostics(), before + 1);
        }

        // The app goes on: its next flush replaces the leftovers.
        storeAndFlush(kNew);
        EXPECT_EQ(freshLoad(), kNew);
    }
}

// ---- Store files that are not plain files, or far too large.

// A valid store file of at least `size` bytes (exactly `size` when padded is true).
std::string validStoreOfSize(std::size_t size, bool padded) {
    std::string body = R"(<settings><int key="totalCoins" value="70"/>)";
    const std::string end = "</settings>";
    // The padding goes between the last entry and the end tag, where spaces do no harm. The fixed
    // parts take 44 and 11 bytes, so a size of 100 gets 45 spaces; a size below 55 would wrap the
    // unsigned subtraction.
    if (padded) return body + std::string(size - body.size() - end.size(), ' ') + end;
    // Stops at the first entry that reaches the size, so the result may pass it by less than one
    // entry. The keys are numbered because a key given twice would make the file invalid.
    for (int i = 0; body.size() + end.size() < size; ++i) body += R"(<int key="k)" + std::to_string(i) + R"(" value="1"/>)";
    return body + end;
}

struct SpecialCase {
    const char* name;
    bool atBackup;  // the special file stands at the backup's name (and no main file)
    // Puts the special file at the path.
    std::function<void(const std::string& path)> make;
};

// Each SpecialCase runs as a test of its own, with the helpers of the plain fixture.
class SettingsStoreSpecialFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<SpecialCase> {};

// Loads in a child process bounded in time, so that a store that blocks fails the test instead
// of hanging the suite. The child loads, checks and flushes as the game's start does; the parent
// then looks at the folder.
TEST_P(SettingsStoreSpecialFileTest, IsSetAsideWithOneDiagnosticWithoutBlockingAndTheBackupKept) {
    const SpecialCase& c = GetParam();
    storeAndFlush(kOld);
    storeAndFlush(kNew);
    const std::string backupBytes = readBytes(backupPath());
    // With the special file as the backup, the main file is removed too, so the load has to turn
    // to the backup and finds no values at all.
    if (c.atBackup) {
        fs::remove(mainPath());
        fs::remove(backupPath());
    } else {
        fs::remove(mainPath());
    }
    c.make(c.atBackup ? backupPath() : mainPath());
    const Values expected = c.atBackup ? Values{} : kOld;

    // Failures recorded by assertions in the child would stay in its copy of memory, so the exit
    // code tells the parent which check failed.
    enum Exit { kGood = 0, kWrongValues = 2, kWrongDiagnostics = 3, kFlushFailed = 4, kReloadDiffers = 5 };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The fork copied the count so far, so the check is on the difference.
        const std::size_t before = diagnostics();
        SettingsStore store(writableFolder());
        if (store.values() != expected) _exit(kWrongValues);
        if (diagnostics() != before + 1) _exit(kWrongDiagnostics);
        store.setInteger("launches", 1);
        if (!store.flush()) _exit(kFlushFailed);
        Values after = expected;
        after["launches"] = 1;
        _exit(SettingsStore(writableFolder()).values() == after ? kGood : kReloadDiffers);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pid_t done = 0;
    // waitpid gives 0 while the child runs, its pid once it has ended and -1 on an error; only 0
    // keeps the loop going.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        usleep(10000);
    if (done == 0) {
        kill(child, SIGKILL);
        // Collects the killed child, so that no zombie process stays behind.
        waitpid(child, &status, 0);
        FAIL() << "loading the store did not finish within 10 s";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kGood);

    // The child has already loaded and flushed, so this also shows that the flush left the file
    // set aside alone.
    const auto aside = setAsideFiles();
    EXPECT_EQ(aside.size(), 1u) << "the special file is kept aside, not removed";
    // The load moved the special file away, so the child's flush found no main file to keep as a
    // backup and the good one must be unchanged.
    if (!c.atBackup) {
        EXPECT_EQ(readBytes(backupPath()), backupBytes) << "the progress in the backup is kept";
    }
}

// Opening a FIFO for reading normally waits until a writer opens it, and here none does.
void makeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }
// Reading it never comes to an end, so a load that reads to the end of the file would not return.
void linkToDevZero(const std::string& path) { fs::create_symlink("/dev/zero", path); }
void makeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that a zero byte from the initialisation remains after the copied path.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Closing the descriptor leaves the socket's name in the folder, which is all the test needs.
    close(fd);
}
void writeOversize(const std::string& path) {
    // The contents are well formed, so the size alone can be the reason for refusal.
    std::ofstream(path, std::ios::binary) << validStoreOfSize(SettingsStore::kMaxFileBytes + 1, false);
}

// The last argument names each test after its case; gtest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(
    Specials, SettingsStoreSpecialFileTest,
    ::testing::Values(SpecialCase{"Fifo", false, makeFifo}, SpecialCase{"LinkToDevZero", false, linkToDevZero},
                      SpecialCase{"Socket", false, makeSocket}, SpecialCase{"ValidButOversize", false, writeOversize},
                      SpecialCase{"FifoAsTheBackup", true, makeFifo},
                      SpecialCase{"LinkToDevZeroAsTheBackup", true, linkToDevZero}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(SettingsStoreTest, AFileOfExactlyTheCapLoadsAndOneByteMoreIsRefused) {
    // Padded to the exact size, so the two files differ by a single space across the limit.
    writeBytes(mainPath(), validStoreOfSize(SettingsStore::kMaxFileBytes, true));
    EXPECT_EQ(freshLoad(), (Values{{"totalCoins", 70}}));
    EXPECT_EQ(diagnostics(), 0u);
    writeBytes(mainPath(), validStoreOfSize(SettingsStore::kMaxFileBytes + 1, true));
    // No backup exists here, so refusing the file leaves nothing to load.
    EXPECT_EQ(freshLoad(), Values{});
    EXPECT_EQ(diagnostics(), 1u);
    EXPECT_EQ(setAsideFiles().size(), 1u);
}

TEST_F(SettingsStoreTest, AFlushThatWouldPassTheCapIsRefusedAndTheFileKept) {
    storeAndFlush(kOld);
    const std::string oldBytes = readBytes(mainPath());
    SettingsStore store(writableFolder());
    // The key alone is as long as the cap, so with any markup around it the file would be too
    // large.
    store.setInteger(std::string(SettingsStore::kMaxFileBytes, 'k'), 1);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(diagnostics(), 1u);
    EXPECT_EQ(readBytes(mainPath()), oldBytes);
    EXPECT_EQ(freshLoad(), kOld);
}

TEST_F(SettingsStoreTest, WhateverStandsAtTheTemporaryNameIsReplacedNotFollowed) {
    storeAndFlush(kOld);
    const std::string temporary = mainPath() + SettingsStore::kTemporarySuffix;
    ASSERT_EQ(mkfifo(temporary.c_str(), 0600), 0);  // a plain open for writing waits for a reader
    // The flush runs in a child because it could block on the FIFO; the parent can then give up on
    // it instead of hanging.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore store(writableFolder());
        store.setInteger("totalCoins", 5);
        _exit(store.flush() ? 0 : 1);
    }
    int status = 0;
    pid_t done = 0;
    // A thousand waits of 10 ms make up the 10 s; done keeps the last result, so 0 afterwards
    // means the child is still running.
    for (int i = 0; i < 1000 && (done = waitpid(child, &status, WNOHANG)) == 0; ++i) usleep(10000);
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the flush did not finish within 10 s";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(freshLoad().at("totalCoins"), SettingsValue(5));

    // Making the link fails if the name is taken, so the flush above must have cleared it. The
    // target does not exist; opening the link for writing would create it, which the check below
    // would see.
    fs::create_symlink(writableFolder() + "elsewhere", temporary);
    SettingsStore store(writableFolder());
    store.setInteger("totalCoins", 6);
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(fs::exists(writableFolder() + "elsewhere")) << "the link was not followed";
    EXPECT_EQ(freshLoad().at("totalCoins"), SettingsValue(6));
}

}  // namespace
