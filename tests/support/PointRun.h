#pragma once
#include "DXFRecords.h"

#include <vector>

namespace TrelTest {

// Points owned by the test, and the pointer list the curve code takes.
class PointRun {
public:
    explicit PointRun(std::vector<ZelSystem::DXF::Point> points) : m_points(std::move(points))
    {
        for (ZelSystem::DXF::Point& p : m_points)
            m_ptrs.push_back(&p);
    }
    PointRun(PointRun const&) = delete;
    PointRun& operator=(PointRun const&) = delete;

    std::vector<ZelSystem::DXF::Point*>& ptrs() { return m_ptrs; }
    ZelSystem::DXF::Point& operator[](size_t i) { return m_points[i]; }
    size_t size() const { return m_points.size(); }
    // Index of the record at the position of (x, y); -1 when none.
    int indexOf(double x, double y) const
    {
        for (size_t i = 0; i < m_points.size(); ++i)
            if (m_points[i].x == x && m_points[i].y == y)
                return int(i);
        return -1;
    }

private:
    std::vector<ZelSystem::DXF::Point> m_points;
    std::vector<ZelSystem::DXF::Point*> m_ptrs;
};

} // namespace TrelTest
