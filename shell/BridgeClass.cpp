/*
 * Passes the game's requests to the host activity and takes the host's answers back through the
 * settings store. Outgoing calls go through callHost; the host's callbacks are handed to the frame
 * thread, which writes flags and the banner ratio that game code can read later. A rewarded video
 * thus has no direct reply: its flags are cleared before the call and polled afterwards.
 */
#include "shell/BridgeClass.h"

#include <cmath>
#include <cstdio>

#include "engine/actions_interval.h"
#include "engine/render_texture.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"

namespace {

constexpr float kBannerScaleSeconds = 0.5f;

// Looks the host method up and, when it exists, calls it and releases the class reference.
void callHost(const char* method) {
    engine::JavaBridge& bridge = engine::runtime().javaBridge();
    auto found = bridge.findStaticMethod(hostActivityClassPath, method, "()V");
    // A missing method ends the call quietly, so callers get no sign that the host did nothing.
    if (!found) return;
    bridge.callStaticVoidMethod(*found);
    bridge.releaseLocalRef(*found);
}

void storeBool(const char* key, bool value) {
    engine::SettingsStore& store = engine::runtime().settings();
    store.setBool(key, value);
    store.flush();
}

// Runs the work on the frame thread at the start of the next frame, whichever thread the host
// called from.
template <class Work>
void handOver(Work work) {
    // With no current runtime the work is dropped, not kept for later.
    if (engine::Runtime* rt = engine::Runtime::current()) rt->runOnFrameThread(std::move(work));
}

}  // namespace

void BridgeClass::openURL() { callHost("openURL"); }
void BridgeClass::RateUs() { callHost("RateUs"); }

void BridgeClass::RequestFullScreenAd() {
    // Further requests are swallowed until ShowFullScreenAd clears the flag.
    if (isAdRequested) return;
    isAdRequested = true;
    callHost("requestNewInterstitial");
}

void BridgeClass::ShowFullScreenAd() {
    isAdRequested = false;
    callHost("ShowFullScreenAd");
}

void BridgeClass::ShowRewardedVideo() {
    // Both flags are cleared before the host is asked, so an earlier video's result cannot be
    // taken for this one's.
    storeBool(keys::kIsVideoClosed, false);
    storeBool(keys::kIsVideoCompleted, false);
    callHost("ShowRewardedVideo");
}

bool BridgeClass::checkRewardedVideoClosed() { return engine::runtime().settings().getBool(keys::kIsVideoClosed); }

bool BridgeClass::checkRewardedVideoCompleted() {
    return engine::runtime().settings().getBool(keys::kIsVideoCompleted);
}

void BridgeClass::openShareDialog() {
    engine::Runtime& rt = engine::runtime();
    engine::SceneManager& scenes = rt.sceneManager();
    engine::Scene* scene = scenes.getRunningScene();
    const engine::Size win = scenes.getWinSize();
    const bool landscape = win.width > win.height;
    engine::RenderTexture* target = engine::RenderTexture::create(landscape ? 1024 : 768, landscape ? 768 : 1024);

    if (scene) {
        // callScaleMyView may have left the scene scaled down in height. The picture is taken at
        // full scale, and the old value is put back afterwards.
        const float squeeze = scene->getScaleY();
        scene->setScaleY(1.0f);
        scenes.renderAtOnce();
        target->begin();
        target->drawNode(scene);
        target->end();
        scenes.renderAtOnce();
        scene->setScaleY(squeeze);
    }

    const std::string path = rt.fileSystem().getWritablePath() + kScreenshotFile;
    // An older picture must not survive a failed save: the host would share it as the new one.
    std::remove(path.c_str());
    if (std::string reason; !target->saveToFile(kScreenshotFile, &reason)) {
        engine::diagnosticf("the screenshot could not be saved (%s); nothing is shared", reason.c_str());
        return;
    }
    engine::logf("%s", path.c_str());
    callHost("openShare");
}

void BridgeClass::callScaleMyView(float ratio) {
    // NaN fails both range comparisons, so only the isfinite test catches it.
    if (!std::isfinite(ratio) || ratio <= 0.0f || ratio > 1.0f) {
        engine::diagnosticf("banner ratio %g ignored: it must be a number above 0 and at most 1", double(ratio));
        return;
    }
    handOver([ratio] {
        engine::Runtime& rt = engine::runtime();
        engine::SettingsStore& store = rt.settings();
        store.setBool(keys::kIsAdLoaded, true);
        store.flush();
        store.setFloat(keys::kAdScaleRatio, ratio);
        store.flush();
        // A ratio of 0.9 shrinks the scene to 90% of its height over half a second and leaves the
        // width alone. With no running scene, the ratio is only stored.
        if (engine::Scene* scene = rt.sceneManager().getRunningScene())
            scene->runAction(engine::ScaleTo::create(kBannerScaleSeconds, 1.0f, store.getFloat(keys::kAdScaleRatio)));
    });
}

void BridgeClass::callSetRewardedVideoClosed(bool closed) {
    // False is ignored: the callbacks only ever raise the flags, and ShowRewardedVideo lowers
    // them.
    if (closed) handOver([] { storeBool(keys::kIsVideoClosed, true); });
}

void BridgeClass::callSetRewardedVideoCompleted(bool completed) {
    if (completed) handOver([] { storeBool(keys::kIsVideoCompleted, true); });
}
