/*
 * Creates autoreleased value boxes and keeps an array that holds one reference for each slot.
 * Adding retains and removal releases, so an object added twice is retained twice. Null is never
 * stored.
 */
#include "engine/base/Boxed.h"

#include <algorithm>

namespace eng {

BoxedString* BoxedString::create(std::string value) { return createAutoreleased<BoxedString>(std::move(value)); }
BoxedInt* BoxedInt::create(int value) { return createAutoreleased<BoxedInt>(value); }
RefArray* RefArray::create() { return createAutoreleased<RefArray>(); }

RefArray::~RefArray() { clear(); }

void RefArray::add(Ref* object) {
    if (!object) return;
    object->retain();
    _items.push_back(object);
}

void RefArray::insert(std::size_t index, Ref* object) {
    if (!object) return;
    object->retain();
    // An index past the end appends: 9 in a three-item array inserts at 3.
    _items.insert(_items.begin() + static_cast<long>(std::min(index, _items.size())), object);
}

void RefArray::remove(Ref* object) {
    auto it = std::find(_items.begin(), _items.end(), object);
    if (it == _items.end()) return;
    // The slot goes before the release, which may destroy the object and run code that reads this
    // array.
    _items.erase(it);
    object->release();
}

void RefArray::removeAt(std::size_t index) {
    if (index >= _items.size()) return;
    Ref* object = _items[index];
    _items.erase(_items.begin() + static_cast<long>(index));
    object->release();
}

void RefArray::clear() {
    std::vector<Ref*> old;
    // Swapping first means code run by a release sees an empty array, and the loop's vector cannot
    // change under it.
    old.swap(_items);
    for (Ref* object : old) object->release();
}

bool RefArray::contains(const Ref* object) const { return indexOf(object) >= 0; }

long RefArray::indexOf(const Ref* object) const {
    auto it = std::find(_items.begin(), _items.end(), object);
    return it == _items.end() ? -1 : static_cast<long>(it - _items.begin());
}

}  // namespace eng
