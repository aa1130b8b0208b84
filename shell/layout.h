#pragma once
// Small layout rules shared by every screen.

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/runtime.h"

namespace layout {

// How far the wide-screen layout moves edge buttons out, so that they stay near the edge of a
// layer squeezed to 0.8 along the long axis.
inline constexpr float kSideOffset = 130.0f;
// Every screen change fades through black over this long.
inline constexpr float kScreenFadeSeconds = 1.0f;
// The only key the game handles: the Android back key.
inline constexpr int kBackKey = 6;

// True when the window is wider than high (the landscape design space 1024 × 768).
inline bool isLandscape() {
    const engine::Size win = engine::runtime().sceneManager().getWinSize();
    return win.width > win.height;
}

// The landscape value or the portrait one.
template <class T>
T byOrientation(T landscape, T portrait) {
    return isLandscape() ? landscape : portrait;
}

// The wide-screen squeeze of a screen's root layer: 0.8 along the long axis.
inline void squeezeWideScreen(engine::Node* layer) {
    if (isLandscape())
        layer->setScaleX(0.8f);
    else
        layer->setScaleY(0.8f);
}

// The centre of the design space.
inline engine::Point screenCentre() { return byOrientation(engine::Point(512, 384), engine::Point(384, 512)); }

}  // namespace layout
