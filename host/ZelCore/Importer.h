#pragma once
#include "ZelCore/Export.h"
#include <QObject>
#include <QString>
#include <boost/shared_ptr.hpp>
#include <vector>

class QIODevice;
class QWidget;

namespace ZelSystem {

class Document;

// One file format as the host's file dialog shows it.
struct ZELCORE_API FileFormat {
    QString name;
    QString filter;
    QString key;
    int id = 0;
};

// Imports one file into a document.
class ZELCORE_API Importer {
public:
    virtual ~Importer();
    virtual bool canImport(Document const& document) const = 0;
    // Host preparation before the options panel is shown; nothing by default.
    virtual void prepare();
    virtual QWidget* optionsPanel() = 0;
    virtual bool importDocument(Document& document, QIODevice* device, QString const& fileName) = 0;
};

// What a plug-in's entry function hands to the host.
class ZELCORE_API ImporterFactory : public QObject {
    Q_OBJECT
public:
    explicit ImporterFactory(QObject* parent = nullptr);
    ~ImporterFactory() override;

    virtual std::vector<QString> supportedFormats() const = 0;
    virtual bool describeFormat(QString const& name, FileFormat& format) const = 0;
    virtual boost::shared_ptr<Importer> createImporter(QString const& name) = 0;
};

} // namespace ZelSystem
