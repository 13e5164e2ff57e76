#include "DeviceText.h"

#include <QIODevice>

#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace ZelSystem {
namespace DXF {

namespace {

// Below this a mapping saves nothing worth a system call.
qint64 const kSmallest = qint64(1) << 20;
// Above this the usual read gives what it gives: it holds at most this.
qint64 const kLargest = std::numeric_limits<int>::max() - 64;

} // namespace

DeviceText::DeviceText(QIODevice& device)
{
#ifdef __linux__
    qint64 const left = device.isSequential() ? 0 : device.size() - device.pos();
    if (left >= kSmallest && left <= kLargest) {
        std::size_t const n = std::size_t(left);
        void* const p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            m_mapped = static_cast<char*>(p);
            m_mapping = n;
            // Both are hints: without them the pages come one by one.
            madvise(p, n, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
            madvise(p, n, MADV_POPULATE_WRITE);
#endif
            // As readAll: the size the device gave, or less where it ends
            // sooner.
            while (m_size < n) {
                qint64 const got = device.read(m_mapped + m_size, qint64(n - m_size));
                if (got <= 0)
                    break;
                m_size += std::size_t(got);
            }
            return;
        }
    }
#endif
    m_bytes = device.readAll();
}

DeviceText::~DeviceText()
{
#ifdef __linux__
    if (m_mapped)
        munmap(m_mapped, m_mapping);
#endif
}

} // namespace DXF
} // namespace ZelSystem
