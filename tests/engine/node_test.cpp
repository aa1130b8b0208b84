// Transforms, boxes, conversions, read-back and the child list of nodes.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "engine/layer.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "tests/support/game_fixture.h"

using engine::Node;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

// Nodes are built directly, given transforms or children, and checked through their public
// getters, mostly without a running scene. Geometry is compared against boxes and points worked
// out by hand, with a small tolerance where rotation or chained scaling brings in rounding, and
// exactly where a value should read back as it was set. The child list tests follow two orders
// kept by one parent: arrival order and drawing order. Tests about running state and node lifetime
// start a scene first, because those effects depend on entering it and on frames passing.
class NodeTest : public engine_test::GameFixture {
protected:
    // A plain node with a content size and the sprite's default anchor.
    Node* box(Size size) {
        Node* node = Node::create();
        node->setContentSize(size);
        node->setAnchorPoint(Point(0.5f, 0.5f));
        return node;
    }
};

void expectRectNear(const Rect& actual, const Rect& expected) {
    // Sines and cosines of 90 and 180 degrees aren't exact in floating point, so turned boxes miss
    // the whole numbers slightly.
    constexpr float kTolerance = 1e-3f;
    EXPECT_NEAR(actual.minX(), expected.minX(), kTolerance);
    EXPECT_NEAR(actual.minY(), expected.minY(), kTolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, kTolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, kTolerance);
}

// One row of the transform table: the settings for the node and the box they should produce.
struct BoxCase {
    const char* name;
    Point position;
    Point anchor;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Rect expected;  // bounding box of a 100 × 50 node in its parent's space
};

