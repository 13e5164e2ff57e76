#pragma once
// Blocks of one size for the nodes of which an import makes millions (the
// vertices and polylines of the record tree, the points of the pieces). They
// are carved from slabs of 64 KiB, and the slabs from regions of 32 MiB
// advised to huge pages: memory this many nodes touch for the first time
// costs far less in huge pages. Each thread keeps a few freed blocks of each
// size at hand; a slab whose blocks are all free goes back to its region, and
// a region whose slabs are all free goes back to the system.
#include <cstddef>
#include <memory>
#include <mutex>
#include <type_traits>

namespace ZelSystem {
namespace DXF {

class NodePool {
public:
    static constexpr std::size_t kSlabBytes = std::size_t(1) << 16;  // also their alignment
    static constexpr std::size_t kRegionBytes = std::size_t(32) << 20;

    // size: the bytes of a block, a multiple of 8 from 8 to 4 KiB.
    explicit NodePool(std::size_t size);
    NodePool(NodePool const&) = delete;
    NodePool& operator=(NodePool const&) = delete;

    void* allocate();
    // p: a block this pool gave, on any thread.
    void deallocate(void* p) noexcept;

    // The pool of blocks of `Size` bytes, shared by the threads and never
    // destroyed: a node may be freed after any static is gone.
    template <std::size_t Size>
    static NodePool& forSize()
    {
        static NodePool* const pool = new NodePool(Size);
        return *pool;
    }

    // Test hooks: the blocks this thread keeps at hand go back to their
    // slabs; slabs of this pool holding blocks; regions mapped by all pools.
    void returnCached() noexcept;
    std::size_t slabsInUse() const;
    static std::size_t regionCount();

    struct Slab;
    struct Cache;

private:
    // The thread's first use of this pool's cache: its blocks come back at
    // the thread's end.
    void startCache(Cache& cache) noexcept;
    void* refill(Cache& cache);
    void drain(Cache& cache, void* p) noexcept;
    // Under m_mutex.
    void* take();
    void give(void* p) noexcept;
    void unlinkPartial(Slab* s) noexcept;

    std::size_t const m_size;
    std::size_t const m_perSlab;
    int const m_id;  // index of this pool's thread caches
    mutable std::mutex m_mutex;
    Slab* m_partial = nullptr;  // slabs with a free block, the last touched first
    std::size_t m_slabs = 0;
};

// An allocator whose single objects come from the NodePool of their size
// (arrays from operator new). Any two are equal: a block goes back to the
// pool of its size whichever allocator frees it, so lists splice freely.
template <typename T>
struct PoolAllocator {
    using value_type = T;
    using is_always_equal = std::true_type;

    PoolAllocator() noexcept = default;
    template <typename U>
    PoolAllocator(PoolAllocator<U> const&) noexcept
    {
    }

    static constexpr std::size_t kBlock = (sizeof(T) + 7) / 8 * 8;
    static_assert(alignof(T) <= 8 || kBlock % alignof(T) == 0, "blocks lie at multiples of their size");

    T* allocate(std::size_t n)
    {
        if (n == 1)
            return static_cast<T*>(NodePool::forSize<kBlock>().allocate());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n == 1)
            NodePool::forSize<kBlock>().deallocate(p);
        else
            std::allocator<T>().deallocate(p, n);
    }

    template <typename U>
    bool operator==(PoolAllocator<U> const&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(PoolAllocator<U> const&) const noexcept
    {
        return false;
    }
};

} // namespace DXF
} // namespace ZelSystem
