#pragma once
// The sprite, sound and particle helpers that every screen and job uses. None of them looks at
// the Music switch: muting works through the audio volumes alone.

#include <string>

#include "engine/geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// Creates a sprite from the image file, adds it to the parent at the z-order, then sets its
// position (in the parent's space) and its x and y scale, in that order. The parent owns it.
// A missing image gives an empty sprite (and one diagnostic), never null.
engine::Sprite* createSprite(engine::Node* parent, const std::string& imageFile, const engine::Point& position,
                             unsigned zOrder, float scaleX, float scaleY);

// A star burst added to the node at z-order 1000, with its sound. Big: 100 particles for 2.0 s
// at the screen centre (the point is ignored), with "ViewDone.mp3". Small: 50 particles for
// 0.3 s at the point, with "Sparkle_1.mp3" or "Sparkle_2.mp3" at random. The emitter is never
// removed; it stays, spent, until the node goes.
void setParticle(engine::Node* node, const engine::Point& point, bool big);

// Plays the effect once; its id is dropped.
void playSound(const std::string& file);
// Stops the effect whose id is in SFX, plays the file once and keeps its id in SFX.
void playSFX(const std::string& file);
void TapButton();
void TapItem();
