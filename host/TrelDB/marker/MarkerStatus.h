#pragma once

namespace ZelSystem {

// Statuses the marker database reports through its short* outputs; 0 is success.
namespace MarkerStatus {
constexpr short Ok = 0;
constexpr short BadLayer = 101;     // a layer the fabric does not have
constexpr short BadIndex = 102;     // a piece or fabric position out of range
constexpr short BadSize = 103;      // a size index the piece does not have
constexpr short NullArgument = 104; // a missing drawing, fabric, piece, group or polygon
constexpr short AlreadyPlaced = 105;// a group that already belongs to a layer
} // namespace MarkerStatus

} // namespace ZelSystem