TEST_F(NodeTest, BoundingBoxFollowsTheTransform) {
    // Two rows worked out: the quarter turn swaps 100 × 50 into 50 × 100 about (200, 100), so its
    // corner is (200 - 25, 100 - 50) = (175, 50). With the anchor ignored and scale 2, the pivot
    // (50, 25) stays put and the origin moves to (50 - 100, 25 - 50) = (-50, -25).
    const BoxCase cases[] = {
        {"centred", {200, 100}, {0.5f, 0.5f}, 1, 1, 0, false, {150, 75, 100, 50}},
        {"bottom-left anchor", {200, 100}, {0, 0}, 1, 1, 0, false, {200, 100, 100, 50}},
        {"top-right anchor", {200, 100}, {1, 1}, 1, 1, 0, false, {100, 50, 100, 50}},
        {"scaled twice", {200, 100}, {0.5f, 0.5f}, 2, 2, 0, false, {100, 50, 200, 100}},
        {"per-axis scale", {200, 100}, {0, 0}, 3, 0.5f, 0, false, {200, 100, 300, 25}},
        {"negative x scale mirrors", {200, 100}, {0, 0}, -1, 1, 0, false, {100, 100, 100, 50}},
        {"zero scale", {200, 100}, {0.5f, 0.5f}, 0, 0, 0, false, {200, 100, 0, 0}},
        {"quarter turn", {200, 100}, {0.5f, 0.5f}, 1, 1, 90, false, {175, 50, 50, 100}},
        {"clockwise about the bottom-left anchor", {0, 0}, {0, 0}, 1, 1, 90, false, {0, -100, 50, 100}},
        {"half turn", {200, 100}, {0.5f, 0.5f}, 1, 1, 180, false, {150, 75, 100, 50}},
        {"ignored anchor places the origin", {10, 20}, {0.5f, 0.5f}, 1, 1, 0, true, {10, 20, 100, 50}},
        {"ignored anchor still pivots on it", {0, 0}, {0.5f, 0.5f}, 2, 2, 0, true, {-50, -25, 200, 100}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new node, so no setting carries over from the row before it.
        Node* node = box(Size(100, 50));
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectRectNear(node->getBoundingBox(), c.expected);
    }
}

TEST_F(NodeTest, SeparateAxisAnglesTurnEachAxis) {
    Node* node = box(Size(100, 100));
    node->setAnchorPoint(Point(0, 0));
    node->setRotationX(90);  // the x axis turns clockwise onto −y; the y axis stays
    // The ends of both axes are sent through the transform separately, which shows which of them a
    // single-axis angle turns.
    const Point xEnd = node->getNodeToParentTransform().apply(Point(100, 0));
    const Point yEnd = node->getNodeToParentTransform().apply(Point(0, 100));
    EXPECT_NEAR(xEnd.x, 0, 1e-3);
    EXPECT_NEAR(xEnd.y, -100, 1e-3);
    EXPECT_NEAR(yEnd.x, 0, 1e-3);
    EXPECT_NEAR(yEnd.y, 100, 1e-3);
    EXPECT_FLOAT_EQ(node->getRotationX(), 90);
    EXPECT_FLOAT_EQ(node->getRotationY(), 0);
    // The common setter overwrites both axis angles, including the 90 set on x alone above.
    node->setRotation(30);
    EXPECT_EQ(node->getRotationX(), 30.0f);
    EXPECT_EQ(node->getRotationY(), 30.0f);
}

TEST_F(NodeTest, PropertiesReadBackExactlyAsSet) {
    Node* node = Node::create();
    // Angles are stored as given, not reduced to one turn: 360 must not read back as 0, nor -720.5
    // as -0.5.
    for (float rotation : {180.0f, 180.1f, 360.0f, -720.5f, 1e6f}) {
        node->setRotation(rotation);
        EXPECT_EQ(node->getRotation(), rotation);
    }
    node->setScale(0.2f, 0.05f);
    EXPECT_EQ(node->getScaleX(), 0.2f);
    EXPECT_EQ(node->getScaleY(), 0.05f);
    // Widening to double shows that the value stayed a float throughout; 0.05f and 0.05 differ
    // once they are compared as doubles.
    EXPECT_EQ(double(node->getScaleY()), double(0.05f));
    node->setOpacity(254);
    EXPECT_EQ(node->getOpacity(), 254);
    node->setColor({30, 30, 30});
    EXPECT_EQ(node->getColor(), (engine::Color3B{30, 30, 30}));
    EXPECT_EQ(node->getTag(), Node::kInvalidTag);
    node->setTag(1212144);
    EXPECT_EQ(node->getTag(), 1212144);
    node->setPosition(100000, 100000);
    EXPECT_EQ(node->getPosition(), Point(100000, 100000));
}

TEST_F(NodeTest, OpacityAndColourAreNotPassedToChildren) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(0);
    parent->setColor({255, 0, 0});
    // A fully transparent parent leaves the child's own opacity at 255, so hiding a whole subtree
    // takes more than setting its root's opacity.
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(child->getColor(), engine::kWhite3B);
}

TEST_F(NodeTest, RectangleTests) {
    // Edges belong to the rectangle, so touching counts as a hit. A rectangle without width or
    // height is the exception: it contains no point, not even one on its own edge.
    const Rect r(0, 0, 100, 50);
    EXPECT_TRUE(r.containsPoint({0, 0}));
    EXPECT_TRUE(r.containsPoint({100, 50}));
    EXPECT_FALSE(r.containsPoint({100.01f, 25}));
    EXPECT_FALSE(Rect(10, 10, 0, 50).containsPoint({10, 20})) << "a zero-width box contains nothing";
    EXPECT_FALSE(Rect(10, 10, 50, 0).containsPoint({20, 10})) << "a zero-height box contains nothing";
    EXPECT_TRUE(r.intersectsRect(Rect(100, 50, 10, 10))) << "touching corners intersect";
    EXPECT_TRUE(r.intersectsRect(Rect(100, 0, 10, 10))) << "touching edges intersect";
    EXPECT_FALSE(r.intersectsRect(Rect(100.5f, 0, 10, 10)));
    // The point of the rectangle nearest to (150, 25) is (100, 25), exactly 50 away, so radius 50
    // hits and 49.9 misses.
    EXPECT_TRUE(r.intersectsCircle({150, 25}, 50)) << "on the circle counts";
    EXPECT_FALSE(r.intersectsCircle({150, 25}, 49.9f));
    EXPECT_TRUE(r.intersectsCircle({50, 25}, 1)) << "centre inside";
    // From (110, 60) to the corner (100, 50) the distance is the square root of 10² + 10², about
    // 14.14. A test against the circle's bounding square would wrongly report a hit here.
    EXPECT_FALSE(r.intersectsCircle({110, 60}, 14)) << "the nearest point is the corner, 14.14 away";
    EXPECT_TRUE(r.intersectsCircle({110, 60}, 14.2f));
}

