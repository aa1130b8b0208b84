/*
 * Shows one picture and lets a single timer hand over to the title screen, whose scene is built
 * only when the timer fires, not while this screen is being set up.
 */
#include "shell/SplashScreen.h"

#include "engine/scene.h"
#include "shell/MainScreen.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

engine::Scene* SplashScreen::createScene() { return createSceneWith<SplashScreen>(); }

bool SplashScreen::init() {
    if (!engine::Layer::init()) return false;
    layout::squeezeWideScreen(this);
    createSprite(this, "splash-screen.png", layout::screenCentre(), 0, 1.0f, 1.0f);
    scheduleOnce([this](float) { Replace(); }, 2.0f, "Replace");
    return true;
}

void SplashScreen::Replace() { engine::runtime().sceneManager().replaceScene(MainScreen::createScene()); }
