#pragma once
#include "ZelCore/Importer.h"

#include <boost/shared_ptr.hpp>

namespace ZelSystem {

namespace DXF {
class Processor;
}

// Lists and describes the four DXF dialects and makes their importers.
class DXFImporterFactory : public ImporterFactory {
    Q_OBJECT
public:
    DXFImporterFactory();
    ~DXFImporterFactory() override;

    std::vector<QString> supportedFormats() const override;
    bool describeFormat(QString const& name, FileFormat& format) const override;
    boost::shared_ptr<Importer> createImporter(QString const& name) override;
};

// Runs one import with the processor of a dialect.
class DXFImporter : public Importer {
public:
    explicit DXFImporter(boost::shared_ptr<DXF::Processor> processor);
    ~DXFImporter() override;

    bool canImport(Document const& document) const override;
    QWidget* optionsPanel() override;
    bool importDocument(Document& document, QIODevice* device, QString const& fileName) override;

private:
    boost::shared_ptr<DXF::Processor> m_processor;
};

// The factory the entry function hands out; created on first use.
DXFImporterFactory* pluginFactory();

} // namespace ZelSystem
