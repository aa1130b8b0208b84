#pragma once
// The replay tool's JSON files: a scene tree and the settings store.
//
// Tree: one object per node, children in drawing order:
//   {"class": "Sprite", "image": "MS_Play.png", "tag": -1, "zOrder": 0,
//    "position": [673, 213], "worldBox": {"x": .., "y": .., "width": .., "height": ..},
//    "scaleX": 1, "scaleY": 1, "rotation": 0, "opacity": 255, "color": [255, 255, 255],
//    "visible": true, "runningActions": 0, "children": [...]}
// "image" is "" for nodes without one; the world box is in design space. Store: one object of
// key -> true/false, an integer, or a number that reads back as the stored float.
//
// JSON has no NaN or infinity: such a float is written as null. Text that is not valid UTF-8
// has each bad byte replaced by U+FFFD, so a strict parser always reads the file.

#include <string>
#include <string_view>

namespace engine {
class Node;
class SettingsStore;
struct Rect;
}  // namespace engine

namespace replay {

std::string treeJson(const engine::Node& root);
std::string storeJson(const engine::SettingsStore& store);

// The node's bounding box in world (design) space.
engine::Rect worldBox(const engine::Node& node);

// A JSON string literal, quotes included.
std::string jsonString(std::string_view text);

}  // namespace replay
