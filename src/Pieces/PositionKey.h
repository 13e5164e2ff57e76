#pragma once
// A position by the bits of its coordinates, for hashing exact positions.
#include "DXFRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ZelSystem {
namespace DXF {

struct PositionKey {
    std::uint64_t x;
    std::uint64_t y;
    bool operator==(PositionKey const& o) const { return x == o.x && y == o.y; }
};

struct PositionHash {
    std::size_t operator()(PositionKey const& k) const
    {
        std::uint64_t h = k.x * 0x9e3779b97f4a7c15ull ^ (k.y + 0x7f4a7c159e3779b9ull + (k.x << 6) + (k.x >> 2));
        h ^= h >> 29;
        return std::size_t(h);
    }
};

inline PositionKey keyOf(Point const& p)
{
    PositionKey k;
    std::memcpy(&k.x, &p.x, sizeof k.x);
    std::memcpy(&k.y, &p.y, sizeof k.y);
    return k;
}

} // namespace DXF
} // namespace ZelSystem
