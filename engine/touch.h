#pragma once
// One finger on the screen, as the touch listeners see it.
//
// Locations are in design space (origin bottom left, y up), converted from the view pixels the
// host reported when the event was delivered; the "in view" forms give the host's own pixels
// (origin top left, y down). The start location is where the finger went down; the previous
// location is the one of the event before (at touch began all three are equal).

#include "engine/geometry.h"

namespace engine {

class Touch {
public:
    Touch() = default;

    // The host's id of the finger.
    int getId() const { return m_id; }

    Point getLocation() const { return m_location; }
    Point getPreviousLocation() const { return m_previous; }
    Point getStartLocation() const { return m_start; }

    Point getLocationInView() const { return m_locationInView; }
    Point getPreviousLocationInView() const { return m_previousInView; }
    Point getStartLocationInView() const { return m_startInView; }

private:
    friend class EventDispatcher;

    void begin(int id, Point viewPixels, Point design) {
        m_id = id;
        m_locationInView = m_previousInView = m_startInView = viewPixels;
        m_location = m_previous = m_start = design;
    }
    void moveTo(Point viewPixels, Point design) {
        m_previousInView = m_locationInView;
        m_previous = m_location;
        m_locationInView = viewPixels;
        m_location = design;
    }

    int m_id = 0;
    Point m_location;
    Point m_previous;
    Point m_start;
    Point m_locationInView;
    Point m_previousInView;
    Point m_startInView;
};

}  // namespace engine
