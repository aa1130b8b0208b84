#pragma once
// Job 10, the hair salon: the girl in the middle of the screen with a head of 137 hair-piece
// sprites (82 in front of her, 55 behind), a seven-page tool panel of 28 tools at the left edge,
// the home button and a Done button in the top left corner. The tools open by job level; once
// as many tool slots have been used as the level opens, a star burst plays and the Done button
// grows in; its press opens the congratulation popup, which does all saving.
//
// The salon keeps its state in its nodes. A hair piece is its sprite: rotation exactly
// kWetRotation means wet (kDryRotation is what clearing the mark writes), the y scale is its
// length (compared after widening to double, so the floors the tools write count as longer
// than the thresholds), opacity 0 is shaved, the tag is its kind and the colour its dye. An
// active foam or drop of a pool carries its piece's index + kPoolTagBase in its tag; idle salon
// sprites wait at the park point instead of being hidden or removed.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "jobs/JobScene.h"
#include "jobs/beauty/GirlCharacter.h"
#include "jobs/beauty/hairSalonData.h"
#include "shell/ScrollLayerOwner.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

namespace engine {
class Layer;
class ParticleSystem;
class SpriteBatchNode;
}  // namespace engine

class hairSalon : public JobScene, public ScrollLayerOwner {
public:
    static constexpr float kWetRotation = 180.0f;
    static constexpr float kDryRotation = 180.1f;
    static constexpr float kShortLength = 0.2f;
    static constexpr float kStubLength = 0.05f;
    static constexpr int kStraightTag = 1;
    static constexpr int kCurlTag = 2;
    static constexpr int kSoftCurlTag = 3;
    static constexpr engine::Color3B kNaturalHairColor{30, 30, 30};
    static constexpr engine::Point kHairAnchor{0.48f, 0.04f};
    static constexpr int kFrontHairZOrder = 3;
    static constexpr int kBackHairZOrder = 1;
    static constexpr int kGirlZOrder = 2;

    static constexpr int kPoolSize = 1000;
    static constexpr int kPoolTagBase = 1000;
    // The tag a pool sprite carries once it has been released.
    static constexpr int kReleasedPoolTag = 1;

    static constexpr int kUsedSlotCount = 50;
    // The finish latch: set once the finish rule has held, so that it never holds again.
    static constexpr int kFinishLatch = 49;
    // setPanel's page for the Done press: one that no drag reaches.
    static constexpr int kDonePage = 100;
    static constexpr int kNoTool = -1;

    // A new scene holding a new salon layer (without it when the layer cannot be built).
    static engine::Scene* createScene();
    // The new salon layer, autoreleased; null when it cannot be built.
    static hairSalon* create();
    hairSalon() : JobScene(10) {}
    ~hairSalon() override;

    // The page now on show (1..7 from the panel, kDonePage from the Done press). The page
    // handled last changes nothing; any other becomes the current page and resets the tool
    // state: every tool stops its actions and returns to scale 1.0, the four pools are emptied
    // last entry first (a wet piece that carried foam or a drop is dried), the dye colour goes
    // back to 0 and no tool is selected. Tool flags, isToolInUse, used slots, sounds and the
    // hair's length, shape and colour stay.
    void setPanel(int page) override;

    // The finish rule, at every lift: when the used slots (the latch included) add up to the
    // open tools (the open tools among 0..13, plus one when any bottle is open), the latch is
    // set and, unless the Done button already moves, the big star burst plays and the Done
    // button grows in and pulses.
    void checkViewDone();

    // ---- The girl. Built once by the set-up; her six parts stand on girlLayer, between the
    // back hair (z 1) and the front hair (z 3).
    void createCharacter();
    void startEyeBlink();
    void startEyeBlinkFromStop();
    void stopEyeBlink(bool hold);
    // Always the lip reset first (lips still at scale 1, eye layer shown, squint hidden); with 2
    // then the squint: the half-closed eyelids in turn and pulsing lips.
    void LipAction(int mode);
    bool isBlinkStopped() const { return m_character.eyesClosed(); }

