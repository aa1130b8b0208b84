#pragma once
// Asset lookup by name through a list of search folders, and the app's writable folder.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileSystem {
public:
    // Folders searched in order for asset names.
    void setSearchPaths(std::vector<std::string> folders);
    void addSearchPath(std::string folder);
    const std::vector<std::string>& searchPaths() const { return m_searchPaths; }

    // The full path of the asset, or empty when no search folder has it. An absolute path is
    // taken as it is. Every name that could not be found is remembered.
    std::string fullPathForFilename(std::string_view name);
    bool isFileExist(std::string_view name);
    // The asset's bytes, or nothing when it cannot be found or read.
    std::optional<std::vector<unsigned char>> getDataFromFile(std::string_view name);

    // The writable folder; always ends in a separator.
    void setWritablePath(std::string folder);
    const std::string& getWritablePath() const { return m_writablePath; }

    // True for a name that stays inside the folder it is looked up in: not empty, not absolute
    // (nor a drive letter), no ".." segment (either separator), no NUL. Names read from data
    // files (a font's pages, a particle file's texture) must pass it before they become paths.
    static bool isSafeRelativeName(std::string_view name);

    // Every asset name asked for that no search folder had.
    const std::set<std::string>& missingNames() const { return m_missing; }

private:
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath = "./";
    std::set<std::string> m_missing;
};

}  // namespace engine
