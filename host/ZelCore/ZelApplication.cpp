/*
 * Stands in for the host application towards the importers. One application object, built on first
 * use, hands out the text codec, the main window and session tokens. The window owns the reporter
 * it returns. Progress reports and session starts go into the shared HostRecord, where main.cpp
 * hooks in its progress printer.
 */
#include "ZelCore/ZelApplication.h"
#include "ZelCore/HostRecord.h"

#include <QTextCodec>

namespace ZelSystem {

ProgressReporter::~ProgressReporter() = default;

void ProgressReporter::reportProgress(int code, int percent)
{
    HostRecord& record = HostRecord::instance();
    HostRecord::Progress p{code, percent};
    // Stored before the callback runs, so the callback already finds this report in the record.
    record.progress.push_back(p);
    if (record.onProgress)
        record.onProgress(p);
}

MainWindow::MainWindow()
{
    setObjectName("MainWindow");
    setWindowTitle("Trel");
}

MainWindow::~MainWindow() = default;

ProgressReporter* MainWindow::progressReporter() { return &m_reporter; }

// Counts sessions begun, not sessions open: the destructor takes nothing back.
RelayBaton::RelayBaton() { ++HostRecord::instance().compatSessions; }
RelayBaton::~RelayBaton() = default;

ZelApplication::ZelApplication()
    : m_codec(QTextCodec::codecForName("Windows-1252"))
{
}

ZelApplication* ZelApplication::instance()
{
    static ZelApplication application;
    return &application;
}

QTextCodec* ZelApplication::codecForCompat() const { return m_codec; }

void ZelApplication::setCodecForCompat(QTextCodec* codec)
{
    // Null is ignored and the present codec stays.
    if (codec)
        m_codec = codec;
}

boost::shared_ptr<RelayBaton> ZelApplication::beginCompatSession()
{
    return boost::shared_ptr<RelayBaton>(new RelayBaton);
}

MainWindow* ZelApplication::mainWindow() const
{
    // Created on first use: a QApplication must exist by then. Lives until exit.
    if (!m_mainWindow)
        m_mainWindow = new MainWindow;
    return m_mainWindow;
}

} // namespace ZelSystem
