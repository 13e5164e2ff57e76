#pragma once
// A pattern processor held by the test and driven the way the importer
// drives it: initProcessing, the grammar over a DXF text, then the records
// its build would hand to the piece builder.
#include "DXFGrammar.h"
#include "DXFOptionsWidget.h"
#include "Pattern/AAMAProcessor.h"
#include "Pattern/TIIPProcessor.h"
#include "support/DxfText.h"

#include <QBuffer>
#include <QSettings>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace PatternTest {

using ZelSystem::DXF::DXFOptionsWidget;
using ZelSystem::DXF::DxfPieces;
using ZelSystem::DXF::PatternProcessor;
using ZelSystem::DXF::Point;
using ZelSystem::DXF::Polyline;
using ZelSystem::DXF::PolylineMap;
using TrelTest::DxfText;

inline DXFOptionsWidget* panelOf(PatternProcessor& p) { return static_cast<DXFOptionsWidget*>(p.optionsPanel()); }

// A processor without a stored setting, in centimetres at 100 %, so the
// records keep the file's numbers.
template <class P>
std::unique_ptr<P> fresh(ZelSystem::DXF::ImportOptions::Unit unit = ZelSystem::DXF::ImportOptions::UnitCentimeter)
{
    QSettings().remove("aama_import_options");
    QSettings().remove("tiip_import_options");
    std::unique_ptr<P> p(new P);
    panelOf(*p)->setUnit(unit);
    return p;
}

inline void read(PatternProcessor& p, std::string const& text)
{
    QBuffer device;
    p.initProcessing(device, QStringLiteral("test.dxf"));
    ZelSystem::DXF::Grammar grammar(&p);
    ZelSystem::DXF::Grammar::Result const r = grammar.parse(text.data(), text.data() + text.size());
    ASSERT_TRUE(r.matched && r.complete) << "the fixture does not parse: stopped at " << r.stop;
}

// The records of a DXF text, read by a new processor of kind P.
template <class P>
std::vector<DxfPieces> records(std::string const& text)
{
    std::unique_ptr<P> p = fresh<P>();
    read(*p, text);
    return p->collectPieces();
}

// A whole file of one block.
inline std::string oneBlock(std::string const& name, DxfText const& body)
{
    return DxfText().beginBlocks().block(name).raw(body.str()).endBlock().endFile().str();
}

inline std::vector<std::pair<double, double>> xy(Polyline const& p)
{
    std::vector<std::pair<double, double>> v;
    for (Point const& q : p.vertices)
        v.emplace_back(q.x, q.y);
    return v;
}

inline std::vector<int> kinds(Polyline const& p)
{
    std::vector<int> v;
    for (Point const& q : p.vertices)
        v.push_back(q.kind);
    return v;
}

inline std::vector<int> keys(PolylineMap const& m)
{
    std::vector<int> v;
    for (auto const& kv : m)
        v.push_back(kv.first);
    return v;
}

inline Point const& vertexAt(Polyline const& p, std::size_t i) { return *std::next(p.vertices.begin(), long(i)); }

} // namespace PatternTest
