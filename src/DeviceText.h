#pragma once
// What is left to read of a device, read whole into memory of its own.
#include <QByteArray>

#include <cstddef>

class QIODevice;

namespace ZelSystem {
namespace DXF {

class DeviceText {
public:
    // Reads what QIODevice::readAll reads: on Linux, a device of known size
    // is read into an anonymous mapping backed by huge pages where the
    // system has them, which a large file fills several times faster than
    // it faults in small pages.
    explicit DeviceText(QIODevice& device);
    ~DeviceText();
    DeviceText(DeviceText const&) = delete;
    DeviceText& operator=(DeviceText const&) = delete;

    char const* data() const { return m_mapped ? m_mapped : m_bytes.constData(); }
    std::size_t size() const { return m_mapped ? m_size : std::size_t(m_bytes.size()); }

private:
    QByteArray m_bytes;         // read the usual way
    char* m_mapped = nullptr;   // or into this mapping
    std::size_t m_mapping = 0;  // its length
    std::size_t m_size = 0;     // the bytes in it
};

} // namespace DXF
} // namespace ZelSystem
