#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt
{
/** A set of note keys in fixed storage: a sorted array whose capacity is chosen
    by reserve() (off the audio thread). insert, erase and contains never
    allocate; when the set is full a further insert is dropped and reported. */
class NoteKeySet
{
public:
    using Key = std::int64_t;

    void reserve (std::size_t capacity);
    std::size_t capacity() const noexcept { return keys.capacity(); }
    std::size_t size() const noexcept { return keys.size(); }
    bool empty() const noexcept { return keys.empty(); }

    bool contains (Key key) const noexcept;
    /** False when the key was already there or the set is full. */
    bool insert (Key key) noexcept;
    void erase (Key key) noexcept;
    void clear() noexcept { keys.clear(); }

    /** Removes every key for which pred(key) is true. */
    template <typename Pred>
    void eraseIf (Pred pred) noexcept
    {
        std::size_t w = 0;
        for (std::size_t r = 0; r < keys.size(); ++r)
            if (! pred (keys[r]))
                keys[w++] = keys[r];
        keys.resize (w);
    }

private:
    std::vector<Key> keys;
};
} // namespace vt
