// Asset lookup through the search folders, and images decoded once per name into textures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "engine/image.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "tests/support/game_fixture.h"

using engine::Size;
using engine::Texture;

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

// Looks assets up through the search folders and loads them into textures, checking that a name is
// decoded once while it stays cached and reported once if it fails. A request goes from addImage()
// or Sprite::create() to the cache by name, then to the file system's folders in order, then to
// the decoder; a name that fails on the way is remembered. Images come from the placeholder pack
// or are written at run time by writeFile() and solidPng(). Reference counts are read only after a
// frame has ended, when the autorelease pool has let go.
Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const Bytes& data) {
    // Creates the folders on the way, so a caller can name a file in a folder that does not exist
    // yet.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// A flat opaque PNG of the given size.
Bytes solidPng(int width, int height, std::uint32_t pixel = 0xFF336699u) {
    // Both sides are widened before they are multiplied, so the product cannot overflow an int.
    const std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), pixel);
    // value() throws when there is no encoded data, so a test stops there and does not go on with
    // an empty image.
    return engine::encodePngData(width, height, pixels.data()).value();
}

class TextureCacheTest : public engine_test::GameFixture {
protected:
    engine::TextureCache& cache() { return rt().textureCache(); }
    engine::FileSystem& files() { return rt().fileSystem(); }

    // A folder of the test's own, searched after the placeholder pack.
    fs::path extraFolder() {
        const fs::path folder = fs::path(writableFolder()) / "assets";
        fs::create_directories(folder);
        // The pack takes the first search place, so a count below 2 means this folder is not added
        // yet. Tests call this repeatedly, and the check keeps it from being added again.
        if (files().searchPaths().size() < 2) files().addSearchPath(folder.string());
        return folder;
    }

    std::size_t diagnosticsNaming(const std::string& name) const {
        std::size_t n = 0;
        // Adds 1 for each line that contains the name. A longer name containing it counts as well,
        // so tests need names that are not parts of each other.
        for (const std::string& line : diagnosticLines()) n += line.find(name) != std::string::npos;
        return n;
    }
};

// ---- Decoding once per name ---------------------------------------------------------------------

TEST_F(TextureCacheTest, ImagesDecodeOnceWithTheirPixelSizeAsContentSize) {
    struct Case {
        const char* name;
        Size size;
    };
    for (const Case& c : {Case{"test_box.png", Size(100, 50)}, Case{"test_photo.jpg", Size(64, 32)},
                          Case{"MS_bg.jpg", Size(1280, 768)}}) {
        SCOPED_TRACE(c.name);
        Texture* first = cache().addImage(c.name);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->contentSize(), c.size);
        EXPECT_EQ(first->pixels().size(), std::size_t(c.size.width * c.size.height));
        EXPECT_EQ(first->name(), c.name);
        EXPECT_EQ(cache().addImage(c.name), first) << "a second request reuses the decoded texture";
        EXPECT_EQ(cache().textureForName(c.name), first);
    }
    EXPECT_EQ(cache().textureCount(), 3u);
    EXPECT_EQ(diagnostics(), 0u);
}

TEST_F(TextureCacheTest, TheCacheKeepsItsTexturesPastTheEndOfTheFrame) {
    Texture* texture = cache().addImage("test_box.png");
    ASSERT_NE(texture, nullptr);
    frames(2);  // the autorelease pool drains at the end of each frame
    ASSERT_EQ(cache().textureForName("test_box.png"), texture);
    EXPECT_EQ(texture->referenceCount(), 1) << "only the cache holds it now";
    EXPECT_EQ(texture->pixelsWide(), 100);
}

TEST_F(TextureCacheTest, SpritesShareTheCachedTextureAndTakeItsSize) {
    engine::Sprite* a = engine::Sprite::create("test_box.png");
    engine::Sprite* b = engine::Sprite::create("test_box.png");
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getContentSize(), Size(100, 50));
    EXPECT_EQ(a->imageName(), "test_box.png");
    EXPECT_EQ(cache().textureCount(), 1u);
}

