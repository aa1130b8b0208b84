#pragma once
// A progress timer of the bar type: shows the part of a sprite's image that the percentage
// uncovers, and the progress-to action that moves the percentage over time.
//
// The bar: along each axis the visible extent is (1 − rate) + rate × percentage / 100 of the
// image, where rate is that axis' bar change rate (0: the axis stays whole, 1: it follows the
// percentage). The extent is centred on the midpoint and then moved, without changing its
// length, to lie inside the image; so midpoint (1, 0) with rate (0, 1) is a full-width bar that
// fills upward from the bottom, and midpoint (0, 0) with rate (1, 0) fills rightward.

#include "engine/action.h"
#include "engine/node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Bar };

    // Shows the sprite's image; the sprite is retained but is not a child. A null sprite gives
    // a timer that draws nothing.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    // The sprite whose image, colour, opacity, flips and blend function are drawn. Its own
    // position, anchor, rotation and scale do not apply: the timer places the image.
    Sprite* getSprite() const { return m_sprite; }
    void setSprite(Sprite* sprite);

    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }

    // 0..100; values outside are clamped, NaN reads as 0.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }

    // Normalised (0, 0) bottom left to (1, 1) top right of the image.
    void setMidpoint(const Point& midpoint) { m_midpoint = midpoint; }
    const Point& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Point& rate) { m_barChangeRate = rate; }
    const Point& getBarChangeRate() const { return m_barChangeRate; }

    // The visible part of the image, normalised as the midpoint is.
    Rect visibleRect() const;

    // Colour and opacity are the sprite's: setting them on the timer sets them on the sprite.
    void setOpacity(std::uint8_t opacity) override;
    void setColor(const Color3B& color) override;

    void draw(Renderer& renderer, const AffineTransform& nodeToFrame) override;

protected:
    ProgressTimer() = default;

private:
    Sprite* m_sprite = nullptr;
    Type m_type = Type::Bar;
    float m_percentage = 0.0f;
    Point m_midpoint{0.5f, 0.5f};
    Point m_barChangeRate{1.0f, 1.0f};
};

// Moves a progress timer's percentage from its value at the start to the target, landing
// exactly on it at the end. On a node that is no progress timer it gives one diagnostic and
// changes nothing.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressTo(double duration, float percent) : ActionInterval(duration), m_to(percent) {}

    ProgressTimer* m_timer = nullptr;
    float m_from = 0.0f;
    float m_to;
};

}  // namespace engine
