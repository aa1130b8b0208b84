#pragma once
// An array that retains what it holds (the salon hands its page layers to the scroll layer
// in one).

#include <cstddef>
#include <vector>

#include "engine/ref.h"

namespace engine {

class RefArray : public Ref {
public:
    static RefArray* create();
    ~RefArray() override;

    void addObject(Ref* object);
    std::size_t count() const { return m_objects.size(); }
    Ref* objectAtIndex(std::size_t i) const { return m_objects.at(i); }
    const std::vector<Ref*>& objects() const { return m_objects; }
    void removeAllObjects();

private:
    RefArray() = default;
    std::vector<Ref*> m_objects;
};

}  // namespace engine
