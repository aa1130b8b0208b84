/*
 * Brings the game up and carries it through background and foreground. Launch sets up the view and
 * its design size, then the stored values, then the music, and runs the splash scene last, so the
 * screens find a filled store. Going to the background pauses scenes and sound and mutes the
 * volumes; coming back resumes both but restores the volumes only while Music is 1.
 */
#include "shell/GameApp.h"

#include <limits>

#include "engine/runtime.h"
#include "engine/scene.h"
#include "shell/SplashScreen.h"
#include "shell/globals.h"
#include "shell/scene_switch.h"
#include "shell/stored_keys.h"

using namespace engine;

namespace {

// Muted volume: the smallest positive normal float, not 0.
constexpr float kMutedVolume = std::numeric_limits<float>::min();

// The deduced type of the value picks the setter, so the literal matters: 100 is stored as an
// integer, 0.0f as a float. A type that is neither bool nor int goes to setFloat.
void storeAndFlush(SettingsStore& store, const char* key, auto value) {
    if constexpr (std::is_same_v<decltype(value), bool>)
        store.setBool(key, value);
    else if constexpr (std::is_same_v<decltype(value), int>)
        store.setInteger(key, value);
    else
        store.setFloat(key, value);
    store.flush();
}

// The first-start defaults, each flushed. "FirstLoad" comes last, so a start cut short in the
// middle is done again, whole, at the next launch.
void writeFirstStartDefaults(SettingsStore& store) {
    storeAndFlush(store, keys::kTotalCoins, 100);
    storeAndFlush(store, keys::kGirlStamina, 0.0f);
    storeAndFlush(store, keys::kUnLockedLevelNo, 1);
    for (int job = 1; job <= keys::kLevelKeyCount; ++job) storeAndFlush(store, keys::userLevelAt(job).c_str(), 0);
    storeAndFlush(store, keys::kFirstLoad, true);
}

}  // namespace

std::unique_ptr<GameApp>& GameApp::owner() {
    static std::unique_ptr<GameApp> application;
    return application;
}

GameApp::~GameApp() {
    // The owner is a function-local static, so this can run at process exit, when there may be no
    // current runtime.
    if (Runtime* rt = Runtime::current()) rt->audio().end();
}

void GameApp::initGLContextAttrs() {
    ContextAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    attributes.multisamplingCount = 0;
    runtime().sceneManager().setContextAttributes(attributes);
}

bool GameApp::applicationDidFinishLaunching() {
    Runtime& rt = runtime();
    SceneManager& scenes = rt.sceneManager();
    if (!scenes.getView()) scenes.setView(WindowView::create(kViewName));
    isIphone5 = true;
    scenes.setDisplayStats(false);
    scenes.setProjection(Projection::TwoD);
    scenes.setAnimationInterval(double(1.0f / 60.0f));
    const Size frame = scenes.getFrameSize();
    // ExactFit scales each axis by itself: a 1920 x 1080 frame shows 1024 x 768 at 1.875 across
    // and about 1.41 down. A square frame counts as portrait.
    if (frame.width > frame.height)
        scenes.getView()->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
    else
        scenes.getView()->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);

    installBannerSqueeze();

    SettingsStore& store = rt.settings();
    // These two are reset at every launch, unlike the first-start defaults.
    storeAndFlush(store, keys::kAdScaleRatio, 1.0f);
    storeAndFlush(store, keys::kIsAdLoaded, false);
    // True means the defaults are already stored, so later launches keep the player's coins and
    // levels.
    if (!store.getBool(keys::kFirstLoad)) writeFirstStartDefaults(store);

    rt.audio().playBackgroundMusic("music1.mp3", true);
    scenes.runWithScene(SplashScreen::createScene());
    return true;
}

void GameApp::applicationDidEnterBackground() {
    Runtime& rt = runtime();
    rt.sceneManager().pause();
    rt.audio().pauseBackgroundMusic();
    rt.audio().pauseAllEffects();
    rt.audio().setBackgroundMusicVolume(kMutedVolume);
    rt.audio().setEffectsVolume(kMutedVolume);
}

void GameApp::applicationWillEnterForeground() {
    Runtime& rt = runtime();
    rt.sceneManager().resume();
    rt.audio().resumeBackgroundMusic();
    rt.audio().resumeAllEffects();
    // With any other value the music still resumes, but at the muted volume.
    if (Music == 1) {
        rt.audio().setBackgroundMusicVolume(1.0f);
        rt.audio().setEffectsVolume(1.0f);
    }
}
