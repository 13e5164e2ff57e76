#include "TrelDB/marker/CDbLayerTissuObject.h"

#include <algorithm>

namespace ZelSystem {

CDbLayerTissuObject::CDbLayerTissuObject() = default;
CDbLayerTissuObject::~CDbLayerTissuObject() = default;

int CDbLayerTissuObject::placedCount() const
{
    int n = int(placedGroups.size());
    for (auto const& g : groupsToPlace)
        if (g->state != 0)
            ++n;
    return n;
}

int CDbLayerTissuObject::waitingCount() const
{
    int n = 0;
    for (auto const& g : groupsToPlace)
        if (g->state == 0)
            ++n;
    return n;
}

double CDbLayerTissuObject::extent() const
{
    // Uses the groups' stored rectangles. Opened at 100, a placed group ending at 140 gives 140,
    // one ending at 80 leaves 100.
    double x = openedLength;
    for (auto const& g : placedGroups)
        if (!g->polygons.empty())
            x = std::max(x, g->rect.right);
    for (auto const& g : groupsToPlace)
        if (g->state != 0 && !g->polygons.empty())
            x = std::max(x, g->rect.right);
    return x;
}

double CDbLayerTissuObject::waitingStandByLength() const
{
    double total = 0.0;
    for (auto const& g : groupsToPlace)
        if (g->state == 0 && g->type() == CDbGrPolysObject::StandByGroup)
            total += g->length;
    return total;
}

CDbGrPolysView const& CDbLayerTissuObject::listWaiting()
{
    m_waiting.clear();
    for (auto const& g : groupsToPlace)
        if (g->state == 0)
            m_waiting.push_back(g.get());
    return m_waiting;
}

} // namespace ZelSystem
