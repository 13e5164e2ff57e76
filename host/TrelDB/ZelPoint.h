#pragma once
#include "TrelDB/Export.h"
#include "ZelCore/Point2D.h"
#include <memory>
#include <vector>

namespace ZelSystem {

// A contour point: position, category and per-size grading offsets.
class TRELDB_API ZelPoint {
public:
    enum Category { NoCategory = 0, Corner = 1, CurvePoint = 2, ControlPoint = 3 };

    ZelPoint(double px, double py, Category category);
    ZelPoint(ZelPoint const& other);
    ZelPoint& operator=(ZelPoint const& other);
    ~ZelPoint();

    Category category() const { return Category(m_category); }
    void setCategory(Category category);
    // The category given to the constructor, and how often setCategory ran
    // since (counted up to 255).
    Category constructedCategory() const { return Category(m_constructedCategory); }
    int categoryCalls() const { return m_categoryCalls; }

    // Notch data: direction and notch type.
    void setNotch(double dx, double dy, short type);
    bool hasNotch() const { return bool(m_notch); }
    double notchX() const { return m_notch ? m_notch->dx : 0.0; }
    double notchY() const { return m_notch ? m_notch->dy : 0.0; }
    short notchType() const { return m_notch ? m_notch->type : short(0); }

    double x;
    double y;
    std::vector<Point2D> gradingOffsets;  // one per size, in nest order

    // Test hook: ZelPoint objects alive in the process.
    static long liveCount();

private:
    struct Notch {
        double dx;
        double dy;
        short type;
    };

    // A contour's points are many and few carry a notch: it stands apart,
    // and the small fields share one word.
    std::unique_ptr<Notch> m_notch;
    unsigned char m_category;
    unsigned char m_constructedCategory;
    unsigned char m_categoryCalls = 0;
};

} // namespace ZelSystem
