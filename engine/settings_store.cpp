/*
 * Keeps typed settings in memory and saves them as one small XML file with a backup beside it. The
 * first access of any kind loads the file, falling back to the backup, and the getters and setters
 * then work on the map in memory alone. Nothing reaches the disk until a flush, which writes a
 * temporary file, renames the current file to the backup name and renames the temporary one into
 * place. The order of those steps lets a start after an interrupted flush still find a complete
 * store. A file that does not pass every check is refused whole and renamed aside, not partly
 * loaded.
 */
#include "engine/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <iterator>
#include <type_traits>
#include <utility>
#include <ostream>
#include <pugixml.hpp>

#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/utf8.h"

namespace engine {

// Static, so one hook serves every store in the process. A flush calls it between its disk steps,
// with the name of the step just done.
std::function<void(const char* stage)> SettingsStore::crashHook;

namespace {

// Used by both the reader and the writer. Changing it makes every file saved before unreadable.
constexpr const char* kRootName = "settings";

// The element name of each value type; the index is the variant's.
constexpr const char* kTypeNames[] = {"bool", "int", "float"};
// Serialising indexes the names by the variant's index, so a type added to the variant without a
// name here must not build.
static_assert(std::size(kTypeNames) == std::variant_size_v<SettingsValue>);

std::string formatValue(const SettingsValue& value) {
    return std::visit(
        [](auto v) -> std::string {
            // The lambda takes its argument by value, so decltype(v) is the plain type and matches
            // bool. The branch must be decided at compile time because std::to_chars has no usable
            // overload for bool.
            if constexpr (std::is_same_v<decltype(v), bool>) {
                return v ? "true" : "false";
            } else {
                // Shortest text that reads back as the same bits; locale-independent.
                char buffer[64];
                const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
                return std::string(buffer, result.ptr);
            }
        },
        value);
}

// The value of an element named typeName with the text; false when either does not parse.
bool parseValue(std::string_view typeName, std::string_view text, SettingsValue& out) {
    // A failed parse leaves out as it was. Only the exact lower-case words are taken for a bool,
    // the same two that formatValue writes.
    if (typeName == "bool") {
        if (text == "true") out = true;
        else if (text == "false") out = false;
        else return false;
        return true;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (typeName == "int") {
        int v = 0;
        const auto r = std::from_chars(first, last, v);
        // The whole text must be used up: "12abc" stops at the "a" and fails. An empty text and a
        // number out of range, such as 2147483648 for a 32-bit int, fail through the error code.
        if (r.ec != std::errc() || r.ptr != last) return false;
        out = v;
        return true;
    }
    if (typeName == "float") {
        float v = 0;
        const auto r = std::from_chars(first, last, v);
        if (r.ec != std::errc() || r.ptr != last) return false;
        out = v;
        return true;
    }
    return false;
}

// Why XML 1.0 cannot hold the key (a NUL, another control character but tab, line feed and
// carriage return, U+FFFE or U+FFFF, or bytes that are not UTF-8), or null when it can.
const char* unwritableKey(std::string_view key) {
    // The loop steps by whole characters, so the index moves inside the body: by one for ASCII, by
    // the sequence's length otherwise. An empty key passes.
    for (std::size_t i = 0; i < key.size();) {
        const auto lead = static_cast<unsigned char>(key[i]);
        if (lead < 0x80) {
            if (lead == 0) return "a NUL character";
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') return "a control character";
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0, least = 0;
        // The lead byte gives the sequence's length, the first bits of the code point and the
        // smallest code point that needs this length. For the bytes C3 A9 that is length 2 and
        // code 3; the loop below then makes (3 << 6) | 0x29 = 0xE9, which is above the least of
        // 0x80.
        if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07, least = 0x10000;
        else return "bytes that are not UTF-8";
        // Checked before the continuation bytes are read, since a key cut off in mid-character
        // would otherwise be read past its end.
        if (key.size() - i < length) return "bytes that are not UTF-8";
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(key[i + k]);
            if ((next & 0xC0) != 0x80) return "bytes that are not UTF-8";
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode are not UTF-8 either.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return "bytes that are not UTF-8";
        if (code == 0xFFFE || code == 0xFFFF) return "a character that XML cannot hold";
        i += length;
    }
    return nullptr;
}

// An attribute's text with its entity and character references resolved. The file is parsed
// with references left as written so that a reference to NUL stays visible here instead of
// cutting the text short. What is not a well-formed reference stays as written, as the parser
// leaves it.
std::string resolveReferences(std::string_view raw) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    out.reserve(raw.size());
    // One pass from left to right whose output is not looked at again, so "&amp;lt;" becomes the
    // text "&lt;" and not "<".
    for (std::size_t i = 0; i < raw.size();) {
        const std::size_t semicolon = raw[i] == '&' ? raw.find(';', i + 1) : std::string_view::npos;
        if (semicolon == std::string_view::npos) {
            out += raw[i++];
            continue;
        }
        const std::string_view name = raw.substr(i + 1, semicolon - i - 1);
        bool resolved = false;
        for (const auto& [entity, character] : kNamed)
            if (name == entity) {
                out += character;
                resolved = true;
            }
        // Numeric references: "#65" is decimal and "#x41" hexadecimal, and both give "A". A lone
        // "#" is too short, and "#x" leaves no digits, so neither resolves.
        if (!resolved && name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (!digits.empty() && r.ec == std::errc() && r.ptr == digits.data() + digits.size() && code <= 0x10FFFF) {
                appendUtf8(out, code);
                resolved = true;
            }
        }
        if (!resolved) {
            // Only the ampersand is copied before the scan goes on, so a reference that begins
            // before the same semicolon is still found: "&&amp;" gives "&&".
            out += raw[i++];
            continue;
        }
        i = semicolon + 1;
    }
    return out;
}

const char* kindOfFile(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    return "not a plain file";
}

// Missing is kept apart from Bad because a missing file has nothing to move aside and, when the
// backup is missing too, is an ordinary first start.
enum class ReadResult { Loaded, Missing, Bad };

// Reads and checks a store file; on Bad, reason says why. skipped counts the entries left out
// because their key holds a NUL character.
ReadResult readStoreFile(const std::string& path, std::map<std::string, SettingsValue, std::less<>>& out,
                         std::string& reason, std::size_t& skipped) {
    // Without blocking: a FIFO would otherwise wait in open for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only a file that does not exist counts as missing. Any other failure to open, such as a
        // lack of permission, is Bad.
        if (errno == ENOENT) return ReadResult::Missing;
        reason = std::strerror(errno);
        return ReadResult::Bad;
    }
    // The checks ask the open descriptor and not the path, so they hold for the very file that is
    // read below.
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return ReadResult::Bad;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = std::string("it is ") + kindOfFile(info.st_mode) + ", not a regular file";
        ::close(fd);
        return ReadResult::Bad;
    }
    const auto tooLarge = [&reason](std::uintmax_t size) {
        reason = "it is " + std::to_string(size) + " bytes, above the " + std::to_string(SettingsStore::kMaxFileBytes) +
                 " a store file may hold";
        return ReadResult::Bad;
    };
    if (std::uintmax_t(info.st_size) > SettingsStore::kMaxFileBytes) {
        ::close(fd);
        return tooLarge(std::uintmax_t(info.st_size));
    }
    std::string bytes;
    char chunk[16384];
    for (;;) {
        // A read may return fewer bytes than asked for, so only 0 means the end of the file. A
        // read interrupted by a signal is tried again.
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return ReadResult::Bad;
        }
        if (n == 0) break;
        bytes.append(chunk, std::size_t(n));
        // A file that grows while it is read is not read without end either.
        if (bytes.size() > SettingsStore::kMaxFileBytes) {
            ::close(fd);
            return tooLarge(bytes.size());
        }
    }
    ::close(fd);

