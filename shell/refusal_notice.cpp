/*
 * Shows a picture that announces a refused action and takes itself off the screen without help
 * from the caller.
 */
#include "shell/refusal_notice.h"

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/sprite.h"
#include "shell/helpers.h"

namespace {
constexpr int kNoticeZOrder = 100;
constexpr float kNoticeSeconds = 2.0f;
}  // namespace

engine::Sprite* showRefusalNotice(engine::Node* screen, const std::string& image, const engine::Point& position) {
    using namespace engine;
    playSound("wrongActivity.mp3");
    Sprite* notice = Sprite::create(image);
    screen->addChild(notice, kNoticeZOrder, kPopupTag);
    notice->setPosition(position);
    // Shrinking and fading both last 2.0 s, so the removal, and with it the end of the tag's
    // block, comes after both.
    notice->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(kNoticeSeconds, 0.0f), FadeOut::create(kNoticeSeconds)), RemoveSelf::create()));
    return notice;
}
