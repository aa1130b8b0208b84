/*
 * Pairs one retain per added entry, duplicates included, with one release on removal.
 */
#include "engine/ref_array.h"

namespace engine {

RefArray* RefArray::create() {
    auto* array = new RefArray();
    array->autorelease();
    return array;
}

RefArray::~RefArray() { removeAllObjects(); }

void RefArray::addObject(Ref* object) {
    if (!object) return;
    object->retain();
    m_objects.push_back(object);
}

void RefArray::removeAllObjects() {
    std::vector<Ref*> objects;
    // Emptied first, so a destructor reaching back into this array finds no released pointers.
    objects.swap(m_objects);
    for (Ref* object : objects) object->release();
}

}  // namespace engine
