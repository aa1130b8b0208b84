#pragma once
// Frame animation: a sprite shows a list of image files in turn, a fixed time each.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/ref.h"

namespace engine {

class Sprite;

// The frames of an animation: image file names, each shown for secondsPerFrame, the whole list
// played `loops` times (at least once). Shared freely between animate actions.
class Animation final : public Ref {
public:
    static Animation* create(std::vector<std::string> frames, float secondsPerFrame, unsigned loops = 1);

    const std::vector<std::string>& frames() const { return m_frames; }
    double secondsPerFrame() const { return m_secondsPerFrame; }
    unsigned loops() const { return m_loops; }
    // frames × seconds per frame × loops.
    double duration() const { return double(m_frames.size()) * m_secondsPerFrame * m_loops; }

private:
    Animation(std::vector<std::string> frames, double secondsPerFrame, unsigned loops);

    std::vector<std::string> m_frames;
    double m_secondsPerFrame;
    unsigned m_loops;
};

// Plays an animation on a sprite by setting its image from the frame's file, so the sprite's
// image name is always the current frame's file. With n frames of d seconds, frame k (from 1)
// shows from (k − 1) × d, the first one as soon as the action starts; it ends after n × d × loops
// on the last frame and does not bring back the image the sprite had before. Forever is a
// RepeatForever of it. On a target that is not a sprite it only takes its time.
class Animate final : public ActionInterval {
public:
    // Retains the animation; a null animation plays nothing and ends at its first step.
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return m_animation; }

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    explicit Animate(Animation* animation);

    // Sets the sprite's image to frame index (over all loops) if it is not the one shown.
    void show(std::size_t index);

    Animation* m_animation;
    Sprite* m_sprite = nullptr;  // the target, when it is a sprite
    std::size_t m_shown = 0;     // index (over all loops) of the frame on show
};

}  // namespace engine
