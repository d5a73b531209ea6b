// Reference-counted value boxes and a retaining array, for notification
// payloads and containers of engine objects.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class BoxedString : public Ref {
public:
    static BoxedString* create(std::string value);
    const std::string& value() const { return _value; }
    bool init(std::string value) { _value = std::move(value); return true; }

private:
    std::string _value;
};

class BoxedInt : public Ref {
public:
    static BoxedInt* create(int value);
    int value() const { return _value; }
    bool init(int value) { _value = value; return true; }

private:
    int _value = 0;
};

// Ordered array that retains its members while they are inside.
class RefArray : public Ref {
public:
    static RefArray* create();
    bool init() { return true; }
    ~RefArray() override;

    void add(Ref* object);
    void insert(std::size_t index, Ref* object);
    void remove(Ref* object);  // first occurrence
    void removeAt(std::size_t index);
    void clear();
    Ref* at(std::size_t index) const { return index < _items.size() ? _items[index] : nullptr; }
    template <class T>
    T* atAs(std::size_t index) const { return dynamic_cast<T*>(at(index)); }
    std::size_t count() const { return _items.size(); }
    bool contains(const Ref* object) const;
    long indexOf(const Ref* object) const;
    const std::vector<Ref*>& items() const { return _items; }

private:
    std::vector<Ref*> _items;
};

}  // namespace eng
