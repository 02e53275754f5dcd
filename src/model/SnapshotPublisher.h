#pragma once
#include <atomic>
#include <memory>
#include <vector>

namespace vt
{
/** Hands immutable snapshots from a writer to one real-time reader without
    locks or allocation on the reader's side.

    Writer side (any thread, but calls must be serialised by the caller, e.g.
    under the store mutex): `spare()` offers a retired object for reuse,
    `publish()` makes a new object current. Old objects are freed (or kept as
    spares) only by the writer, and only once the reader no longer uses them.

    Reader side (one thread at a time, typically the audio thread): `acquire()`
    returns the newest published object and keeps it alive until the reader's
    next `acquire()`. It never blocks, never allocates and never frees; it
    retries only while a publish races with it (a handful of loads).

    The reader protects the object it uses with a single hazard pointer: it
    announces the pointer, then checks that it is still the published one, so
    the writer can never free an object the reader is about to dereference. */
template <typename T>
class SnapshotPublisher
{
public:
    explicit SnapshotPublisher (std::unique_ptr<T> initial)
    {
        T* const p = initial.get();
        owned.push_back (std::move (initial));
        published.store (p);
        hazard.store (p);
    }

    SnapshotPublisher (const SnapshotPublisher&) = delete;
    SnapshotPublisher& operator= (const SnapshotPublisher&) = delete;

    // ---- writer side ----

    /** A retired object the reader no longer holds, for the writer to refill
        and publish again (saves reallocating large snapshots), or null. */
    std::unique_ptr<T> spare()
    {
        releaseUnused();
        if (spares.empty())
            return nullptr;
        auto s = std::move (spares.back());
        spares.pop_back();
        return s;
    }

    /** Makes `next` the current object. */
    void publish (std::unique_ptr<T> next)
    {
        T* const p = next.get();
        owned.push_back (std::move (next));
        published.store (p);
        releaseUnused();
    }

    /** The newest published object (writer side view; do not keep it past the
        next publish). */
    const T& latest() const noexcept { return *published.load(); }

    /** Number of objects alive (published, held by the reader, retired, spare). */
    std::size_t liveObjects() const noexcept { return owned.size() + spares.size(); }

    // ---- reader side ----

    /** The newest published object; valid until this reader's next call. */
    const T& acquire() noexcept
    {
        T* p = published.load();
        for (;;)
        {
            hazard.store (p);
            T* const again = published.load();
            if (again == p)
                return *p;
            p = again;
        }
    }

    /** The object the reader got from its last `acquire()` (initially the
        first published one). Reader side only. */
    const T& held() const noexcept { return *hazard.load (std::memory_order_relaxed); }

private:
    void releaseUnused()
    {
        T* const cur = published.load();
        T* const inUse = hazard.load();
        for (auto it = owned.begin(); it != owned.end();)
        {
            if (it->get() != cur && it->get() != inUse)
            {
                if (spares.size() < maxSpares)
                    spares.push_back (std::move (*it));
                it = owned.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    static constexpr std::size_t maxSpares = 1;
    std::atomic<T*> published { nullptr };
    std::atomic<T*> hazard { nullptr };
    std::vector<std::unique_ptr<T>> owned;
    std::vector<std::unique_ptr<T>> spares;
};
} // namespace vt
