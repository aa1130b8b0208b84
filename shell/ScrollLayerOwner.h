#pragma once
// What a ScrollLayer asks of the layer that holds it, when that layer cares about its pages
// (the spa and the hair salon). The pager finds it by a type test of its parent at each use
// and keeps no pointer to it; a parent that is no ScrollLayerOwner (the hub, the make-up job)
// gets the paging alone: no page reports and no tool check.

class ScrollLayerOwner {
public:
    virtual ~ScrollLayerOwner() = default;

    // Called after every settle of a drag with the pager's current page, counted from 1, also
    // when the page did not change. An owner treats its own current page as no change.
    virtual void setPanel(int page) = 0;

    // True while the player works with one of the owner's tools. The owner sets and clears it
    // in its own touch handling; the pager only reads it, at every move of a touch, and drops
    // its drag while it is set (no move, no settle, no setPanel for that touch).
    bool isToolInUse = false;

protected:
    ScrollLayerOwner() = default;
    ScrollLayerOwner(const ScrollLayerOwner&) = default;
    ScrollLayerOwner& operator=(const ScrollLayerOwner&) = default;
};
