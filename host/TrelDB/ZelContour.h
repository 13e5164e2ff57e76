#pragma once
#include "TrelDB/Export.h"
#include "TrelDB/ZelCurve.h"
#include "TrelDB/ZelPoint.h"
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace ZelSystem {

// A contour: shared points and curves in the order they were added.
class TRELDB_API ZelContour {
public:
    struct Element {
        boost::shared_ptr<ZelPoint> point;   // set for a point
        boost::shared_ptr<ZelCurve> curve;   // set for a curve
        boost::shared_ptr<ZelPoint> second;  // addPoint's second handle, when one was given
    };

    // The point handles in addPoint order. Also callable as points(), the
    // accessor spelling older callers use.
    class PointList : public std::vector<boost::shared_ptr<ZelPoint>> {
    public:
        std::vector<boost::shared_ptr<ZelPoint>> const& operator()() const { return *this; }
    };

    // The points and curves in the order they were added, each read as an
    // Element (made when read: the contour keeps each handle once).
    class ElementList {
    public:
        class const_iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Element;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = Element;

            const_iterator(ZelContour const* contour, std::size_t i) : m_contour(contour), m_i(i) {}
            Element operator*() const { return m_contour->element(m_i); }
            const_iterator& operator++()
            {
                ++m_i;
                return *this;
            }
            bool operator==(const_iterator const& other) const { return m_i == other.m_i; }
            bool operator!=(const_iterator const& other) const { return m_i != other.m_i; }

        private:
            ZelContour const* m_contour;
            std::size_t m_i;
        };
        using iterator = const_iterator;
        using value_type = Element;

        explicit ElementList(ZelContour const& contour) : m_contour(&contour) {}
        std::size_t size() const { return m_contour->elementCount(); }
        bool empty() const { return size() == 0; }
        Element operator[](std::size_t i) const { return m_contour->element(i); }
        const_iterator begin() const { return const_iterator(m_contour, 0); }
        const_iterator end() const { return const_iterator(m_contour, size()); }

    private:
        ZelContour const* m_contour;
    };

    ZelContour() = default;
    ZelContour(ZelContour const& other);
    ZelContour& operator=(ZelContour const& other);
    ZelContour(ZelContour&&) = default;
    ZelContour& operator=(ZelContour&&) = default;
    ~ZelContour();

    // Appends p; q is a second handle the host may pair with it (imports
    // leave it empty; a non-empty one is kept in the element).
    void addPoint(boost::shared_ptr<ZelPoint> p, boost::shared_ptr<ZelPoint> q);
    void addCurve(boost::shared_ptr<ZelCurve> curve);
    // Room for this many points and curves, for a contour whose size is known.
    void reserve(std::size_t count);

    std::vector<boost::shared_ptr<ZelCurve>> const& curves() const;
    ElementList elements() const { return ElementList(*this); }

    // Read by the plug-in (count, first, last); grown by addPoint only.
    PointList points;

private:
    // An entry of m_order: the index of a point, or of a curve with this bit.
    static constexpr std::uint32_t kCurve = 0x80000000u;

    // What a contour of points only has not: made with the first curve or
    // second handle (an import makes hundreds of thousands of contours).
    struct Extras {
        std::vector<boost::shared_ptr<ZelCurve>> curves;
        // The order of points and curves; empty while the contour holds
        // points only, which then are its elements.
        std::vector<std::uint32_t> order;
        // The second handles given, by the index of their point, in that order.
        std::vector<std::pair<std::size_t, boost::shared_ptr<ZelPoint>>> seconds;
    };

    std::size_t elementCount() const;
    Element element(std::size_t i) const;
    Extras& extras();

    std::unique_ptr<Extras> m_extras;
};

} // namespace ZelSystem