    // ---- The hair.
    // Creates the 82 front and 55 back pieces at their roots as straight natural strands.
    void setHair();
    // The image-name pattern of a kind, with one %d for the frame: empty for an unknown tag.
    static const char* getHairName(int tag);
    // The image of a kind's frame (1 at rest, 2 in the blower's flutter); empty for an unknown tag.
    static std::string hairImage(int tag, int frame);
    // Applies the start style of the girl's look to every piece, front pieces first.
    void setHairStyle();

    // ---- The tool panel.
    void createPanel();
    // The dye colour of colorIndex (white outside 1..14).
    engine::Color3B getHairColor() const;

    // ---- The foam and drop pools. An add takes the pool's next parked sprite (a full pool
    // ignores it); a remove parks the last active sprite and moves the later entries' places and
    // tags down one slot, so the active entries keep their order.
    void addShmpooBubbleFront(const engine::Point& point, int piece);
    void addShmpooBubbleBack(const engine::Point& point, int piece);
    void addShowerDropFront(const engine::Point& point, int piece);
    void addShowerDropBack(const engine::Point& point, int piece);
    void removeShmpooBubbleFront(int slot);
    void removeShmpooBubbleBack(int slot);
    void removeShowerDropFront(int slot);
    void removeShowerDropBack(int slot);

    // The tools' work on the hair, once a frame: the block of the first set flag in the order
    // towel, shampoo, shower, comb, blower, hair grower, scissor, trimmer, razor, straightener,
    // curler, soft curler, colour, steamer. The frame time is not used.
    void update(float dt) override;

    // Touch-down past the frame's gates: the Done press, a pick on the panel or the start of
    // the picked tool outside it, then the comb's grab. Move: the irises, the used slot and the
    // tool's feedback. Lift and cancel: everything the touch started stops, then the finish
    // rule.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The panel's column in the layer's space, edges included: no tool starts and no slot is
    // marked there.
    engine::Rect panelRect() const;

    // ---- State, as the salon's parts share it.
    int level() const { return m_level; }
    engine::Sprite* doneButton() const { return m_doneButton; }
    engine::Sprite* squintEyelid() const { return m_squintEyelid; }
    engine::Sprite* towelSprite() const { return m_towel; }
    engine::Sprite* soundPacer() const { return m_soundPacer; }
    engine::ParticleSystem* showerParticles() const { return m_showerParticles; }
    engine::ParticleSystem* steamParticles() const { return m_steamParticles; }
    engine::ParticleSystem* blowerParticles() const { return m_blowerParticles; }
    engine::ParticleSystem* otherToolParticles() const { return m_otherToolParticles; }
    const GirlCharacter& character() const { return m_character; }

    // The girl's look 1..3: her art and the start style.
    int girl = 1;
    engine::Layer* girlLayer = nullptr;
    // Body, eye whites, irises, face, eye layer, lips; each retained.
    std::vector<engine::Sprite*> girlParts;
    engine::Point irisBasePos;
    // The pieces by index, each retained.
    std::vector<engine::Sprite*> frontHair;
    std::vector<engine::Sprite*> backHair;

    // The tool in use; both blowers set the one blower flag. Read every frame by update.
    struct ToolFlags {
        bool blower = false;
        bool scissor = false;
        bool hairGrower = false;
        bool trimmer = false;
        bool razor = false;
        bool curler = false;
        bool straightener = false;
        bool softCurler = false;
        bool colour = false;
        bool shampoo = false;
        bool shower = false;
        bool towel = false;
        bool steamer = false;
        bool comb = false;
    };
    ToolFlags toolFlags;
    // The comb's grabbed pieces: (index, rotation at the grab), filled at the touch-down that
    // starts the comb and emptied at its lift.
    std::vector<engine::Point> frontGrabList;
    std::vector<engine::Point> backGrabList;

    int colorIndex = 0;
    // Each list holds kPoolSize sprites, each retained; entries 0 .. count − 1 are active.
    std::vector<engine::Sprite*> frontFoamPool;
    std::vector<engine::Sprite*> backFoamPool;
    std::vector<engine::Sprite*> frontDropPool;
    std::vector<engine::Sprite*> backDropPool;
    int frontFoamCount = 0;
    int backFoamCount = 0;
    int frontDropCount = 0;
    int backDropCount = 0;

