// The settings store as the game and a crashing or tampered device would use it: values that
// survive a restart exactly, files that are cut short or overwritten with junk, and a process
// that dies in the middle of a flush.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Puts a settings store through restarts, damaged files and a killed process, and compares what
// the next start reads. A restart is simply a new SettingsStore on the same writable folder:
// storeAndFlush() writes through one store and freshLoad() reads through another, so values pass
// between them only as files. Two flushes in a row are the usual setup, since the second turns the
// first one's file into the backup. Tests then damage the main file, the backup or both, and check
// the values, the diagnostics count and the files set aside.
class SettingsStoreTest : public engine_test::GameFixture {
protected:
    // Joined without a separator, so the writable folder's path has to end in one.
    std::string mainPath() const { return writableFolder() + SettingsStore::kFileName; }
    std::string backupPath() const { return mainPath() + SettingsStore::kBackupSuffix; }

    static std::string readBytes(const std::string& path) {
        // A file that cannot be opened gives an empty string, so a caller cannot tell a missing
        // file from an empty one.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void writeBytes(const std::string& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the caller loads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Writes the values through a store of its own and flushes them.
    void storeAndFlush(const Values& values) {
        // Starts from what the folder already holds, so keys in the file that the given values
        // lack would stay. kNew repeats every key of kOld, which is why the file ends up equal to
        // kNew after both are flushed.
        SettingsStore store(writableFolder());
        for (const auto& [key, value] : values) {
            if (const bool* b = std::get_if<bool>(&value)) store.setBool(key, *b);
            if (const int* i = std::get_if<int>(&value)) store.setInteger(key, *i);
            if (const float* f = std::get_if<float>(&value)) store.setFloat(key, *f);
        }
        // A failed ASSERT only leaves this helper, and needs it to return void; the calling test
        // runs on, already marked as failed.
        ASSERT_TRUE(store.flush());
    }

    // What a fresh start of the app finds in the folder.
    Values freshLoad() const { return SettingsStore(writableFolder()).values(); }

    // Bad files set aside in the folder: name -> bytes.
    std::map<std::string, std::string> setAsideFiles() const {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(writableFolder())) {
            const std::string name = entry.path().filename().string();
            // Searched for anywhere in the name, not just at its end, so names with something
            // added to keep them apart still count.
            if (name.find(SettingsStore::kSetAsideSuffix) != std::string::npos)
                found[name] = entry.is_regular_file() ? readBytes(entry.path().string()) : "<not a file>";
        }
        return found;
    }
    void removeSetAsideFiles() const {
        // The names are all collected before the first removal, so the folder does not change
        // under the directory iterator. remove_all also takes a directory that was set aside.
        for (const auto& [name, bytes] : setAsideFiles()) fs::remove_all(writableFolder() + name);
    }
};

// For comparing floats by bit pattern: == calls 0.0 and −0.0 equal and calls a NaN unequal to
// itself.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

const Values kOld = {{"FirstLoad", true}, {"totalCoins", 100}, {"girlStamina", 0.0f}};
// Differs from kOld in two values and one extra key, so loading the wrong file cannot pass
// unnoticed.
const Values kNew = {{"FirstLoad", true}, {"totalCoins", 70}, {"girlStamina", 20.0f}, {"userLevelat1", 1}};

