#pragma once
#include "TrelDB/Document.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace TrelTest {

// The outcome of one import through the plug-in's factory.
struct ImportRun {
    bool result = false;
    QStringList messages;       // inline-help lines, in order
    QStringList messageBoxes;   // texts of the message boxes shown
    std::unique_ptr<ZelSystem::Document> document;

    int pieceCount() const { return document ? int(document->pieces().size()) : 0; }
    // The closing message: the last inline-help line, or empty.
    QString closing() const { return messages.isEmpty() ? QString() : messages.back(); }
};

// Imports bytes with a new importer of the format (a QBuffer as device).
ImportRun importBytes(QByteArray const& bytes, QString const& format = QStringLiteral("DXF-Basic"),
                      QString const& fileName = QStringLiteral("test.dxf"));
// Imports a file from disk.
ImportRun importFile(QString const& path, QString const& format = QStringLiteral("DXF-Basic"));
// Imports bytes into a document prepared beforehand (a marker opened in it, say).
ImportRun importBytesInto(std::unique_ptr<ZelSystem::Document> document, QByteArray const& bytes,
                          QString const& format);

} // namespace TrelTest
