#pragma once
// The dish-washing job's tables: the five kinds of kitchen piece, where each piece lies in the
// pile and where it goes on the rack. Piece k (1..25) is of kind (k − 1) / 5 + 1; level L uses
// the first 5 × L pieces.

#include <array>

#include "engine/geometry.h"

namespace dish_washer {

inline constexpr int kKindCount = 5;
inline constexpr int kPiecesPerKind = 5;
inline constexpr int kMaxPieces = kKindCount * kPiecesPerKind;
// Piece arrays are indexed from 1; entry 0 and the entries past 5 × L stay empty.
inline constexpr int kPieceSlots = 30;

struct PieceKind {
    const char* image;
    const char* dirtImage;
    engine::Point dirtPosition;  // in the piece's own space
    float pileScale;
    // Pile position before the jitter: pileBase + pileStep × (k − pileStepFrom).
    engine::Point pileBase;
    engine::Point pileStep;
    int pileStepFrom;
    bool jitter;          // x and y each moved by a random offset in [−5, 5)
    bool startRotation;   // a random start angle in [50, 300)
    // Rack position: rackBase + rackStep × (k − rackStepFrom).
    engine::Point rackBase;
    engine::Point rackStep;
    int rackStepFrom;
    float rackScale;
    float rackScaleSeconds;
};

// By kind 1..5 (index kind − 1): dish, bowl, spoon, knife, glass. Glasses go back to their row,
// so their rack place is their pile place (they have no jitter).
inline constexpr std::array<PieceKind, kKindCount> kPieceKinds{{
    {"DW_Dish.png", "DW_Dish_dust.png", {158.17f, 151.83f}, 0.6f, {112, 536}, {0, 5}, 0, true, true,
     {924, 588}, {0, 5}, 0, 0.6f, 0.5f},
    {"DW_bowl.png", "DW_bowl_dust.png", {144.04f, 145.36f}, 0.4f, {75, 331}, {0, 5}, 0, true, true,
     {964, 331}, {0, 5}, 0, 0.35f, 0.5f},
    {"DW_Spoon.png", "DW_Spoon_dust.png", {40.5f, 152}, 0.6f, {75, 356}, {8, 0}, 0, true, false,
     {765, 396}, {8, 0}, 0, 0.6f, 0.5f},
    {"DW_Knife.png", "DW_Knife_dust.png", {199.5f, 26}, 0.55f, {117, 298}, {0, -5}, 0, true, false,
     {920, 298}, {0, -5}, 0, 0.5f, 0.5f},
    {"DW_Glass.png", "DW_Glass_dust.png", {106.65f, 135.56f}, 0.4f, {50, 117}, {90, 0}, 21, false, false,
     {50, 117}, {90, 0}, 21, 0.4f, 0.3f},
}};
static_assert(kPieceKinds.size() == kKindCount);

// A pick takes only pieces below this scale: the pile's scales, never the sink's 1.0 or a washed
// piece's 0.85; a rack tap takes only pieces above it.
inline constexpr float kPileScaleLimit = 0.7f;
inline constexpr float kWashedScale = 0.85f;
static_assert([] {
    for (const PieceKind& kind : kPieceKinds)
        if (!(kind.pileScale < kPileScaleLimit)) return false;
    return kWashedScale > kPileScaleLimit;
}());

// Where a picked piece is washed, and the sponge's own place.
inline constexpr engine::Point kSink{534, 395};
inline constexpr engine::Point kSpongeHome{674, 106};

constexpr int kindOf(int piece) { return (piece - 1) / kPiecesPerKind + 1; }
constexpr int firstPieceOf(int kind) { return kPiecesPerKind * (kind - 1) + 1; }
constexpr const PieceKind& kindData(int piece) { return kPieceKinds[std::size_t(kindOf(piece) - 1)]; }

constexpr engine::Point pilePosition(int piece) {
    const PieceKind& kind = kindData(piece);
    return kind.pileBase + kind.pileStep * float(piece - kind.pileStepFrom);
}
constexpr engine::Point rackPosition(int piece) {
    const PieceKind& kind = kindData(piece);
    return kind.rackBase + kind.rackStep * float(piece - kind.rackStepFrom);
}

static_assert(kMaxPieces < kPieceSlots, "index 0 stays empty");
static_assert(kindOf(1) == 1 && kindOf(5) == 1 && kindOf(6) == 2 && kindOf(25) == kKindCount);
static_assert(firstPieceOf(kKindCount) == 21);
static_assert(pilePosition(1) == engine::Point(112, 541) && pilePosition(15) == engine::Point(195, 356));
static_assert(pilePosition(21) == engine::Point(50, 117) && pilePosition(25) == engine::Point(410, 117));
static_assert(rackPosition(16) == engine::Point(920, 218) && rackPosition(25) == pilePosition(25));

}  // namespace dish_washer
