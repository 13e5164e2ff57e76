#pragma once
#include "ZelCore/Export.h"
#include <QWidget>
#include <boost/shared_ptr.hpp>

class QTextCodec;

namespace ZelSystem {

// Receives progress reports: a code (0x80000 for imports) and a percentage.
class ZELCORE_API ProgressReporter {
public:
    virtual ~ProgressReporter();
    virtual void reportProgress(int code, int percent);
};

// The host main window; parents dialogs and hands out the progress reporter.
class ZELCORE_API MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;
    virtual ProgressReporter* progressReporter();

private:
    ProgressReporter m_reporter;
};

// Token of a compatibility session; released at once by the importers.
class ZELCORE_API RelayBaton {
public:
    RelayBaton();
    ~RelayBaton();
};

// The application object: text codec of old files, main window, sessions.
class ZELCORE_API ZelApplication {
public:
    static ZelApplication* instance();

    QTextCodec* codecForCompat() const;
    void setCodecForCompat(QTextCodec* codec);  // host setting

    boost::shared_ptr<RelayBaton> beginCompatSession();

    MainWindow* mainWindow() const;

private:
    ZelApplication();
    QTextCodec* m_codec;
    mutable MainWindow* m_mainWindow = nullptr;
};

} // namespace ZelSystem
