#pragma once
// Job 16, food garnishing: an order card slides in showing a dish with garnishes on it, and the
// serving plate rises from below. The player chooses the dish from the four dish plates at the
// left edge, then taps garnish buttons on the scrolling strip to put each garnish on the dish or
// take it off again. As soon as the dish is the card's and every garnish of the card is on it,
// the order is done: the plate sinks, the card slides out and the next order comes. Level L
// has 2L orders with the first 2L garnishes usable; after the last one the popup follows.
//
// State in the sprites: the serving plate's tag is L; the dish on it has opacity 0 until a dish
// is chosen for the order, 255 after, and its tag is the chosen dish (1..4); the card's tag is
// the ordered dish; a garnish button's opacity is 255 while its garnish is off the dish and 254
// while it is on (its overlay on the dish at 255); the dish plate of the dish on the serving
// plate is tinted 150 and cannot be chosen again; the background's tag counts the orders done,
// and a delay on it is the busy lock (2.0 s at the start and after each order).
//
// The garnish list of an order is shuffled 5 to 15 times (the count drawn with arc4random) by
// the standard library's shuffle over the engine's shuffle generator, which starts from the
// same fixed seed at every launch and serves nothing else: the orders repeat launch after
// launch for the same arc4random values.

#include <vector>

#include "jobs/household/ItemStripJob.h"

class FoodGarnisherWorker : public ItemStripJob {
public:
    static engine::Scene* createScene();
    // The job layer, or null when it cannot be built.
    static FoodGarnisherWorker* create();
    FoodGarnisherWorker() : ItemStripJob(16) {}

    // A new order: the card gets the dish and the garnishes drawn for it and slides in, and the
    // serving plate rises. Runs 1.0 s after the job opens and after each order but the last.
    void generateHint();
    // The order's end when the dish is the card's and all the card's garnishes are on it
    // (other garnishes on the dish do not matter). Runs after every dish choice and toggle.
    void checkItemDone();

    engine::Sprite* servingPlate() const { return m_servingPlate; }
    engine::Sprite* dish() const { return m_dish; }
    // Garnish g's overlay on the dish (g 1..10), null outside.
    engine::Sprite* overlay(int g) const;
    // Dish plate k (k 0..3, holding dish k + 1), null outside.
    engine::Sprite* dishPlate(int k) const;
    engine::Sprite* card() const { return m_card; }
    // The garnish numbers of the current order, in the card's order.
    const std::vector<int>& order() const { return m_order; }
    int usableGarnishes() const { return m_usableGarnishes; }

protected:
    void buildJob() override;
    void firstStep() override;
    void jobTouchBegan(const engine::Point& point) override;
    bool usesBackgroundLock() const override { return true; }
    // The garnish toggle: on (with a sparkle) or off (with TapItem), then the completion test.
    void itemTapped(int i) override;

private:
    // The first selectable dish plate under the point goes onto the serving plate.
    void chooseDish(const engine::Point& point);
    // The card slid out: the serving plate cleared, every button and plate free again, and the
    // next order or the end.
    void nextOrder();

    engine::Sprite* m_servingPlate = nullptr;
    engine::Sprite* m_dish = nullptr;
    std::vector<engine::RefPtr<engine::Sprite>> m_overlays;    // garnish g at g − 1
    std::vector<engine::RefPtr<engine::Sprite>> m_dishPlates;  // dish k + 1 at k
    int m_usableGarnishes = 0;
    engine::Sprite* m_card = nullptr;
    std::vector<int> m_order;
};