    // The tools by tool id, each retained.
    std::vector<engine::Sprite*> panelTools;
    // The panel page handled last: 0 while the job is set up, then what setPanel was told.
    int currentPanel = 0;
    // The picked tool, kNoTool for none.
    int selectedTool = 0;
    // Which tool slots have been used (tools 0..13, then one per bottle row), and the latch.
    std::array<std::uint8_t, kUsedSlotCount> usedSlots{};

protected:
    void buildJob() override;
    void firstStep() override;
    void jobTouchBegan(const engine::Point& point) override;

private:
    // ---- Touch.
    bool pick(const engine::Point& finger);
    void startTool(const engine::Point& finger);
    void grabHair(const engine::Point& finger);
    void markUsedSlot();
    void toolFeedback(const engine::Point& finger);
    void playPaced(const char* sound, float pace);
    void addFoamPuff(const engine::Point& finger);
    void restartParticles(engine::ParticleSystem* system, const engine::Point& finger);
    void startLoop(const char* sound);

    // ---- The tools' blocks (the finger point F in the layer's space).
    void towelBlock(const engine::Point& f);
    void shampooBlock(const engine::Point& f);
    void showerBlock(const engine::Point& f);
    void combBlock(const engine::Point& f);
    void blowerBlock(const engine::Point& f);
    void hairGrowerBlock(const engine::Point& f);
    enum class Cutter { Scissor, Trimmer, Razor };
    void cutBlock(const engine::Point& f, Cutter cutter);
    void styleBlock(const engine::Point& f, int tag);
    void colourBlock(const engine::Point& f);
    void steamerBlock(const engine::Point& f);
    // The shampoo's and the steamer's walk: for each piece within reach, its wet mark cleared,
    // the point on it where foam or a drop settles, when that lies within 20 of the finger.
    void settleAlong(const engine::Point& f, const engine::Rect& target, float tolerance,
                     const std::function<void(bool front, int piece, const engine::Point& at)>& settle);
    void dropCutOff(engine::Sprite* piece, const engine::Point& local, float oldLength, float cutLength, float scaleX);
    // F in the piece's own space, and a point of the piece in the layer's space.
    engine::Point inPiece(const engine::Sprite* piece, const engine::Point& f) const;
    engine::Point onPiece(const engine::Sprite* piece, const engine::Point& local) const;
    // Where along a piece foam or steam settles for the finger at local y.
    static float snapAlong(const engine::Sprite* piece, int index, float y);
    // The pool's remove by layer and kind.
    void removeFrom(bool front, bool drops, int slot);

    void createPools();
    void createParticleSystems();
    void pressDone();
    // Clears a piece's wet mark: exactly kWetRotation becomes kDryRotation.
    static void clearWetMark(engine::Sprite* piece);
    // The pool's pieces: the front hair for the front pools, the back hair for the back ones.
    void emptyPool(std::vector<engine::Sprite*>& pool, int& count, const std::vector<engine::Sprite*>& pieces,
                   bool isDrop);
    void addFoam(std::vector<engine::Sprite*>& pool, int& count, const engine::Point& point, int piece);
    void addDrop(std::vector<engine::Sprite*>& pool, int& count, const engine::Point& point, int piece);
    static void removeEntry(std::vector<engine::Sprite*>& pool, int& count, int slot, bool isDrop);

    GirlCharacter m_character;
    engine::Sprite* m_soundPacer = nullptr;
    engine::Sprite* m_doneButton = nullptr;
    engine::Sprite* m_squintEyelid = nullptr;
    engine::Sprite* m_towel = nullptr;
    engine::SpriteBatchNode* m_foamBatch = nullptr;
    engine::SpriteBatchNode* m_dropBatch = nullptr;
    engine::ParticleSystem* m_showerParticles = nullptr;
    engine::ParticleSystem* m_steamParticles = nullptr;
    engine::ParticleSystem* m_blowerParticles = nullptr;
    engine::ParticleSystem* m_otherToolParticles = nullptr;
    int m_level = 1;
};
