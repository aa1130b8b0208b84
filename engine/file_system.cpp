/*
 * Resolves asset names to paths, reads whole files into memory and keeps the writable folder.
 * isFileExist and getDataFromFile both go through fullPathForFilename, which tests a relative name
 * with isSafeRelativeName before joining it to the search folders in order. A name that this
 * lookup cannot resolve ends up in m_missing.
 */
#include "engine/file_system.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <utility>

namespace engine {
namespace {

bool isAbsolute(std::string_view name) { return !name.empty() && name.front() == '/'; }

std::string joined(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string path = folder;
    if (path.back() != '/') path += '/';
    path += name;
    return path;
}

bool isRegularFile(const std::string& path) {
    // With an error code the test does not throw; a path that cannot be examined counts as not a
    // file.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Asset names come from the game's data tables and data files, so a name must not climb out of
// the asset folders. Backslashes count as separators too: a name written on another system may
// use them.
bool FileSystem::isSafeRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.size() > 1 && name[1] == ':') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        // Only a whole segment equal to ".." is refused: "a/../b" fails, while "a..b" passes.
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return name.find('\0') == std::string_view::npos;
}

void FileSystem::setSearchPaths(std::vector<std::string> folders) { m_searchPaths = std::move(folders); }

void FileSystem::addSearchPath(std::string folder) { m_searchPaths.push_back(std::move(folder)); }

std::string FileSystem::fullPathForFilename(std::string_view name) {
    if (!name.empty()) {
        if (isAbsolute(name)) {
            if (isRegularFile(std::string(name))) return std::string(name);
        } else if (isSafeRelativeName(name)) {
            // With no search folder, names are taken relative to the working folder.
            if (m_searchPaths.empty()) {
                if (isRegularFile(std::string(name))) return std::string(name);
            }
            for (const std::string& folder : m_searchPaths) {
                std::string path = joined(folder, name);
                if (isRegularFile(path)) return path;
            }
        }
    }
    // Empty and refused names land here too, and so does a failed isFileExist check.
    m_missing.emplace(name);
    return {};
}

bool FileSystem::isFileExist(std::string_view name) { return !fullPathForFilename(name).empty(); }

std::optional<std::vector<unsigned char>> FileSystem::getDataFromFile(std::string_view name) {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    // Opened at the end, so that tellg gives the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<unsigned char> data;
    try {
        data.resize(std::size_t(size));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    in.seekg(0);
    // An empty file skips the read and gives an empty vector, not nullopt; a short read fails the
    // call.
    if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size)) return std::nullopt;
    return data;
}

void FileSystem::setWritablePath(std::string folder) {
    if (folder.empty()) {
        m_writablePath = "./";
        return;
    }
    // The separator lets callers append a file name directly.
    if (folder.back() != '/') folder.push_back('/');
    m_writablePath = std::move(folder);
}

}  // namespace engine