TEST_F(SettingsStoreTest, AbsentKeysReadFalseZeroAndZero) {
    engine::SettingsStore& store = settings();
    EXPECT_FALSE(store.getBool("FirstLoad"));
    EXPECT_EQ(store.getInteger("totalCoins"), 0);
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
    // Values that a careless text form would change: the sign of −0.0, numbers below the normal
    // range, infinities, and fractions such as 0.1 that need enough digits to read back as the
    // same float.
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
    const int ints[] = {0, 1, -1, 17, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};

    // Through the runtime's own store, which follows the writable folder.
    engine::SettingsStore& store = settings();
    for (std::size_t i = 0; i < std::size(floats); ++i) store.setFloat("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < std::size(ints); ++i) store.setInteger("i" + std::to_string(i), ints[i]);
    store.setBool("yes", true);
    store.setBool("no", false);
    // Kept out of the table because a NaN's exact bits need not survive, only its being a NaN.
    store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store.flush());

    const SettingsStore reloaded(writableFolder());
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(bits(reloaded.getFloat("f" + std::to_string(i))), bits(floats[i])) << "float " << floats[i];
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(reloaded.getInteger("i" + std::to_string(i)), ints[i]);
    EXPECT_TRUE(reloaded.getBool("yes"));
    EXPECT_FALSE(reloaded.getBool("no"));
    EXPECT_EQ(reloaded.values().count("no"), 1u) << "a stored false is kept, not dropped";
    EXPECT_TRUE(std::isnan(reloaded.getFloat("nan")));
    EXPECT_EQ(diagnostics(), 0u);
}

TEST_F(SettingsStoreTest, AnyKeyTextRoundTrips) {
    // Characters that mean something in XML, white space that a parser may fold, control
    // characters and bytes that are not UTF-8.
    const std::string keys[] = {
        "userLevelat17",       "a<b>c",      "fish & chips", "&amp; stays literal", "say \"hi\" and 'bye'",
        "line\nbreak",         "\r\n\t",     "  spaced  ",   "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
        "\x01\x1F controls",   "\xFF\xFE not UTF-8",         "]]> <!-- --> <?pi?>", "",
    };
    Values values;
    // Each value is the key's index, so two keys that merged or swapped on the way would show.
    for (std::size_t i = 0; i < std::size(keys); ++i) values[keys[i]] = int(i);
    storeAndFlush(values);
    EXPECT_EQ(freshLoad(), values);
    EXPECT_EQ(diagnostics(), 0u);
}

TEST_F(SettingsStoreTest, AKeyWithANulCharacterIsRefused) {
    // The length is given because a plain C string would stop at the NUL and become "a".
    const std::string key("a\0b", 3);
    settings().setInteger(key, 5);
    EXPECT_EQ(settings().getInteger(key), 0);
    EXPECT_EQ(settings().getInteger("a"), 0) << "the key must not be cut short into another key";
    EXPECT_EQ(diagnostics(), 1u);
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
    EXPECT_EQ(SettingsStore(writableFolder()).getInteger("totalCoins"), 100);
}

TEST_F(SettingsStoreTest, EachFlushKeepsThePreviousFileAsTheBackup) {
    storeAndFlush(kOld);
    const std::string oldBytes = readBytes(mainPath());
    storeAndFlush(kNew);
    EXPECT_EQ(freshLoad(), kNew);
    EXPECT_EQ(readBytes(backupPath()), oldBytes);
}

TEST_F(SettingsStoreTest, AFileCutShortAtAnyByteLoadsTheBackupAndIsKeptAside) {
    storeAndFlush(kOld);
    storeAndFlush(kNew);
    const std::string whole = readBytes(mainPath());
    const std::string backup = readBytes(backupPath());
    // Guards the loop below, which would pass without checking anything if the file were empty.
    ASSERT_GT(whole.size(), 50u);

    std::vector<std::size_t> wrongValues, wrongDiagnostics, notKept;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::string cut = whole.substr(0, length);
        writeBytes(mainPath(), cut);
        writeBytes(backupPath(), backup);
        const std::size_t before = diagnostics();
        // Failing lengths are collected and reported together at the end, so one fault shows as a
        // pattern of lengths and not as a flood of failures.
        if (freshLoad() != kOld) wrongValues.push_back(length);
        if (diagnostics() != before + 1) wrongDiagnostics.push_back(length);
        const auto aside = setAsideFiles();
        // Kept means moved, not copied: one file aside with the very bytes of the cut file, and
        // nothing left at the main path.
        if (aside.size() != 1 || aside.begin()->second != cut || fs::exists(mainPath())) notKept.push_back(length);
        // Left in place, it would make the next round find two.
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

std::string garbage() {
    std::string bytes;
    std::uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        // A fixed seed gives the same junk in each run. The multiplication wraps at 32 bits, as
        // unsigned arithmetic does, and the top byte is taken because the low bits of such a
        // generator repeat quickly.
        x = x * 1664525u + 1013904223u;
        bytes.push_back(char(x >> 24));
    }
    return bytes;
}

