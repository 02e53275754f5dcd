/*
 * Keeps the keys sorted and unique, so lookups are binary searches and an insert or erase shifts
 * the keys behind it.
 */
#include "playback/NoteKeySet.h"

#include <algorithm>

namespace vt
{
void NoteKeySet::reserve (std::size_t newCapacity)
{
    keys.reserve (newCapacity);
}

bool NoteKeySet::contains (Key key) const noexcept
{
    return std::binary_search (keys.begin(), keys.end(), key);
}

bool NoteKeySet::insert (Key key) noexcept
{
    const auto pos = std::lower_bound (keys.begin(), keys.end(), key);
    if (pos != keys.end() && *pos == key)
        return false;
    // Tested after the duplicate check; both cases leave the array untouched, and below capacity
    // the insert only shifts keys.
    if (keys.size() >= keys.capacity())
        return false; // full: growing here would allocate on the audio thread
    keys.insert (pos, key);
    return true;
}

void NoteKeySet::erase (Key key) noexcept
{
    const auto pos = std::lower_bound (keys.begin(), keys.end(), key);
    if (pos != keys.end() && *pos == key)
        keys.erase (pos);
}
} // namespace vt
