#pragma once
// The layered girl of the make-up, spa and salon jobs: six or seven stacked sprites in one of
// three looks, irises that follow the finger a little, and (spa and salon) eyes that blink by
// themselves and can be closed and opened again by the job.
//
// A job keeps one GirlCharacter as a member and builds it once in its set-up; the sprites
// belong to the scene graph, this object only points at them and runs the eye machine. All of
// it runs on the main loop: the blink ticks are calls at the end of delays on the eye layer.
//
// What each job uses:
// - MakeUpView: build(job layer, Host::MakeUp, look, afterPart) with a hook that lays its
//   make-up items between the parts; the irises and the eye layer are its items 1 and 2 (it
//   swaps their images); followFinger / returnIrises. No blink: the eye layer keeps the
//   engine's default tag and nothing runs on it.
// - SpaView: build(job layer, Host::Spa, look): the eye layer, the lips and the hair towel at
//   z-order 7; part() for the parts it keeps; startEyeBlink() right after the build;
//   stopEyeBlink(true) and startEyeBlinkFromStop() from its tools and page changes, guarded by
//   eyesClosed(); followFinger / returnIrises.
// - hairSalon: build(its girl layer, Host::Salon, girl): parts 1 to 6 only (no hair), the eye
//   layer from the open eyelid frame. The salon retains the six parts in its own list, adds its
//   squint eyelid, then calls startEyeBlink(); the blink operations as the spa; eyesClosed() is
//   its isBlinkStopped.
//
// The blink counter is the eye layer's tag. Eye frames: "HSM_Girl_EyeClose_<look>_<f>.png",
// f 4 open, 3 and 2 half closed, 1 closed; a frame index k 0..6 shows f = 4 3 2 1 2 3 4, so
// index 3 is the closed eye and 0 and 6 the open one.

#include <array>
#include <functional>
#include <string>

#include "engine/geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class GirlCharacter {
public:
    enum class Host { MakeUp, Spa, Salon };
    // In creation order; each draws over the ones before it (same z-order) unless a job's
    // z-orders say otherwise.
    enum class Part { Body, EyeWhites, Irises, Face, EyeLayer, Lips, Hair };
    static constexpr int kPartCount = 7;

    // Where the irises rest and where they return when the finger lifts.
    static constexpr engine::Point kIrisBase{680, 449};
    // How far of the way toward the finger the irises move.
    static constexpr float kIrisFollow = 0.01f;
    // The eye machine ticks this often, the first tick this long after an operation starts.
    static constexpr float kTickSeconds = 0.15f;
    // Z-order of the spa's eye layer, lips and hair towel (all else is at 0).
    static constexpr int kSpaUpperZOrder = 7;

    // The look, 1..3: arc4random() % 3 + 1. Jobs draw it once, when their layer is created.
    static int drawLook();
    // The eye frame file of the look for frame f (1 closed .. 4 open).
    static std::string eyeFrameImage(int look, int frame);
    // The frame that index k (0..6) shows, 0 for any other index (no change).
    static int frameForIndex(int k);
    // The file, position and z-order of a part for a job and a look; an empty file for the
    // salon's hair, which it draws itself.
    static std::string partImage(Part part, Host host, int look);
    static engine::Point partPosition(Part part);
    static int partZOrder(Part part, Host host);

    GirlCharacter() = default;
    // The eye machine's calls point at this object: it stays where the job built it.
    GirlCharacter(const GirlCharacter&) = delete;
    GirlCharacter& operator=(const GirlCharacter&) = delete;

    // Called after each part is created, so that a job can lay its own sprites between them.
    using PartHook = std::function<void(Part part, engine::Sprite* sprite)>;
    // Creates the parts on the parent in creation order at scale 1, with the job's files and
    // z-orders, and takes the iris base from the irises. For the spa and the salon the blink
    // counter starts at 1 (the first blink then starts at once); nothing runs until the job
    // calls startEyeBlink().
    void build(engine::Node* parent, Host host, int look, const PartHook& afterPart = {});

    // The part's sprite; null before build() and for the salon's hair.
    engine::Sprite* part(Part part) const { return m_parts[std::size_t(part)]; }
    engine::Sprite* irises() const { return part(Part::Irises); }
    engine::Sprite* eyeLayer() const { return part(Part::EyeLayer); }
    int look() const { return m_look; }
    const engine::Point& irisBase() const { return m_irisBase; }

    // Iris follow, on every touch moved before any other work of the job: the irises move to
    // base − (base − touch) × 0.01, per axis in single precision. The touch is in the space of
    // the irises' parent (the job layer, or the salon's girl layer at the same place).
    void followFinger(const engine::Point& touch);
    // Iris return, on every touch ended or cancelled before any other work: back on the base.
    void returnIrises();

    // The idle blink: a tick every 0.15 s that draws arc4random() and blinks 5.25 to 7.5 s
    // apart (frames 3 2 1 2 3 4 over six ticks after each reset of the counter).
    void startEyeBlink();
    // Marks the eyes closed, then closes them step by step and holds them shut. Every caller
    // passes true; the argument does not change what happens. Called while the eyes are
    // already shut it opens and closes them again over seven ticks: test eyesClosed() first.
    void stopEyeBlink(bool hold);
    // Clears the mark, opens the eyes step by step, then after 3.0 to 4.5 s (arc4random)
    // resumes the idle blink.
    void startEyeBlinkFromStop();
    // True from stopEyeBlink until the next startEyeBlinkFromStop.
    bool eyesClosed() const { return m_eyesClosed; }

private:
    void showFrameIndex(int k);
    void idleTick();
    // The closing or reopening machine with step e (+1 or −1).
    void startStepping(int step, bool closing);
    void stepTick(int step, bool closing);
    void repeatTicks(std::function<void()> tick);

    std::array<engine::Sprite*, kPartCount> m_parts{};
    int m_look = 1;
    engine::Point m_irisBase = kIrisBase;
    bool m_eyesClosed = false;
};