    pugi::xml_document doc;
    // The default flags drop comments, the XML declaration and white space between elements, so
    // none of these shows up as an entry below.
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(),
                                                          pugi::parse_default & ~pugi::parse_escapes, pugi::encoding_utf8);
    if (!parsed) {
        reason = std::string("not a well-formed settings file (") + parsed.description() + " at byte " +
                 std::to_string(parsed.offset) + ")";
        return ReadResult::Bad;
    }
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), kRootName) != 0) {
        reason = std::string("its root is not <") + kRootName + ">";
        return ReadResult::Bad;
    }
    if (root.next_sibling()) {
        reason = "it has more than one root";
        return ReadResult::Bad;
    }
    // Entries are gathered here and moved to the caller only when all have passed. On any failure
    // the caller's map is untouched, which lets ensureLoaded read the backup into the same map.
    std::map<std::string, SettingsValue, std::less<>> values;
    std::size_t entries = 0;
    skipped = 0;
    for (const pugi::xml_node entry : root.children()) {
        // Entries are numbered from 1, and skipped ones count too, so the number in a message
        // matches the element's place in the file.
        const std::string where = "entry " + std::to_string(++entries);
        if (entry.type() != pugi::node_element) {
            reason = where + " is not an element";
            return ReadResult::Bad;
        }
        const pugi::xml_attribute key = entry.attribute("key");
        const pugi::xml_attribute value = entry.attribute("value");
        if (!key || !value) {
            reason = where + " lacks its key or its value";
            return ReadResult::Bad;
        }
        std::string valueText = resolveReferences(value.value());
        // A value was always read up to a NUL reference, and a file that loaded stays loadable.
        if (const std::size_t nul = valueText.find('\0'); nul != std::string::npos) valueText.erase(nul);
        SettingsValue parsedValue;
        // The value is checked before the key, so an entry with a bad value makes the file Bad
        // even if its key would have had it skipped.
        if (!parseValue(entry.name(), valueText, parsedValue)) {
            // The file's own text stays out of the message: it may hold anything, line breaks too.
            reason = where + " is not a bool, int or float whose value parses";
            return ReadResult::Bad;
        }
        std::string keyText = resolveReferences(key.value());
        if (keyText.find('\0') != std::string::npos) {
            ++skipped;
            continue;
        }
        // emplace does not overwrite, so a repeated key is noticed here. Keys are compared after
        // their references are resolved: "a" and "&#97;" are the same key.
        if (!values.emplace(std::move(keyText), parsedValue).second) {
            reason = where + " repeats an earlier key";
            return ReadResult::Bad;
        }
    }
    out = std::move(values);
    return ReadResult::Loaded;
}

