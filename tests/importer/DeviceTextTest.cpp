// The text of a device reads as QIODevice::readAll reads it: small and
// large files, from the start and from further on, devices that end before
// the size they give and devices read as a stream.
#include "DeviceText.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <random>
#include <string>

using ZelSystem::DXF::DeviceText;

namespace {

QByteArray bytes(int n, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(random() % 7 == 0 ? 0 : 'A' + random() % 50);  // NULs too
    return b;
}

QByteArray text(DeviceText const& t) { return QByteArray(t.data(), int(t.size())); }

// A device holding `data` that gives `reported` as its size, or reads as a
// stream.
class Device : public QIODevice {
public:
    Device(QByteArray data, qint64 reported, bool sequential)
        : m_data(std::move(data)), m_reported(reported), m_sequential(sequential)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return m_sequential; }
    qint64 size() const override { return m_sequential ? 0 : m_reported; }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        qint64 const n = std::min<qint64>(max, m_data.size() - m_at);
        std::copy(m_data.constData() + m_at, m_data.constData() + m_at + n, out);
        m_at += n;
        return n;
    }
    qint64 writeData(char const*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_at = 0;
    qint64 m_reported;
    bool m_sequential;
};

} // namespace

TEST(DeviceText, FilesReadAsReadAllReadsThem)
{
    for (int n : {0, 10, (1 << 20) - 1, 1 << 20, 3 * (1 << 20) + 7}) {
        for (qint64 from : {qint64(0), qint64(5)}) {
            SCOPED_TRACE(std::to_string(n) + " from " + std::to_string(from));
            QTemporaryFile file;
            ASSERT_TRUE(file.open());
            file.write(bytes(n, unsigned(n)));
            file.flush();
            file.seek(std::min<qint64>(from, n));
            QByteArray const expected = file.readAll();
            file.seek(std::min<qint64>(from, n));
            DeviceText const t(file);
            EXPECT_EQ(t.size(), std::size_t(expected.size()));
            EXPECT_TRUE(text(t) == expected);
        }
    }
}

TEST(DeviceText, DevicesThatEndSoonerOrStream)
{
    QByteArray const data = bytes(2 * (1 << 20) + 3, 3);
    for (bool sequential : {false, true}) {
        for (qint64 reported : {qint64(data.size()) + 4096, qint64(data.size())}) {
            Device forReadAll(data, reported, sequential);
            QByteArray const expected = forReadAll.readAll();
            Device device(data, reported, sequential);
            DeviceText const t(device);
            EXPECT_TRUE(text(t) == expected) << sequential << ' ' << reported;
            EXPECT_TRUE(text(t) == data);
        }
    }
}
