/*
 * Watches the application's events, records a message box when it is shown and answers it shortly
 * afterwards. eventFilter does the recording and queues answer, which takes scripted buttons first
 * in, first out and otherwise falls back to the escape button or reject.
 */
#include "ZelCore/MessageBoxCloser.h"
#include "ZelCore/HostRecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace ZelSystem {

MessageBoxCloser::MessageBoxCloser()
{
    if (qApp)
        qApp->installEventFilter(this);
}

MessageBoxCloser::~MessageBoxCloser()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool MessageBoxCloser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (QMessageBox* box = qobject_cast<QMessageBox*>(watched)) {
            QString kind;
            switch (box->icon()) {
            case QMessageBox::Warning: kind = "warning"; break;
            case QMessageBox::Question: kind = "question"; break;
            case QMessageBox::Critical: kind = "critical"; break;
            default: kind = "information"; break;
            }
            HostRecord::instance().messageBoxes.push_back({kind, box->windowTitle(), box->text()});
            if (m_echo)
                std::fprintf(stderr, "[%s] %s\n", kind.toLocal8Bit().constData(),
                             box->text().trimmed().toLocal8Bit().constData());
            QPointer<QMessageBox> guard(box);
            // The zero timer puts off the click until control returns to the event loop, after the
            // show event has been handled. The guard turns null if the box is destroyed before
            // that, and passing this as context drops the call if the closer goes first.
            QTimer::singleShot(0, this, [this, guard]() {
                if (guard)
                    answer(guard);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void MessageBoxCloser::answer(QMessageBox* box)
{
    if (!m_answers.empty()) {
        QMessageBox::StandardButton wanted = m_answers.front();
        // The answer is used up even when the box lacks that button, so later boxes keep their
        // place in the script.
        m_answers.pop_front();
        if (QAbstractButton* b = box->button(wanted)) {
            b->click();
            return;
        }
    }
    if (QAbstractButton* escape = box->escapeButton()) {
        escape->click();
        return;
    }
    box->reject();
}

} // namespace ZelSystem
