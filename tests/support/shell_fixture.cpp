/*
 * Starts and ends the game around each test and plays the gestures and checks that job tests
 * share. SetUp goes from the base harness to the globals, the host and the launch; TearDown starts
 * with the application and ends with the base harness. Points in a layer's space are converted to
 * world space and handed to the base class's input helpers, which step a frame per event. The
 * leaving checks compare the logs with counts taken before the press, so earlier play does not
 * disturb them.
 */
#include "tests/support/shell_fixture.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/sprite.h"
#include "engine/transition_fade.h"
#include "jobs/JobScene.h"
#include "jobs/household/DishWasher.h"
#include "shell/GameApp.h"
#include "shell/LevelMap.h"
#include "shell/globals.h"
#include "shell/job_table.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"

namespace engine_test {

void ShellFixture::SetUp() {
    GameFixture::SetUp();
    resetGlobals();
    installHost([] {
        auto methods = hostActivityMethods();
        // The recorded methods carry the harness's class path; they are moved to the game's own
        // before the launch, so calls made while launching already find them.
        for (auto& method : methods) method.classPath = hostActivityClassPath;
        return methods;
    }());
    if (launchAtSetUp()) launch();
}

void ShellFixture::launch() {
    engine::glue::setEntryPoint(&gameEntryPoint);
    engine::glue::libraryLoaded(nullptr, nullptr);
    engine::glue::windowCreated(rt().frameSize());
}

void ShellFixture::TearDown() {
    // The application goes before the runtime it uses, as it would at the end of a process.
    GameApp::owner().reset();
    // Cleared after the application is gone, so that nothing its destruction leaves in the globals
    // reaches the next test.
    resetGlobals();
    GameFixture::TearDown();
}

int ShellFixture::hostCallCount(const std::string& method) const {
    return int(std::count_if(hostCalls().begin(), hostCalls().end(),
                             [&](const engine::JavaMethod& call) { return call.name == method; }));
}

bool ShellFixture::fadingToMap() const {
    auto* fade = dynamic_cast<engine::TransitionFade*>(runningScene());
    if (!fade) return false;
    for (engine::Node* child : fade->getInScene()->getChildren())
        if (dynamic_cast<LevelMap*>(child)) return true;
    return false;
}

void ShellFixture::downIn(const engine::Node* layer, engine::Point point) {
    const engine::Point at = layer->convertToWorldSpace(point);
    down(at.x, at.y);
}
void ShellFixture::moveIn(const engine::Node* layer, engine::Point point) {
    const engine::Point at = layer->convertToWorldSpace(point);
    move(at.x, at.y);
}
void ShellFixture::upIn(const engine::Node* layer, engine::Point point) {
    const engine::Point at = layer->convertToWorldSpace(point);
    up(at.x, at.y);
}
void ShellFixture::tapIn(const engine::Node* layer, engine::Point point) {
    downIn(layer, point);
    // Converted anew, a frame after the press: if the layer moved meanwhile, the lift still lands
    // on the same point of the layer.
    upIn(layer, point);
}

void ShellFixture::startJobAtLevel(int job, int level, std::vector<std::uint32_t> randoms) {
    whichLevel = job;
    rewardValue = 50;
    // The store counts completed levels: level 3 is stored as 2. This and the random values must
    // be in place before the job is created.
    settings().setInteger(keys::userLevelAt(job), level - 1);
    if (!randoms.empty()) scriptRandom(std::move(randoms));
    rt().sceneManager().replaceScene(job_table::createJobScene(job));
    frames(1);
}

void ShellFixture::expectLeavingForTheMap(JobScene* job, bool byHome, bool leaves,
                                          const std::function<void()>& playFirst) {
    // Counted before `playFirst`, so that a write made by the play fails the check too.
    const std::size_t writes = settingsLog().size();
    if (playFirst) playFirst();
    if (byHome)
        tapNode(job->homeButton());
    else
        backKey();
    advance(0.5);
    EXPECT_EQ(fadingTo<LevelMap>(), leaves);
    advance(1.5);
    EXPECT_EQ(runningLayer<LevelMap>() != nullptr, leaves);
    EXPECT_TRUE(writesSince(settingsLog(), writes).empty()) << "the job stores nothing";
}

void ShellFixture::leaveForTheMap(JobScene* job, bool byBack, const std::function<void()>& meanwhile) {
    const std::size_t writes = settingsLog().size();
    const int stops = audioCalls(audioLog(), "stopAllEffects");
    const int taps = effectsPlayed(audioLog(), "TapButton.mp3");
    if (byBack)
        backKey();
    else
        tapNode(job->homeButton());
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    EXPECT_EQ(audioCalls(audioLog(), "stopAllEffects") - stops, byBack ? 1 : 0);
    EXPECT_EQ(effectsPlayed(audioLog(), "TapButton.mp3") - taps, byBack ? 0 : 1);
    if (meanwhile) meanwhile();
    // Whatever `meanwhile` pressed, even home again, must not have added a second tap sound.
    EXPECT_EQ(effectsPlayed(audioLog(), "TapButton.mp3") - taps, byBack ? 0 : 1) << "the job is closed";
    // Home needs the longer wait because its bounce plays before the fade starts.
    advance(byBack ? 0.1 : 0.45);
    EXPECT_TRUE(fadingTo<LevelMap>());
    advance(1.0);
    EXPECT_NE(runningLayer<LevelMap>(), nullptr);
    EXPECT_EQ(writesSince(settingsLog(), writes).size(), 0u) << "a job that is left stores nothing";
}

void ShellFixture::washPiece(DishWasher* job, int k) {
    tapNode(job->piece(k));
    advance(0.5);
    tapNode(job->sponge());
    advance(1.3);
    tapNode(job->piece(k));
    advance(0.8);
}

void ShellFixture::washEveryPiece(DishWasher* job) {
    // Five pieces per level: at level 2, k runs from 10 down to 1.
    for (int k = 5 * job->level(); k >= 1; --k) washPiece(job, k);
    advance(1.0);
}

}  // namespace engine_test
