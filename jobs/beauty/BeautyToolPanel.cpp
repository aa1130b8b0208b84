/*
 * Collects pages of slot frames and tools, then turns them into one scrolling pager beside a rod.
 * Pages keep the order of the addPage calls, and each slot lands on the newest page. createPager
 * comes last: it hands the collected array to the ScrollLayer and starts both swings.
 */
#include "jobs/beauty/BeautyToolPanel.h"

#include "engine/actions_ease.h"
#include "engine/actions_interval.h"
#include "engine/layer.h"
#include "engine/ref_array.h"
#include "engine/sprite.h"
#include "shell/ScrollLayer.h"
#include "shell/helpers.h"
#include "shell/layout.h"

using namespace engine;

BeautyToolPanel::BeautyToolPanel(Node* jobLayer) : m_jobLayer(jobLayer), m_pages(RefArray::create()) {
    m_pages->retain();
    m_rod = createSprite(jobLayer, "HSM_PanelRod.png",
                         Point(kRodX - kSwingDistance, layout::byOrientation(384.0f, 512.0f)), 0, 1, 1);
}

BeautyToolPanel::~BeautyToolPanel() { m_pages->release(); }

Layer* BeautyToolPanel::addPage() {
    m_lastPage = Layer::create();
    m_pages->addObject(m_lastPage);
    ++m_pageCount;
    return m_lastPage;
}

Sprite* BeautyToolPanel::addSlot(float y) {
    if (!m_lastPage) addPage();
    return createSprite(m_lastPage, "HSM_Panel.png", Point(kSlotX, y), 0, 1, 1);
}

Sprite* BeautyToolPanel::addTool(Sprite* frame, const std::string& image, const Point& inFrame) {
    Sprite* tool = createSprite(frame, image, inFrame, 0, 1, 1);
    tool->setAnchorPoint(Point(0.5f, 0.0f));
    return tool;
}

ScrollLayer* BeautyToolPanel::createPager() {
    m_pager = ScrollLayer::create(m_pages, 0);
    // Leaving here keeps the rod parked off screen at x −1485.
    if (!m_pager) return nullptr;
    m_jobLayer->addChild(m_pager);
    m_pager->setTouchRect(Rect(0, 0, kColumnWidth, layout::byOrientation(768.0f, 1024.0f)));
    m_pager->setPosition(Point(-kSwingDistance, 0));
    // The rod moves by 1500, from −1485 to 15, and the pager from −1500 to 0: equal distance, time
    // and easing keep them side by side.
    m_rod->runAction(EaseElasticOut::create(MoveBy::create(kSwingSeconds, Point(kSwingDistance, 0)), kElasticPeriod));
    m_pager->runAction(EaseElasticOut::create(MoveTo::create(kSwingSeconds, Point(0, 0)), kElasticPeriod));
    return m_pager;
}

bool BeautyToolPanel::hits(const Sprite* tool, const Node* jobLayer, const Point& touch) {
    const Node* frame = tool->getParent();
    if (!frame) return false;
    // The bounding box is in the frame's space, so going through world space takes in the pager's
    // current scroll.
    return tool->getBoundingBox().containsPoint(frame->convertToNodeSpace(jobLayer->convertToWorldSpace(touch)));
}
