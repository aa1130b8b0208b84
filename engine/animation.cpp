/*
 * Shows an animation's frames on a sprite by mapping progress t to a frame index counted over all
 * loops. The action retains its animation from construction to destruction; each start looks up
 * the sprite and shows the first frame, and update then changes the texture only when the index
 * changes.
 */
#include "engine/animation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/sprite.h"

namespace engine {

Animation* Animation::create(std::vector<std::string> frames, float secondsPerFrame, unsigned loops) {
    auto* animation = new Animation(std::move(frames), secondsFromFloat(secondsPerFrame), loops);
    animation->autorelease();
    return animation;
}

// An unusable frame time becomes 0, which makes the duration 0, so update jumps to the last frame
// before it would divide by this value.
Animation::Animation(std::vector<std::string> frames, double secondsPerFrame, unsigned loops)
    : m_frames(std::move(frames)),
      m_secondsPerFrame(std::isfinite(secondsPerFrame) && secondsPerFrame > 0.0 ? secondsPerFrame : 0.0),
      m_loops(std::max(1u, loops)) {}

Animate* Animate::create(Animation* animation) {
    auto* action = new Animate(animation);
    action->autorelease();
    return action;
}

Animate::Animate(Animation* animation)
    : ActionInterval(animation ? animation->duration() : 0.0), m_animation(animation) {
    if (m_animation) m_animation->retain();
}

Animate::~Animate() {
    if (m_animation) m_animation->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_sprite = dynamic_cast<Sprite*>(target);
    if (!m_sprite || !m_animation || m_animation->frames().empty()) {
        m_sprite = nullptr;
        return;
    }
    // Must match the texture set next, because show skips an index equal to m_shown.
    m_shown = 0;
    m_sprite->setTexture(m_animation->frames().front());
}

void Animate::update(float t) {
    if (!m_sprite) return;
    const std::size_t perLoop = m_animation->frames().size();
    const std::size_t total = perLoop * m_animation->loops();
    if (t >= 1.0f || m_duration <= 0.0) {
        show(total - 1);
        return;
    }
    // Progress arrives as a float; without a little slack a frame boundary that the elapsed
    // time has reached (within the timing epsilon) could round down to the frame before.
    const double slack = double(total) * 2.0 * FLT_EPSILON + kTimeEpsilon / m_animation->secondsPerFrame();
    const double position = std::max(0.0, double(t) * double(total) + slack);
    // The slack can push the position up to total, so the index is capped at the last frame.
    show(std::min(total - 1, std::size_t(position)));
}

void Animate::show(std::size_t index) {
    if (index == m_shown) return;
    m_shown = index;
    // With 3 frames and 2 loops, index 4 shows frame 1 of the list.
    m_sprite->setTexture(m_animation->frames()[index % m_animation->frames().size()]);
}

}  // namespace engine