TEST_F(NodeTest, ConversionsRunThroughTheWholeChainIncludingTheSqueeze) {
    engine::Scene* scene = startScene();
    // The banner squeeze: the scene anchored at its top centre, scaled vertically.
    scene->setScaleY(0.9f);
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    layer->setScaleX(0.8f);  // the wide-screen squeeze of a screen's layer, about the centre
    Node* child = box(Size(10, 10));
    child->setPosition(100, 200);
    layer->addChild(child);

    // The point (5, 5) is the centre of a 10 × 10 node anchored at its centre, so in the layer it
    // is the child's position, (100, 200).
    const Point world = child->convertToWorldSpace(Point(5, 5));  // the child's centre
    // x: 512 + (100 − 512) × 0.8; y: 768 − (768 − 200) × 0.9.
    EXPECT_NEAR(world.x, 512 + (100 - 512) * 0.8f, 1e-3);
    // In numbers, x is 512 - 412 × 0.8 = 182.4 and y is 768 - 568 × 0.9 = 256.8. The layer's
    // squeeze keeps x = 512 fixed and the scene's keeps y = 768 fixed.
    EXPECT_NEAR(world.y, 768 - (768 - 200) * 0.9f, 1e-3);
    const Point back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 5, 1e-3);
    // A world point maps to the layer's own design coordinates.
    const Point inLayer = layer->convertToNodeSpace(world);
    EXPECT_NEAR(inLayer.x, 100, 1e-3);
    EXPECT_NEAR(inLayer.y, 200, 1e-3);
}

TEST_F(NodeTest, SingularChainConvertsToTheOrigin) {
    Node* parent = Node::create();
    // A scale of zero flattens the parent's space, so its transform has no inverse. The conversion
    // has to answer with the origin instead of infinities or NaN.
    parent->setScale(0);
    Node* child = Node::create();
    parent->addChild(child);
    const Point p = child->convertToNodeSpace(Point(300, 400));
    EXPECT_EQ(p, Point(0, 0));
}

TEST_F(NodeTest, SceneAndLayerDefaults) {
    engine::Scene* scene = engine::Scene::create();
    EXPECT_EQ(scene->getAnchorPoint(), Point(0.5f, 1.0f));
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getContentSize(), Size(1024, 768));
    engine::Layer* layer = engine::Layer::create();
    EXPECT_EQ(layer->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    layer->setScale(0.5f);
    // A 1024 × 768 layer at half size shrinks about its centre (512, 384), which puts its corner
    // at (512 - 256, 384 - 192) = (256, 192). The anchor is ignored for placement but still serves
    // as the pivot.
    expectRectNear(layer->getBoundingBox(), Rect(256, 192, 512, 384));
    engine::Sprite* sprite = engine::Sprite::create();
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_FALSE(sprite->isIgnoreAnchorPointForPosition());
}

TEST_F(NodeTest, ChildrenKeepArrivalOrderAndDrawByZThenArrival) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    parent->addChild(d, 0);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{a, b, c, d}));
    // Lower z comes first; a and c share z = 1, so the one added first is drawn first.
    EXPECT_EQ(parent->getSortedChildren(), (std::vector<Node*>{b, d, a, c}));
    // A new z-order is a new arrival: a now comes after c among the z = 1 children.
    parent->reorderChild(a, 1);
    EXPECT_EQ(parent->getSortedChildren(), (std::vector<Node*>{b, d, c, a}));
    // The reorder moves a to the end of the arrival list too, so both lists change even though the
    // z value is the same as before.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, c, d, a}));
    a->setLocalZOrder(-5);
    // Setting the z-order on the child itself must also reach the parent's sorted list.
    EXPECT_EQ(parent->getSortedChildren().front(), a);
    EXPECT_EQ(a->getLocalZOrder(), -5);
}