// Renames a bad file to a free name beside it; the new path, or empty when it could not.
std::string setAside(const std::string& path) {
    // The time is in UTC and takes 16 characters and the closing NUL, well within the buffer.
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + SettingsStore::kSetAsideSuffix + stamp;
    for (int n = 1; n <= 1000; ++n) {
        // The first try has no number; later ones end in "-2", "-3" and so on, up to "-1000".
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat info;
        // rename would silently replace a file already under that name, so a taken name is passed
        // over. lstat also sees a symbolic link whose target is gone.
        if (::lstat(candidate.c_str(), &info) == 0) continue;
        if (::rename(path.c_str(), candidate.c_str()) == 0) return candidate;
        return {};
    }
    return {};
}

// A write may take only part of the data: if 4096 of 10000 bytes go out, the next call starts at
// byte 4096. A result of 0 counts as failure, so the loop cannot spin without progress.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// The parser library hands over its output in pieces, so each is appended. Having the text in
// memory lets flush check its size before it touches the disk.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

std::string serialise(const std::map<std::string, SettingsValue, std::less<>>& values) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(kRootName);
    // The map is sorted by key, so equal contents always give the same text.
    for (const auto& [key, value] : values) {
        pugi::xml_node entry = root.append_child(kTypeNames[value.index()]);
        // The key is passed as a C string and would be cut at a NUL, which is one reason set
        // refuses such keys.
        entry.append_attribute("key").set_value(key.c_str());
        entry.append_attribute("value").set_value(formatValue(value).c_str());
    }
    StringWriter writer;
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    // Without the final line break every cut-short file fails to parse, so truncation is
    // always detected.
    while (!writer.text.empty() && writer.text.back() == '\n') writer.text.pop_back();
    return writer.text;
}

void runCrashHook(const char* stage) {
    // Calling an empty std::function throws, hence the test.
    if (SettingsStore::crashHook) SettingsStore::crashHook(stage);
}

}  // namespace