TEST_F(TextureCacheTest, TheFormatComesFromTheContentNotTheName) {
    // A PNG saved under a .jpg name still loads.
    writeFile(extraFolder() / "renamed.jpg", solidPng(7, 3));
    Texture* texture = cache().addImage("renamed.jpg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->contentSize(), Size(7, 3));
    // Looks at a decoded pixel too: its three colour bytes differ, so a swapped channel order
    // would show.
    EXPECT_EQ(texture->pixels().front(), 0xFF336699u);
}

// ---- Missing and broken images ------------------------------------------------------------------

TEST_F(TextureCacheTest, AMissingImageGivesOneDiagnosticNamingIt) {
    expectMissingAsset("no_such_image.png");
    // The first request fails and is remembered; the other two return null without a new
    // diagnostic.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cache().addImage("no_such_image.png"), nullptr);
    EXPECT_EQ(diagnostics(), 1u);
    EXPECT_EQ(diagnosticsNaming("no_such_image.png"), 1u);
    // The two records differ: the cache lists names it could not turn into a texture, the file
    // system lists names it could not find.
    EXPECT_TRUE(cache().failedNames().count("no_such_image.png"));
    EXPECT_TRUE(files().missingNames().count("no_such_image.png"));
    EXPECT_EQ(cache().textureCount(), 0u);
}

TEST_F(TextureCacheTest, ASpriteOfAMissingImageIsEmptyButExists) {
    expectMissingAsset("missing_sprite.png");
    engine::Sprite* sprite = engine::Sprite::create("missing_sprite.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_EQ(sprite->imageName(), "missing_sprite.png");
    engine::Sprite::create("missing_sprite.png");
    EXPECT_EQ(diagnosticsNaming("missing_sprite.png"), 1u) << "once per name, not once per sprite";
}

TEST_F(TextureCacheTest, UndecodableFilesGiveOneDiagnosticWithTheReason) {
    const Bytes good = solidPng(10, 10);
    const Bytes photo = readFile(fs::path(PLACEHOLDER_DIR) / "test_photo.jpg");
    // The cut below copies 300 bytes, so a shorter photo would be read past its end.
    ASSERT_GT(photo.size(), 300u);
    struct Case {
        const char* name;
        Bytes data;
    };
    const std::vector<Case> cases = {
        {"empty.png", {}},
        {"text.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {"truncated.png", Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
        {"truncated.jpg", Bytes(photo.begin(), photo.begin() + 300)},
    };
    for (const Case& c : cases) writeFile(extraFolder() / c.name, c.data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = diagnostics();
        EXPECT_EQ(cache().addImage(c.name), nullptr);
        EXPECT_EQ(cache().addImage(c.name), nullptr);
        EXPECT_EQ(diagnostics(), before + 1);
        EXPECT_EQ(diagnosticsNaming(c.name), 1u);
        EXPECT_TRUE(cache().failedNames().count(c.name));
        EXPECT_FALSE(files().missingNames().count(c.name)) << "the file exists; it is broken, not missing";
        engine::Sprite* sprite = engine::Sprite::create(c.name);
        EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    }
}

// ---- Textures made in memory --------------------------------------------------------------------

TEST_F(TextureCacheTest, AddedTexturesAreRetainedReplacedAndReleased) {
    Texture* first = Texture::create("canvas", 2, 2, std::vector<std::uint32_t>(4, 0u));
    Texture* second = Texture::create("canvas", 3, 3, std::vector<std::uint32_t>(9, 0u));
    first->retain();  // the test's own references, to watch the cache's
    second->retain();
    // Ends a frame so that the pool drops the reference create() left with it. From here the test
    // holds one on each texture, and a second one counted is the cache's: 2 while cached, 1 once
    // replaced or purged.
    frames(1);

    cache().addTexture("canvas", first);
    EXPECT_EQ(first->referenceCount(), 2);
    EXPECT_EQ(cache().addImage("canvas"), first) << "found without asking the file system";
    EXPECT_TRUE(files().missingNames().empty());

    cache().addTexture("canvas", second);
    EXPECT_EQ(first->referenceCount(), 1) << "the replaced texture is let go";
    EXPECT_EQ(cache().textureForName("canvas"), second);

    cache().removeAll();
    EXPECT_EQ(second->referenceCount(), 1);
    EXPECT_EQ(cache().textureCount(), 0u);
    EXPECT_EQ(cache().textureForName("canvas"), nullptr);
    first->release();
    second->release();
}

TEST_F(TextureCacheTest, RemoveAllDropsTexturesButAFailedNameStaysQuiet) {
    expectMissingAsset("gone.png");
    Texture* box = cache().addImage("test_box.png");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(cache().addImage("gone.png"), nullptr);
    cache().removeAll();
    EXPECT_EQ(cache().textureCount(), 0u);
    ASSERT_NE(cache().addImage("test_box.png"), nullptr) << "decoded again after a purge";
    // removeAll() clears the textures but not the record of failed names, so this stays null
    // without a second diagnostic.
    EXPECT_EQ(cache().addImage("gone.png"), nullptr);
    EXPECT_EQ(diagnosticsNaming("gone.png"), 1u);
}

// ---- The file system ----------------------------------------------------------------------------

TEST_F(TextureCacheTest, NamesThatClimbOutOfTheAssetFoldersAreRefused) {
    // Each name reaches, through "..", a file that exists from one of the search folders.
    const fs::path extra = extraFolder();
    writeFile(extra / "inside.png", solidPng(2, 2));
    // The folder has to exist: the operating system walks through sub before it takes "..", and
    // without it the third case would reach no file.
    fs::create_directories(extra / "sub");
    // The folder's own name, used to climb out of the pack and straight back in. It would come out
    // empty if PLACEHOLDER_DIR ended in a separator.
    const std::string pack = fs::path(PLACEHOLDER_DIR).filename().string();
    const std::vector<std::pair<std::string, fs::path>> cases = {
        {"../" + pack + "/test_box.png", PLACEHOLDER_DIR},
        {"./../" + pack + "/test_red.png", PLACEHOLDER_DIR},
        {"sub/../inside.png", extra},
        {"../assets/inside.png", extra},
    };
    for (const auto& [name, folder] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::is_regular_file(folder / name)) << "the test needs a name that reaches a file";
        expectMissingAsset(name);
        // To its callers a refused name looks just like a missing one: an empty path, no data, no
        // texture and a place in missingNames(). The four lookups together leave a single
        // diagnostic.
        EXPECT_EQ(files().fullPathForFilename(name), "");
        EXPECT_FALSE(files().isFileExist(name));
        EXPECT_FALSE(files().getDataFromFile(name).has_value());
        EXPECT_EQ(cache().addImage(name), nullptr);
        EXPECT_TRUE(files().missingNames().count(name));
        EXPECT_EQ(diagnosticsNaming(name), 1u);
    }
    // Dots inside a name are not a ".." segment.
    writeFile(extra / "two..dots.png", solidPng(2, 2));
    EXPECT_TRUE(files().isFileExist("two..dots.png"));
}

TEST_F(TextureCacheTest, SearchFoldersAreTriedInOrder) {
    // An instance of its own, so that the runtime's search folders and missing names play no part.
    engine::FileSystem fileSystem;
    const fs::path root = fs::path(writableFolder()) / "order";
    // The two copies differ in image size, so their bytes tell which folder was read.
    writeFile(root / "first" / "both.png", solidPng(1, 1));
    writeFile(root / "second" / "both.png", solidPng(2, 2));
    writeFile(root / "second" / "sub dir" / "only second.png", solidPng(3, 3));
    // One folder with a trailing separator and one without: both work.
    fileSystem.setSearchPaths({(root / "first").string() + "/", (root / "second").string()});

    // The full string is compared, so the trailing separator given for the first folder must not
    // end up doubled.
    EXPECT_EQ(fileSystem.fullPathForFilename("both.png"), (root / "first" / "both.png").string());
    EXPECT_EQ(fileSystem.fullPathForFilename("sub dir/only second.png"),
              (root / "second" / "sub dir" / "only second.png").string());
    const auto data = fileSystem.getDataFromFile("both.png");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, solidPng(1, 1));
    // Passing over a folder that lacks the file is no miss as long as a later folder has it.
    EXPECT_TRUE(fileSystem.missingNames().empty());

    // An absolute path is taken as it is, whatever the search folders.
    const std::string absolute = (root / "second" / "both.png").string();
    EXPECT_EQ(fileSystem.fullPathForFilename(absolute), absolute);
    EXPECT_EQ(fileSystem.fullPathForFilename(absolute + ".nope"), "");

    // A folder is not a file.
    EXPECT_FALSE(fileSystem.isFileExist("sub dir"));
    // Failures are recorded under the name as it was asked for, with no search folder put in front
    // of "sub dir".
    EXPECT_EQ(fileSystem.missingNames(), (std::set<std::string>{absolute + ".nope", "sub dir"}));

    fileSystem.addSearchPath((root / "second" / "sub dir").string());
    EXPECT_TRUE(fileSystem.isFileExist("only second.png"));
}

TEST_F(TextureCacheTest, WritablePathAlwaysEndsInASeparator) {
    engine::FileSystem fileSystem;
    EXPECT_EQ(fileSystem.getWritablePath().back(), '/');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/tmp/game", "/tmp/game/"},
        {"/tmp/game/", "/tmp/game/"},
        {"relative", "relative/"},
        {"", "./"},
    };
    for (const auto& [given, expected] : cases) {
        // The separator is added only where it is missing, and an empty path becomes the current
        // folder, since a bare "/" would mean the root.
        fileSystem.setWritablePath(given);
        EXPECT_EQ(fileSystem.getWritablePath(), expected) << '"' << given << '"';
    }
}

}  // namespace
