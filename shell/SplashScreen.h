#pragma once
// The first screen: one picture for 2.0 s, then the title screen without a transition.

#include "engine/layer.h"

namespace engine {
class Scene;
}

class SplashScreen : public engine::Layer {
public:
    static engine::Scene* createScene();
    bool init() override;
    // Replaces the running scene with the title screen at once.
    void Replace();
};