TEST_F(NodeTest, RemovalIsImmediateAndTagsFindTheFirstChild) {
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(first, 0, 7);
    parent->addChild(second, 0, 7);
    // Both children carry tag 7, and the lookup returns the earlier one. Once that is removed, the
    // same tag leads to the second.
    EXPECT_EQ(parent->getChildByTag(7), first);
    parent->removeChild(first);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildByTag(7), second);
    EXPECT_EQ(first->getParent(), nullptr);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(NodeTest, ManyChildrenInsertAndRemoveInAnyOrder) {
    Node* parent = Node::create();
    std::vector<Node*> children;
    for (int i = 0; i < 4000; ++i) {
        Node* child = Node::create();
        // The z values repeat 0, 1, 2, so each level holds over a thousand children and arrival
        // order decides most of the sorting.
        parent->addChild(child, i % 3, i);
        children.push_back(child);
    }
    // The fixed seed makes the removal order the same on each run with a given standard library.
    std::mt19937 shuffle(42);
    std::vector<Node*> removeOrder = children;
    std::shuffle(removeOrder.begin(), removeOrder.end(), shuffle);
    removeOrder.resize(3000);
    // The extra reference keeps the removed nodes alive, because the loop below still asks all
    // 4000 pointers for their parent. The matching release comes at the end of the test.
    for (Node* child : removeOrder) child->retain();
    for (Node* child : removeOrder) parent->removeChild(child);
    ASSERT_EQ(parent->getChildrenCount(), 1000u);
    // The survivors keep their arrival order and their drawing order.
    std::vector<Node*> expected;
    for (Node* child : children)
        if (child->getParent() == parent) expected.push_back(child);
    EXPECT_EQ(parent->getChildren(), expected);
    const auto& sorted = parent->getSortedChildren();
    ASSERT_EQ(sorted.size(), 1000u);
    // Compares by z first and by arrival within equal z, which is the order drawing relies on.
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](Node* x, Node* y) {
        return x->getLocalZOrder() != y->getLocalZOrder() ? x->getLocalZOrder() < y->getLocalZOrder()
                                                          : x->getOrderOfArrival() < y->getOrderOfArrival();
    }));
    for (Node* child : removeOrder) child->release();
}

TEST_F(NodeTest, RemovedNodesAreDestroyedAndLeaveNoLiveNodes) {
    // Counted before the scene exists, so the totals below include it: scene, parent and ten
    // children make 12, and the scene alone makes 1.
    const std::size_t before = rt().liveNodes();
    {
        engine::Scene* scene = startScene();
        Node* parent = Node::create();
        scene->addChild(parent);
        for (int i = 0; i < 10; ++i) parent->addChild(Node::create());
        frames(1);
        EXPECT_EQ(rt().liveNodes(), before + 12);
        parent->removeFromParent();
        // The count is read after a frame has passed, which gives the removed subtree time to be
        // destroyed.
        frames(1);
        EXPECT_EQ(rt().liveNodes(), before + 1);
    }
}

TEST_F(NodeTest, EnteringTheRunningSceneMarksTheWholeSubtree) {
    engine::Scene* scene = startScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // Having a parent isn't enough: the subtree runs once its root hangs in the running scene.
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    // Passing false skips the cleanup, yet the running mark must still be withdrawn from the child
    // as well as from the removed parent.
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTest, ClassNameIsTheDynamicClassWithoutNamespace) {
    EXPECT_EQ(engine::Sprite::create()->className(), "Sprite");
    EXPECT_EQ(engine::Layer::create()->className(), "Layer");
}

}  // namespace
