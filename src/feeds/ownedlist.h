#pragma once
// An ordered collection that owns its elements. Add hands back a reference that stays valid
// until the collection is cleared or destroyed (std::deque never moves its elements on append).
#include <cstddef>
#include <deque>

template <typename T> class TOwnedList
{
public:
    int Count() const { return int(FItems.size()); }
    T& Add() { return FItems.emplace_back(); }
    void Clear() { FItems.clear(); }

    T& operator[](int index) { return FItems.at(std::size_t(index)); }
    const T& operator[](int index) const { return FItems.at(std::size_t(index)); }

    auto begin() { return FItems.begin(); }
    auto end() { return FItems.end(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::deque<T> FItems;
};
