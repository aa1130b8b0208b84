#pragma once
// Job 15, food cooking: up to three customers stand behind the counter, each wishing a dish in
// a bubble. A dish cooks in a pot in two taps (its ingredient, then the common ingredient), goes
// onto the plate with a tap on the ready pot and is served with a tap on the plate; the first
// customer who wished it leaves and another comes. A dish that nobody wishes gets a rocking bin
// and can be thrown away. 2 × L + 1 served dishes end the job.
//
// State kept in the sprites: the counter's tag is L; a pot's content tag is its state (0..4)
// and its front's tag the ingredient cooking in it (0..4); the plate's tag counts the dishes
// served; the dish on the plate shows at opacity 255 and is hidden at 0, and its tag is the dish
// number; a customer's tag is its wish. An ingredient above L is unavailable (opacity 0).

#include <array>
#include <functional>

#include "jobs/JobScene.h"
#include "jobs/household/FoodCookingData.h"

namespace engine {
class Layer;
}

class FoodCooking : public JobScene {
public:
    static engine::Scene* createScene();
    FoodCooking() : JobScene(15) {}
    ~FoodCooking() override;

    // Adds one customer while fewer than three stand, and arms its own next call 5 to 8 s later.
    void generateCustomer();

    int level() const;
    // Pot 0 (A) or 1 (B), and one of its parts.
    engine::Sprite* pot(int pot, food_cooking::PotPart part = food_cooking::kPot) const;
    int potState(int pot) const;
    // Ingredient 0..4 (dish i + 1).
    engine::Sprite* ingredient(int i) const { return m_ingredients[std::size_t(i)]; }
    engine::Sprite* commonIngredient() const { return m_common; }
    engine::Sprite* plate() const { return m_plate; }
    engine::Sprite* dish() const { return m_dish; }
    // The discard bin standing on the plate, or null.
    engine::Sprite* bin() const { return m_bin; }
    engine::Sprite* ring(int i) const { return m_rings[std::size_t(i)]; }
    engine::Layer* customerLayer() const { return m_customers; }

protected:
    void buildJob() override;
    void firstStep() override;
    void jobTouchBegan(const engine::Point& point) override;
    bool usesBackgroundLock() const override { return true; }

private:
    void buildPot(int pot);
    void buildCustomer(int wish, const engine::Point& place);
    engine::Point customerPlace();
    bool potActs(int pot, int state) const;
    void placeRing(int ring, const engine::Point& at);
    void hideRing(int ring) { placeRing(ring, kParkPoint); }
    // The lid shakes for 2.3 s, then `done` runs.
    void shakeLid(int pot, std::function<void()> done);

    bool discard(const engine::Point& point);
    bool serve(const engine::Point& point);
    bool addCommon(const engine::Point& point);
    bool takeReadyPot(const engine::Point& point);
    bool addIngredient(const engine::Point& point);
    // The ready pot's dish onto the plate, with the bin when nobody wishes it.
    void putOnPlate(int pot);
    bool someoneWishes(int dish) const;

    // Each entry retained while the job lives.
    std::array<std::array<engine::Sprite*, food_cooking::kPotParts>, food_cooking::kPotCount> m_pots{};
    std::array<engine::Sprite*, food_cooking::kDishCount> m_ingredients{};
    engine::Sprite* m_common = nullptr;
    engine::Sprite* m_plate = nullptr;
    engine::Sprite* m_dish = nullptr;
    engine::Sprite* m_bin = nullptr;
    std::array<engine::Sprite*, food_cooking::kRingCount> m_rings{};
    engine::Layer* m_customers = nullptr;
};
