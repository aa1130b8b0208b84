#pragma once
// The stored key-value settings: bool, int and float values by key, kept in one small XML file
// in the app's writable folder.
//
// Contract:
// - An absent key reads false, 0 or 0.0. A key holds one value of one type; setting it with
//   another type replaces it, and reading it as a type other than the one it holds reads as
//   absent.
// - Values live in memory until flush(), which writes the whole store at once: a temporary
//   file beside the store file is written and synced to disk, the current file is renamed to
//   the backup name, then the temporary file is renamed into place and the folder is synced.
//   A crash at any moment leaves the old file, the new file, or (between the two renames) no
//   file and the old contents in the backup.
// - The file is read at the first use of the store (any get, set or flush), from the folder
//   given at construction, or the writable folder of the file system at that moment. Loading:
//   a missing file loads the backup when there is one (an interrupted flush), else the store
//   is empty; an unreadable or corrupt file (cut short, not XML, another root, a value that
//   does not parse), anything but a regular file (a FIFO, a device, a socket, a folder, or a
//   link to one) and a file above kMaxFileBytes is renamed aside under a new name, never
//   deleted, and the backup is loaded instead; when the backup is bad too it is renamed aside
//   as well and the store starts empty. Each such recovery gives exactly one diagnostic. The
//   file is opened without blocking, so a FIFO cannot stall the start. An entry whose key
//   holds a NUL character (written as a character reference) is skipped and the rest of the
//   file kept, with one diagnostic for the file.
// - Floats round-trip bit for bit (NaN stays a NaN). Keys are any text that XML 1.0 can hold,
//   stored escaped; setting a key it cannot hold (NUL, control characters other than tab,
//   line feed and carriage return, U+FFFE, U+FFFF, invalid UTF-8) is refused with a
//   diagnostic and the stored value is unchanged. A flush that would write a file above
//   kMaxFileBytes is refused the same way, so that what is written always loads back.
// - Every set and flush is appended to the write log, in call order, for tests and tools.
// - Not thread-safe: the store is used from the frame thread (host callbacks are handed over
//   to it).

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class FileSystem;

using SettingsValue = std::variant<bool, int, float>;

// One entry of the write log.
struct SettingsWrite {
    enum class Kind { Set, Flush };

    Kind kind = Kind::Flush;
    std::string key;      // Set only
    SettingsValue value;  // Set only

    static SettingsWrite set(std::string key, SettingsValue value) { return {Kind::Set, std::move(key), value}; }
    static SettingsWrite flush() { return {}; }
    bool operator==(const SettingsWrite&) const = default;
};
// "set key = value (type)" or "flush"; floats printed so that they read back exactly.
std::string describe(const SettingsWrite& write);
std::ostream& operator<<(std::ostream& out, const SettingsWrite& write);

class SettingsStore {
public:
    static constexpr const char* kFileName = "UserDefault.xml";
    static constexpr const char* kBackupSuffix = ".bak";
    static constexpr const char* kTemporarySuffix = ".tmp";
    // A bad file is renamed to kFileName (or the backup's name) + this + a UTC time stamp, and
    // a counter when that name is taken.
    static constexpr const char* kSetAsideSuffix = ".corrupt-";
    // The largest store file that is read or written: far beyond any real store (the game's
    // own is a few KB), small enough that a hostile one costs little.
    static constexpr std::size_t kMaxFileBytes = std::size_t(4) << 20;

    // A store in a fixed folder (ending in a separator or not).
    explicit SettingsStore(std::string folder);
    // A store in the file system's writable folder, as it is at the first use.
    explicit SettingsStore(const FileSystem& fileSystem);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool getBool(std::string_view key) const;
    int getInteger(std::string_view key) const;
    float getFloat(std::string_view key) const;
    void setBool(std::string_view key, bool value);
    void setInteger(std::string_view key, int value);
    void setFloat(std::string_view key, float value);

    // Writes the whole store to disk as described above; false (with one diagnostic) when the
    // file could not be written, in which case the file on disk is left as it was and the
    // values stay in memory.
    bool flush();

    // Every value held now, by key.
    const std::map<std::string, SettingsValue, std::less<>>& values() const;
    // Every set and flush so far, in order.
    const std::vector<SettingsWrite>& writeLog() const { return m_writeLog; }

    // The store file's full path (the folder is fixed at the first use).
    std::string filePath() const;

    // Test-only: called at the named stages of a flush ("temporary-synced" after the temporary
    // file is on disk, "old-file-kept" between the two renames), so that a test can end the
    // process there. Empty in normal use.
    static std::function<void(const char* stage)> crashHook;

private:
    void ensureLoaded() const;
    void set(std::string_view key, SettingsValue value);
    const std::string& folder() const;

    const FileSystem* m_fileSystem = nullptr;
    mutable std::string m_folder;
    mutable bool m_loaded = false;
    // False when the file at filePath() is not one this store loaded or wrote (it was found
    // bad and could not be set aside): a flush must then not rotate it over the backup.
    mutable bool m_fileTrusted = true;
    mutable std::map<std::string, SettingsValue, std::less<>> m_values;
    std::vector<SettingsWrite> m_writeLog;
};

}  // namespace engine
