#pragma once
// The refusal notice of the hub, the stamina shop and the job map, and the tag that marks an
// open notice or popup on a screen: while a screen has a child with kPopupTag it ignores its
// own touches and back key.

#include <string>

#include "engine/geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

inline constexpr int kPopupTag = 1212144;

// Plays "wrongActivity.mp3", then adds the picture to the screen at z-order 100 with kPopupTag,
// at the position in the screen's space. It shrinks to 0 while it fades out over 2.0 s and
// then removes itself, which opens the screen's gate again.
engine::Sprite* showRefusalNotice(engine::Node* screen, const std::string& image, const engine::Point& position);
