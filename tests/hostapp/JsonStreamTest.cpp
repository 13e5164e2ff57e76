// The JSON dump written as it is produced: the same text as the tree writer,
// going out in chunks while the document is read.
#include "TrelDB/Document.h"
#include "TrelDB/DocumentDump.h"
#include "TrelDB/JsonWriter.h"
#include "TrelDB/PieceEditor.h"

#include <QBuffer>
#include <QIODevice>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace ZelSystem;
using namespace ZelSystem::DocumentDump;

namespace {

// A random value, kept so that it can be given to the tree writer whole and
// to the stream container by container.
struct Node {
    enum Kind { Scalar, Array, Object } kind = Scalar;
    Json scalar = Json::null();
    bool oneLine = false;
    std::vector<std::pair<std::string, Node>> children;  // keys empty in arrays
};

struct Random {
    unsigned state;
    unsigned next(unsigned n)
    {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    }
    QString letters(unsigned length)
    {
        QString s;
        for (unsigned i = 0; i < length; ++i)
            s += QChar('a' + int(next(26)));
        return s;
    }
};

Node randomNode(Random& r, int depth)
{
    Node node;
    unsigned const pick = r.next(depth > 0 ? 10 : 4);
    if (pick < 4) {
        node.scalar = pick == 0 ? Json::null() : pick == 1 ? Json::integer(r.next(100000)) : Json::string(r.letters(r.next(30)));
        return node;
    }
    node.kind = pick < 7 ? Node::Array : Node::Object;
    node.oneLine = r.next(8) == 0;
    unsigned const n = r.next(6);
    for (unsigned i = 0; i < n; ++i)
        node.children.emplace_back(node.kind == Node::Object ? r.letters(1 + r.next(12)).toStdString() : std::string(),
                                   randomNode(r, depth - 1));
    return node;
}

// A random value at the end of a chain of single-member containers, so that
// it starts far to the right.
Node deepNode(Random& r, int depth)
{
    if (depth == 0)
        return randomNode(r, 2);
    Node node;
    node.kind = r.next(2) ? Node::Object : Node::Array;
    node.children.emplace_back(node.kind == Node::Object ? r.letters(1 + r.next(3)).toStdString() : std::string(),
                               deepNode(r, depth - 1));
    return node;
}

Json tree(Node const& node)
{
    if (node.kind == Node::Scalar)
        return node.scalar;
    Json out = node.kind == Node::Array ? Json::array() : Json::object();
    for (auto const& child : node.children) {
        if (node.kind == Node::Array)
            out.push(tree(child.second));
        else
            out.add(child.first.c_str(), tree(child.second));
    }
    return node.oneLine ? out.oneLine() : out;
}

void stream(JsonStream& out, Node const& node)
{
    if (node.kind == Node::Scalar || node.oneLine) {
        out.value(tree(node));
        return;
    }
    node.kind == Node::Array ? out.beginArray() : out.beginObject();
    for (auto const& child : node.children) {
        if (node.kind == Node::Object)
            out.key(child.first.c_str());
        stream(out, child.second);
    }
    out.end();
}

QByteArray treeText(Node const& node)
{
    QByteArray text;
    tree(node).write(text, 0, 0);
    return text + '\n';
}

QByteArray streamText(Node const& node)
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    JsonStream out(buffer);
    stream(out, node);
    EXPECT_TRUE(out.finish());
    return text;
}

// Takes every write as it comes, unbuffered; can run something at the first
// one and refuse writes after some.
class RecordingDevice : public QIODevice {
public:
    RecordingDevice() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    QByteArray text;
    int attempts = 0;
    int writes = 0;
    qint64 largest = 0;
    std::function<void()> atFirstWrite;
    int refuseAfter = -1;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(char const* data, qint64 size) override
    {
        ++attempts;
        if (refuseAfter >= 0 && writes >= refuseAfter)
            return -1;
        if (writes++ == 0 && atFirstWrite)
            atFirstWrite();
        largest = std::max(largest, size);
        text.append(data, int(size));
        return size;
    }
};

// Pieces of many points each, closed on their first point.
void addLargePieces(Document& document, int pieces, int points)
{
    for (int n = 0; n < pieces; ++n) {
        boost::shared_ptr<Piece> piece = document.createPiece(QStringLiteral("P%1").arg(n));
        {
            boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
            boost::shared_ptr<ZelContour> contour(new ZelContour);
            boost::shared_ptr<ZelPoint> first;
            for (int i = 0; i < points; ++i) {
                boost::shared_ptr<ZelPoint> p(new ZelPoint(i * 0.25, (i % 7) * 1.5, ZelPoint::Corner));
                if (!first)
                    first = p;
                contour->addPoint(p, boost::shared_ptr<ZelPoint>());
            }
            contour->addPoint(first, boost::shared_ptr<ZelPoint>());
            editor->addContour(contour);
            editor->addPieceText({ZelText(1, 2, 0.5, 90, QStringLiteral("Piece Name: P%1").arg(n), "")});
        }
        document.addPiece(piece);
    }
}

} // namespace

// Thousands of random trees, and deep ones: the stream writes each as the
// tree writer does, whichever containers fit their line or not.
TEST(JsonStream, WritesWhatTheTreeWriterWrites)
{
    Random r{7};
    int broken = 0, inlined = 0;
    for (int i = 0; i < 4000; ++i) {
        Node const node = randomNode(r, 1 + int(r.next(6)));
        QByteArray const expected = treeText(node);
        ASSERT_EQ(streamText(node).toStdString(), expected.toStdString()) << "tree " << i;
        (expected.count('\n') > 1 ? broken : inlined) += 1;
    }
    EXPECT_GT(broken, 1000);
    EXPECT_GT(inlined, 1000);
    // values that start near or past the line's end, where not even "[]" fits
    for (int depth = 30; depth < 60; ++depth) {
        for (int i = 0; i < 30; ++i) {
            Node const node = deepNode(r, depth);
            ASSERT_EQ(streamText(node).toStdString(), treeText(node).toStdString()) << depth << " " << i;
        }
    }
}

// A large dump goes out in chunks of about JsonStream::kChunk while the
// document is read: what the record gains at the first write is in the text.
// The text is that of toJson.
TEST(JsonStream, LargeDumpGoesOutWhileItIsProduced)
{
    Document document;
    addLargePieces(document, 4, 20000);
    HostRecord record;
    record.messages.push_back({3, 3, "Now importing, please wait..."});
    RecordingDevice device;
    device.atFirstWrite = [&record] { record.logLines.push_back({2, "the first chunk went out"}); };
    ASSERT_TRUE(writeJson(device, document, record));
    EXPECT_EQ(device.text, toJson(document, record));
    EXPECT_TRUE(device.text.contains("\"logLines\": [{\"level\": 2, \"text\": \"the first chunk went out\"}]"));
    EXPECT_GT(device.text.size(), 40 * JsonStream::kChunk);
    EXPECT_GT(device.writes, 40);
    EXPECT_LE(device.largest, JsonStream::kChunk + 4096);  // a chunk and the end of one value
}

// A device that stops taking the text: the dump says so.
TEST(JsonStream, RefusedWriteFailsTheDump)
{
    Document document;
    addLargePieces(document, 1, 5000);
    for (int refuseAfter : {0, 2}) {
        RecordingDevice device;
        device.refuseAfter = refuseAfter;
        EXPECT_FALSE(writeJson(device, document, HostRecord())) << refuseAfter;
        EXPECT_EQ(device.attempts, refuseAfter + 1);  // nothing more is tried after a refusal
    }
}
