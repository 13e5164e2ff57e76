#include "TrelDB/ZelPoint.h"
#include <atomic>

namespace ZelSystem {
namespace {
std::atomic<long> g_livePoints{0};
}

ZelPoint::ZelPoint(double px, double py, Category category)
    : x(px), y(py), m_category(static_cast<unsigned char>(category)),
      m_constructedCategory(static_cast<unsigned char>(category))
{
    ++g_livePoints;
}

ZelPoint::ZelPoint(ZelPoint const& other)
    : x(other.x), y(other.y), gradingOffsets(other.gradingOffsets), m_notchX(other.m_notchX),
      m_notchY(other.m_notchY), m_notchType(other.m_notchType), m_category(other.m_category),
      m_constructedCategory(other.m_constructedCategory), m_categoryCalls(other.m_categoryCalls),
      m_hasNotch(other.m_hasNotch)
{
    ++g_livePoints;
}

ZelPoint::~ZelPoint() { --g_livePoints; }

void ZelPoint::setCategory(Category category)
{
    m_category = static_cast<unsigned char>(category);
    if (m_categoryCalls < 255)
        ++m_categoryCalls;
}

void ZelPoint::setNotch(double dx, double dy, short type)
{
    m_hasNotch = true;
    m_notchX = dx;
    m_notchY = dy;
    m_notchType = type;
}

long ZelPoint::liveCount() { return g_livePoints.load(); }

} // namespace ZelSystem
