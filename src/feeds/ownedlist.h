#pragma once
// An ordered collection that owns its elements. Add hands back a reference that stays valid
// until the collection is cleared or destroyed (std::deque never moves its elements on append).
// The deque is made at the first Add: an empty std::deque already allocates, and most items of
// a feed never get a category or keyword.
#include <cstddef>
#include <deque>
#include <memory>
#include <utility>

template <typename T> class TOwnedList
{
public:
    TOwnedList() = default;
    TOwnedList(const TOwnedList& other)
        : FItems(other.FItems ? std::make_unique<std::deque<T>>(*other.FItems) : nullptr)
    {
    }
    TOwnedList& operator=(const TOwnedList& other)
    {
        if (this != &other)
            FItems = other.FItems ? std::make_unique<std::deque<T>>(*other.FItems) : nullptr;
        return *this;
    }
    TOwnedList(TOwnedList&&) noexcept = default;
    TOwnedList& operator=(TOwnedList&&) noexcept = default;

    int Count() const { return FItems ? int(FItems->size()) : 0; }
    T& Add()
    {
        if (!FItems)
            FItems = std::make_unique<std::deque<T>>();
        return FItems->emplace_back();
    }
    void Clear() { FItems.reset(); }

    T& operator[](int index) { return Items().at(std::size_t(index)); }
    const T& operator[](int index) const { return std::as_const(Items()).at(std::size_t(index)); }

    auto begin() { return Items().begin(); }
    auto end() { return Items().end(); }
    auto begin() const { return std::as_const(Items()).begin(); }
    auto end() const { return std::as_const(Items()).end(); }

private:
    // An absent deque reads as this empty one; nothing is ever added to it.
    static std::deque<T>& None()
    {
        static std::deque<T> none;
        return none;
    }
    std::deque<T>& Items() const { return FItems ? *FItems : None(); }

    std::unique_ptr<std::deque<T>> FItems;
};
