#pragma once
// A processor that writes each callback it receives as one line of text:
// the callback's name, then every field of the state that is not at its
// default, in field order (strings quoted, groups as gCODE='value').
#include "BasicProcessor.h"

#include <string>
#include <vector>

namespace TrelTest {

std::string describeState(ZelSystem::DXF::ParseState const& state);

class RecordingProcessor : public ZelSystem::DXF::Processor {
public:
    typedef ZelSystem::DXF::ParseState ParseState;

    std::vector<std::string> trace;

    QWidget* optionsPanel() override { return nullptr; }
    bool canImport(ZelSystem::Document const*) const override { return true; }
    bool buildDocument(ZelSystem::Document&) override { return true; }

    void onNewATTDEF(ParseState const& s) override { record("ATTDEF", s); }
    void onNewVertex(ParseState const& s) override { record("Vertex", s); }
    void onNewPoint(ParseState const& s) override { record("Point", s); }
    void onNewText(ParseState const& s) override { record("Text", s); }
    void onNewLine(ParseState const& s) override { record("Line", s); }
    void onNewCircle(ParseState const& s) override { record("Circle", s); }
    void onNewArc(ParseState const& s) override { record("Arc", s); }
    void onNewEntity(ParseState const& s) override { record("Entity", s); }
    void onBeginPolyline(ParseState const& s) override { record("BeginPolyline", s); }
    void onEndPolyline(ParseState const& s) override { record("EndPolyline", s); }
    void onBeginBlock(ParseState const& s) override { record("BeginBlock", s); }
    void onEndBlock(ParseState const& s) override { record("EndBlock", s); }
    void onNewInsert(ParseState const& s) override { record("Insert", s); }
    void onBeginSection(ParseState const& s) override { record("BeginSection", s); }
    void onEndSection(ParseState const& s) override { record("EndSection", s); }

private:
    void record(char const* callback, ParseState const& s) { trace.push_back(callback + describeState(s)); }
};

} // namespace TrelTest
