/*
 * Keeps a point's position and category, with notch data allocated only when set. Constructors and
 * destructor keep a process-wide atomic count of living points.
 */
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

// The notch is duplicated, so changing it on one point leaves the other alone. The copy also takes
// over the category call count, and counts as one more living point.
ZelPoint::ZelPoint(ZelPoint const& other)
    : x(other.x), y(other.y), gradingOffsets(other.gradingOffsets),
      m_notch(other.m_notch ? new Notch(*other.m_notch) : nullptr), m_category(other.m_category),
      m_constructedCategory(other.m_constructedCategory), m_categoryCalls(other.m_categoryCalls)
{
    ++g_livePoints;
}

// No object is created or destroyed here, so the live count stays as it is. Assigning from a point
// without a notch removes this one's.
ZelPoint& ZelPoint::operator=(ZelPoint const& other)
{
    if (this != &other) {
        x = other.x;
        y = other.y;
        gradingOffsets = other.gradingOffsets;
        m_notch.reset(other.m_notch ? new Notch(*other.m_notch) : nullptr);
        m_category = other.m_category;
        m_constructedCategory = other.m_constructedCategory;
        m_categoryCalls = other.m_categoryCalls;
    }
    return *this;
}

ZelPoint::~ZelPoint() { --g_livePoints; }

void ZelPoint::setCategory(Category category)
{
    m_category = static_cast<unsigned char>(category);
    // Stops at 255 because the one-byte counter would otherwise wrap to 0.
    if (m_categoryCalls < 255)
        ++m_categoryCalls;
}

void ZelPoint::setNotch(double dx, double dy, short type)
{
    if (!m_notch)
        m_notch.reset(new Notch);
    m_notch->dx = dx;
    m_notch->dy = dy;
    m_notch->type = type;
}

long ZelPoint::liveCount() { return g_livePoints.load(); }

} // namespace ZelSystem
