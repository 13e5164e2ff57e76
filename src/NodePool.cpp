#include "NodePool.h"

#include "AssertionError.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TREL_POOL_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TREL_POOL_SANITIZED 1
#endif

#ifdef TREL_POOL_SANITIZED
#include <sanitizer/asan_interface.h>
#define TREL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TREL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TREL_POISON(p, n) ((void)(p), (void)(n))
#define TREL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace ZelSystem {
namespace DXF {

namespace {

constexpr std::size_t kHead = 64;  // the slab's head; blocks follow
constexpr std::size_t kHuge = std::size_t(2) << 20;
constexpr std::size_t kSlabsPerRegion = NodePool::kRegionBytes / NodePool::kSlabBytes;
constexpr int kMaxPools = 16;
constexpr int kCached = 64;  // blocks a thread keeps at hand per pool
constexpr int kBatch = 32;   // blocks moved between a cache and the slabs at once

// Regions of slabs, shared by the pools.
class Regions {
public:
    static Regions& instance()
    {
        static Regions* const regions = new Regions;
        return *regions;
    }

    void* takeSlab()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Region& r : m_regions) {
            if (r.freeSlabs) {
                void* s = r.freeSlabs;
                TREL_UNPOISON(s, sizeof(void*));
                r.freeSlabs = *static_cast<void**>(s);
                ++r.inUse;
                return s;
            }
        }
        if (m_regions.empty() || m_regions.back().bumped == kSlabsPerRegion)
            m_regions.push_back(Region{map(), 0, nullptr, 0});
        Region& r = m_regions.back();
        ++r.inUse;
        return r.base + NodePool::kSlabBytes * r.bumped++;
    }

    void giveSlab(void* s) noexcept
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        char* const c = static_cast<char*>(s);
        for (std::size_t i = 0; i < m_regions.size(); ++i) {
            Region& r = m_regions[i];
            if (c < r.base || c >= r.base + NodePool::kRegionBytes)
                continue;
            TREL_POISON(s, NodePool::kSlabBytes);
            if (--r.inUse == 0) {
                // Its slabs are all free: it goes. The last one stays mapped
                // for the next import, its memory given back.
                if (m_regions.size() > 1) {
                    unmap(r.base);
                    m_regions.erase(m_regions.begin() + std::ptrdiff_t(i));
                } else {
                    release(r.base);
                    r.bumped = 0;
                    r.freeSlabs = nullptr;
                }
                return;
            }
            TREL_UNPOISON(s, sizeof(void*));
            *static_cast<void**>(s) = r.freeSlabs;
            TREL_POISON(s, sizeof(void*));
            r.freeSlabs = s;
            return;
        }
    }

    std::size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_regions.size();
    }

private:
    struct Region {
        char* base;
        std::size_t bumped;  // slabs handed out from the unused tail so far
        void* freeSlabs;     // slabs given back, linked through their first word
        std::size_t inUse;
    };

    static char* map()
    {
#ifdef TREL_POOL_SANITIZED
        // From the heap, so that the leak checker reads the blocks' pointers.
        void* const memory = std::aligned_alloc(kHuge, NodePool::kRegionBytes);
        if (!memory)
            throw std::bad_alloc();
        TREL_POISON(memory, NodePool::kRegionBytes);
        return static_cast<char*>(memory);
#else
        std::size_t const mapped = NodePool::kRegionBytes + kHuge;
        void* const memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        // Aligned to a huge page; the rest of the mapping goes.
        char* const start = static_cast<char*>(memory);
        char* const base = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kHuge - 1) & ~(kHuge - 1));
        if (base > start)
            munmap(start, std::size_t(base - start));
        char* const end = base + NodePool::kRegionBytes;
        if (start + mapped > end)
            munmap(end, std::size_t(start + mapped - end));
        // Without huge pages (or where they are refused) it is an ordinary
        // mapping.
        madvise(base, NodePool::kRegionBytes, MADV_HUGEPAGE);
        return base;
#endif
    }

    // The region's memory goes back to the system; under the sanitizers its
    // slabs are poisoned already, each as it came back.
    static void release(char* base) noexcept
    {
#ifdef TREL_POOL_SANITIZED
        (void)base;
#else
        madvise(base, NodePool::kRegionBytes, MADV_DONTNEED);
#endif
    }

    static void unmap(char* base) noexcept
    {
#ifdef TREL_POOL_SANITIZED
        TREL_UNPOISON(base, NodePool::kRegionBytes);
        std::free(base);
#else
        munmap(base, NodePool::kRegionBytes);
#endif
    }

    mutable std::mutex m_mutex;
    std::vector<Region> m_regions;
};

std::atomic<int> g_pools{0};

enum CacheState : unsigned char { Unused, Ready, Gone };

} // namespace

struct NodePool::Slab {
    Slab* prev;  // in the partial list
    Slab* next;
    void* free;  // freed blocks, linked through their first word
    std::size_t bumped;  // blocks handed out from the unused tail so far
    std::size_t live;    // blocks given out, cached ones included
    bool partial;        // in the partial list
};
static_assert(sizeof(NodePool::Slab) <= kHead, "the slab's head fits before its blocks");

