/*
 * Files positions by cell, first in a small array and, once that is full or a larger reserve
 * comes, in a hash table whose slots head linked lists of nodes. Insert and remove both derive the
 * cell from the coordinates. The lists link by index into the node vector, so growing either
 * vector breaks no link. The table stays in use until clear.
 */
#include "Pieces/PointGrid.h"

#include "AssertionError.h"

#include <cmath>

namespace ZelSystem {
namespace DXF {

namespace {

// Grids are made per piece, most of them for a few dozen positions: the
// cell table starts small.
std::size_t const kFewestSlots = 8;

} // namespace

PointGrid::PointGrid(double tolerance) : m_tolerance(tolerance), m_cell(2.0 * tolerance)
{
    ZEL_ASSERT(tolerance > 0.0 && std::isfinite(m_cell));
}

void PointGrid::grow()
{
    rehash(m_slots.empty() ? kFewestSlots : m_slots.size() * 2);
}

void PointGrid::reserve(std::size_t positions)
{
    if (positions <= std::size_t(kSmall) && !m_table)
        return;
    // Two slots per position suffice even if each has its own cell: 20 positions need 40 slots, so
    // 8 doubles up to 64.
    std::size_t slots = kFewestSlots;
    while (slots < 2 * positions)
        slots *= 2;
    if (slots > m_slots.size())
        rehash(slots);
    m_nodes.reserve(positions);
    useTable();
}

void PointGrid::useTable()
{
    if (m_table)
        return;
    m_table = true;
    for (int i = 0; i < m_small; ++i)
        if (!m_smallEntries[i].removed)
            insertInTable(m_smallEntries[i].cell, m_smallEntries[i].entry);
    m_small = 0;
}

void PointGrid::rehash(std::size_t slots)
{
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(slots, Slot{Cell{0, 0, 0}, -1, false});
    std::size_t const mask = m_slots.size() - 1;
    for (Slot const& s : old) {
        if (!s.used)
            continue;
        // The mask changed with the size, so the cell is probed anew; its entry list comes along
        // through the index in first.
        std::size_t i = hash(s.cell) & mask;
        while (m_slots[i].used)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

int PointGrid::slotFor(Cell const& c)
{
    int const found = findSlot(c);
    if (found >= 0)
        return found;
    // Growing moves slots, so it precedes the probe. With 8 slots the fifth cell gives 10 > 8 and
    // doubles them; the unused slots that remain end the probe loops.
    if (2 * (m_used + 1) > m_slots.size())
        grow();
    std::size_t const mask = m_slots.size() - 1;
    std::size_t i = hash(c) & mask;
    while (m_slots[i].used)
        i = (i + 1) & mask;
    m_slots[i] = Slot{c, -1, true};
    ++m_used;
    return int(i);
}

void PointGrid::insert(double x, double y, int id)
{
    Cell cell;
    if (!cellOf(x, y, cell))
        return;
    if (!m_table) {
        // Removed entries still count, so the ninth insert switches to the table regardless.
        if (m_small < kSmall) {
            m_smallEntries[m_small++] = SmallEntry{cell, Entry{x, y, id}, false};
            return;
        }
        useTable();
    }
    insertInTable(cell, Entry{x, y, id});
}

void PointGrid::insertInTable(Cell const& cell, Entry const& entry)
{
    Slot& slot = m_slots[std::size_t(slotFor(cell))];
    int n;
    if (m_free >= 0) {
        n = m_free;
        m_free = m_nodes[std::size_t(n)].next;
    } else {
        n = int(m_nodes.size());
        m_nodes.push_back(Node());
    }
    m_nodes[std::size_t(n)] = Node{entry, slot.first};
    slot.first = n;
}

void PointGrid::remove(double x, double y, int id)
{
    Cell cell;
    if (!cellOf(x, y, cell))
        return;
    if (!m_table) {
        for (int i = m_small - 1; i >= 0; --i) {
            SmallEntry& e = m_smallEntries[i];
            if (!e.removed && e.cell == cell && e.entry.id == id && e.entry.x == x && e.entry.y == y) {
                e.removed = true;
                return;
            }
        }
        return;
    }
    int const slot = findSlot(cell);
    if (slot < 0)
        return;
    // link is the index leading to the node, in the slot or the previous node, so the head needs
    // no special case. An emptied slot stays used, because probes for other cells may pass through
    // it.
    int* link = &m_slots[std::size_t(slot)].first;
    while (*link >= 0) {
        Node& node = m_nodes[std::size_t(*link)];
        if (node.entry.id == id && node.entry.x == x && node.entry.y == y) {
            int const gone = *link;
            *link = node.next;
            m_nodes[std::size_t(gone)].next = m_free;
            m_free = gone;
            return;
        }
        link = &node.next;
    }
}

void PointGrid::clear()
{
    m_slots.clear();
    m_used = 0;
    m_nodes.clear();
    m_free = -1;
    m_table = false;
    m_small = 0;
}

} // namespace DXF
} // namespace ZelSystem