// One fault condemns the whole file, even beside good entries: "stray text" holds a valid a = 1
// and "a key twice" a valid first entry, yet neither may reach the loaded values.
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
            if (!backupGood) writeBytes(backupPath(), bad.bytes);
            const std::size_t before = diagnostics();

            EXPECT_EQ(freshLoad(), backupGood ? kOld : Values{});
            // Two bad files still make one diagnostic: it is counted per load, not per file.
            EXPECT_EQ(diagnostics(), before + 1);
            const auto aside = setAsideFiles();
            EXPECT_EQ(aside.size(), backupGood ? 1u : 2u);
            for (const auto& [name, bytes] : aside) EXPECT_EQ(bytes, bad.bytes) << name;
            removeSetAsideFiles();
            // Either file may already have been moved aside; removing a missing file is no error.
            // With both gone, the next round's first flush finds no older file to keep.
            fs::remove(mainPath());
            fs::remove(backupPath());
        }
    }
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsSetAsideAndTheBackupLoaded) {
    storeAndFlush(kOld);
    storeAndFlush(kNew);
    fs::remove(mainPath());
    fs::create_directory(mainPath());  // reading it fails
    EXPECT_EQ(freshLoad(), kOld);
    EXPECT_EQ(diagnostics(), 1u);
    EXPECT_EQ(setAsideFiles().size(), 1u);
}

TEST_F(SettingsStoreTest, SetAsideFilesNeverOverwriteEachOther) {
    for (int i = 0; i < 3; ++i) {
        writeBytes(mainPath(), "broken " + std::to_string(i));
        EXPECT_EQ(freshLoad(), Values{});
    }
    std::vector<std::string> kept;
    for (const auto& [name, bytes] : setAsideFiles()) kept.push_back(bytes);
    // The names are left to the store, so the check goes by content, in sorted order.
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
    fs::remove(mainPath() + SettingsStore::kTemporarySuffix);
    EXPECT_TRUE(store.flush()) << "the next flush writes what the failed one could not";
    EXPECT_EQ(SettingsStore(writableFolder()).getInteger("totalCoins"), 5);
}

// A child process flushes the new values and is killed at the stage; the parent then starts
// the app again and must find the old values whole.
TEST_F(SettingsStoreTest, AProcessKilledDuringAFlushLeavesTheOldContents) {
    constexpr int kKilled = 42;
    for (const char* stage : {"temporary-synced", "old-file-kept"}) {
        SCOPED_TRACE(stage);
        // Each stage starts from an empty folder, with none of the files the stage before left.
        fs::remove_all(writableFolder());
        fs::create_directory(writableFolder());
        storeAndFlush(kOld);
        const std::string oldBytes = readBytes(mainPath());

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set after the fork, so only the child's copy of the static hook changes. _exit ends
            // the process at once, with no destructors run and no buffers written out, which is as
            // close to a crash as the test needs.
            SettingsStore::crashHook = [stage](const char* at) {
                if (std::string_view(at) == stage) _exit(kKilled);
            };
            SettingsStore store(writableFolder());
            store.setInteger("totalCoins", 70);
            store.setFloat("girlStamina", 20.0f);
            store.flush();
            _exit(1);  // the stage was never reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WEXITSTATUS means something only after a normal exit, so this is checked first.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), kKilled);

        const std::size_t before = diagnostics();
        EXPECT_EQ(freshLoad(), kOld);
        // Killed before the first rename, the main file is still there and loads quietly. Killed
        // between the two, only the backup remains, and loading it costs one diagnostic.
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

}  // namespace
