/*
 * Maps size classes to display colours and looks up the sizes of a grading nest, which its map
 * keeps sorted by number.
 */
#include "TrelDB/Grading.h"

namespace ZelSystem {

QColor SizeBreak::color() const
{
    switch (m_value) {
    case xsmall: return QColor(0, 160, 220);
    case Small: return QColor(0, 170, 80);
    case medium: return QColor(0, 0, 0);
    case large: return QColor(220, 120, 0);
    case xlarge: return QColor(200, 0, 0);
    }
    return QColor();
}

QList<SizeNumber> GradingNest::sizeNumberList() const
{
    QList<SizeNumber> list;
    for (auto const& s : m_sizes)
        list.append(s.first);
    return list;
}

// Null for an unknown number. Otherwise the pointer goes into the map: inserting other sizes keeps
// it valid, inserting the same number overwrites its target.
GradingSize const* GradingNest::size(SizeNumber number) const
{
    auto it = m_sizes.find(number);
    return it == m_sizes.end() ? nullptr : &it->second;
}

} // namespace ZelSystem