// Gives, for example, "set volume = 0.5 (float)" for a float stored under the key "volume".
std::string describe(const SettingsWrite& write) {
    if (write.kind == SettingsWrite::Kind::Flush) return "flush";
    return "set " + write.key + " = " + formatValue(write.value) + " (" + kTypeNames[write.value.index()] + ")";
}

std::ostream& operator<<(std::ostream& out, const SettingsWrite& write) { return out << describe(write); }

SettingsStore::SettingsStore(std::string folder) : m_folder(std::move(folder)) {
    // The empty case must come first, as back() on an empty string is undefined. The folder always
    // ends in a slash, since filePath simply appends the file name.
    if (m_folder.empty()) m_folder = "./";
    if (m_folder.back() != '/') m_folder += '/';
}

// Only the address is kept and the path is not asked for until folder() is first called, so the
// file system must still exist then.
SettingsStore::SettingsStore(const FileSystem& fileSystem) : m_fileSystem(&fileSystem) {}

const std::string& SettingsStore::folder() const {
    // Asked for once and then cached: the result is never left empty, so a writable path that
    // changes later is not noticed.
    if (m_folder.empty() && m_fileSystem) {
        m_folder = m_fileSystem->getWritablePath();
        if (m_folder.empty()) m_folder = "./";
        if (m_folder.back() != '/') m_folder += '/';
    }
    return m_folder;
}

std::string SettingsStore::filePath() const { return folder() + kFileName; }

void SettingsStore::ensureLoaded() const {
    if (m_loaded) return;
    // Set before the reading starts, so loading is tried once per store whatever comes of it; a
    // store that starts empty does not read the files again.
    m_loaded = true;
    const std::string path = filePath();
    const std::string backup = path + kBackupSuffix;

    const auto reportSkipped = [](const std::string& file, std::size_t skipped) {
        if (skipped == 0) return;
        diagnostic("settings store: " + file + ": skipped " + std::to_string(skipped) +
                   (skipped == 1 ? " entry whose key holds" : " entries whose keys hold") +
                   " a NUL character; the rest is loaded");
    };
    std::string reason;
    std::size_t skipped = 0;
    const ReadResult main = readStoreFile(path, m_values, reason, skipped);
    if (main == ReadResult::Loaded) {
        reportSkipped(path, skipped);
        return;
    }

    std::string message = "settings store: ";
    if (main == ReadResult::Missing) {
        message += path + " is missing";
    } else {
        message += path + " is unreadable: " + reason;
        const std::string aside = setAside(path);
        if (aside.empty()) {
            message += std::string("; it could not be moved aside (") + std::strerror(errno) + ")";
            // The bad file still stands at the main path. This makes the next flush write over it
            // without first renaming it to the backup name, where it would replace what may be the
            // last good copy.
            m_fileTrusted = false;
        } else {
            message += "; kept as " + aside;
        }
    }

    std::string backupReason;
    switch (readStoreFile(backup, m_values, backupReason, skipped)) {
        case ReadResult::Loaded:
            // Also reached when the main file is merely missing, which is the state a flush leaves
            // if it is cut off between its two renames.
            diagnostic(message + "; loaded the backup " + backup);
            reportSkipped(backup, skipped);
            return;
        case ReadResult::Missing:
            // A first start: no file and no backup is simply an empty store.
            if (main != ReadResult::Missing) diagnostic(message + "; there is no backup, starting empty");
            return;
        case ReadResult::Bad: {
            message += "; the backup " + backup + " is unreadable too: " + backupReason;
            // The next flush that keeps the main file renames it over the backup name, so a bad
            // backup is moved away to survive that.
            const std::string aside = setAside(backup);
            message += aside.empty() ? "; it could not be moved aside" : "; kept as " + aside;
            diagnostic(message + "; starting empty");
            return;
        }
    }
}

const std::map<std::string, SettingsValue, std::less<>>& SettingsStore::values() const {
    ensureLoaded();
    return m_values;
}

bool SettingsStore::getBool(std::string_view key) const {
    ensureLoaded();
    const auto it = m_values.find(key);
    // The stored type must match exactly and nothing is converted: an int 1 reads as false here. A
    // missing key reads as false too, so the two cases look alike to the caller.
    const bool* value = it == m_values.end() ? nullptr : std::get_if<bool>(&it->second);
    return value ? *value : false;
}