// The blocks a thread keeps at hand for one pool. Trivial, so that it can be
// read until the thread is gone; its blocks go back at the thread's end.
struct NodePool::Cache {
    void* blocks[kCached];
    int count;
    CacheState state;
};

namespace {

thread_local NodePool::Cache t_caches[kMaxPools];
thread_local NodePool* t_pools[kMaxPools];

// Gives the thread's cached blocks back when the thread ends; frees after
// that go to the slabs at once.
struct CacheRelease {
    ~CacheRelease()
    {
        for (int i = 0; i < kMaxPools; ++i) {
            if (t_pools[i])
                t_pools[i]->returnCached();
            t_caches[i].state = Gone;
        }
    }
};
thread_local CacheRelease t_release;

} // namespace

NodePool::NodePool(std::size_t size)
    : m_size(size), m_perSlab((kSlabBytes - kHead) / size), m_id(g_pools.fetch_add(1))
{
    ZEL_ASSERT(size >= sizeof(void*) && size % 8 == 0 && size <= 4096 && m_id < kMaxPools);
}

void* NodePool::allocate()
{
    Cache& c = t_caches[m_id];
    if (c.count > 0) {
        void* const p = c.blocks[--c.count];
        TREL_UNPOISON(p, m_size);
        return p;
    }
    return refill(c);
}

void NodePool::deallocate(void* p) noexcept
{
    Cache& c = t_caches[m_id];
    if (c.state == Ready && c.count < kCached) {
        TREL_POISON(p, m_size);
        c.blocks[c.count++] = p;
        return;
    }
    drain(c, p);
}

void NodePool::startCache(Cache& c) noexcept
{
    if (c.state != Unused)
        return;
    (void)&t_release;  // its end returns this thread's blocks
    t_pools[m_id] = this;
    c.state = Ready;
}

void* NodePool::refill(Cache& c)
{
    startCache(c);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (c.state == Ready) {
        while (c.count < kBatch - 1) {
            void* const p = take();
            TREL_POISON(p, m_size);
            c.blocks[c.count++] = p;
        }
    }
    void* const p = take();
    TREL_UNPOISON(p, m_size);
    return p;
}

void NodePool::drain(Cache& c, void* p) noexcept
{
    startCache(c);
    std::lock_guard<std::mutex> lock(m_mutex);
    give(p);
    // The oldest half goes; the newest, likely still in the caches, stays.
    if (c.state == Ready && c.count == kCached) {
        for (int i = 0; i < kBatch; ++i)
            give(c.blocks[i]);
        for (int i = kBatch; i < kCached; ++i)
            c.blocks[i - kBatch] = c.blocks[i];
        c.count = kCached - kBatch;
    }
}

void NodePool::returnCached() noexcept
{
    Cache& c = t_caches[m_id];
    std::lock_guard<std::mutex> lock(m_mutex);
    while (c.count > 0)
        give(c.blocks[--c.count]);
}

void* NodePool::take()
{
    Slab* s = m_partial;
    if (!s) {
        s = static_cast<Slab*>(Regions::instance().takeSlab());
        TREL_UNPOISON(s, kHead);
        *s = Slab{nullptr, nullptr, nullptr, 0, 0, true};
        m_partial = s;
        ++m_slabs;
    }
    void* p;
    if (s->free) {
        p = s->free;
        TREL_UNPOISON(p, sizeof(void*));
        s->free = *static_cast<void**>(p);
    } else {
        p = reinterpret_cast<char*>(s) + kHead + s->bumped * m_size;
        ++s->bumped;
    }
    ++s->live;
    if (!s->free && s->bumped == m_perSlab)
        unlinkPartial(s);
    return p;
}

void NodePool::give(void* p) noexcept
{
    Slab* const s = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kSlabBytes - 1));
    if (--s->live == 0) {
        if (s->partial)
            unlinkPartial(s);
        --m_slabs;
        Regions::instance().giveSlab(s);
        return;
    }
    TREL_UNPOISON(p, sizeof(void*));
    *static_cast<void**>(p) = s->free;
    TREL_POISON(p, m_size);
    s->free = p;
    if (!s->partial) {
        // Last touched first: its lines are likely still cached.
        s->partial = true;
        s->prev = nullptr;
        s->next = m_partial;
        if (m_partial)
            m_partial->prev = s;
        m_partial = s;
    }
}

void NodePool::unlinkPartial(Slab* s) noexcept
{
    (s->prev ? s->prev->next : m_partial) = s->next;
    if (s->next)
        s->next->prev = s->prev;
    s->prev = s->next = nullptr;
    s->partial = false;
}

std::size_t NodePool::slabsInUse() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slabs;
}

std::size_t NodePool::regionCount() { return Regions::instance().count(); }

} // namespace DXF
} // namespace ZelSystem