int SettingsStore::getInteger(std::string_view key) const {
    ensureLoaded();
    const auto it = m_values.find(key);
    // A float 3.0 stored under the key reads as 0, not 3.
    const int* value = it == m_values.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : 0;
}

float SettingsStore::getFloat(std::string_view key) const {
    ensureLoaded();
    const auto it = m_values.find(key);
    const float* value = it == m_values.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : 0.0f;
}

void SettingsStore::setBool(std::string_view key, bool value) { set(key, value); }
void SettingsStore::setInteger(std::string_view key, int value) { set(key, value); }
void SettingsStore::setFloat(std::string_view key, float value) { set(key, value); }

void SettingsStore::set(std::string_view key, SettingsValue value) {
    ensureLoaded();
    // Logged before the key is checked, so the log also holds the calls whose value is dropped
    // below.
    m_writeLog.push_back(SettingsWrite::set(std::string(key), value));
    if (const char* why = unwritableKey(key)) {
        diagnostic(std::string("settings store: a key with ") + why +
                   " cannot be stored; the value is dropped and the stored one kept");
        return;
    }
    const auto it = m_values.find(key);
    // Replacing the value replaces its type as well: a key that held an int and is set as a float
    // is saved as a float from then on.
    if (it == m_values.end()) m_values.emplace(std::string(key), value);
    else it->second = value;
}

bool SettingsStore::flush() {
    ensureLoaded();
    // The log records the request, whether or not the flush succeeds.
    m_writeLog.push_back(SettingsWrite::flush());
    const std::string path = filePath();
    const std::string backup = path + kBackupSuffix;
    const std::string temporary = path + kTemporarySuffix;
    const std::string text = serialise(m_values);
    if (text.size() > kMaxFileBytes) {
        // Written, it would be refused at the next start: the file on disk is the better copy.
        diagnosticf("settings store: the store would take %zu bytes, above the %zu a store file may hold; the stored "
                    "file is unchanged",
                    text.size(), kMaxFileBytes);
        return false;
    }

    // The temporary name is the store's own scratch: whatever stands there (a file left by a
    // crash, or a FIFO or a link that a plain open would block on or follow) is replaced.
    ::unlink(temporary.c_str());
    // O_EXCL makes the open fail if something has taken the name again since the unlink. The mode
    // lets only the file's owner read and write it.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        diagnosticf("settings store: cannot write %s: %s; the stored file is unchanged", temporary.c_str(),
                    std::strerror(errno));
        return false;
    }
    // The data must be on disk before any rename; otherwise a power loss could leave the new name
    // pointing at incomplete contents.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // Saved at once because close may change errno.
    const int writeErrno = errno;
    // close comes first in the condition so that the descriptor is released even when the write
    // failed. Its own failure counts as a failed write.
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        diagnosticf("settings store: cannot write %s: %s; the stored file is unchanged", temporary.c_str(),
                    std::strerror(written ? errno : writeErrno));
        return false;
    }
    runCrashHook("temporary-synced");

    // With contents A on disk and B to be saved, this leaves A under the backup name and nothing
    // at the main path; the rename after it puts B there. A crash in between makes the next start
    // load A. ENOENT means there is no current file, as on a first save, and then any existing
    // backup stays.
    if (m_fileTrusted && ::rename(path.c_str(), backup.c_str()) != 0 && errno != ENOENT) {
        // Kept for the message, since the unlink below may overwrite errno.
        const int renameErrno = errno;
        ::unlink(temporary.c_str());
        diagnosticf("settings store: cannot keep %s as the backup: %s; the stored file is unchanged", path.c_str(),
                    std::strerror(renameErrno));
        return false;
    }
    runCrashHook("old-file-kept");

    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // The old contents stay in the backup, which the next load falls back to.
        diagnosticf("settings store: cannot move %s into place: %s", temporary.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    // The main path now holds what this store has just written, so the next flush may keep it as
    // the backup again.
    m_fileTrusted = true;
    // The renames are durable only once the folder itself is on disk.
    const int dir = ::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place by now, so a folder that cannot be opened does not turn the
    // flush into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine
