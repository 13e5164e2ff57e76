#pragma once
#include "ZelCore/Export.h"
#include <QMessageBox>
#include <QObject>
#include <deque>

namespace ZelSystem {

// While it lives, every message box that is shown is recorded in the
// HostRecord and answered at once, so modal boxes never block a run
// without a user: with the next scripted answer, else its escape button.
class ZELCORE_API MessageBoxCloser : public QObject {
    Q_OBJECT
public:
    MessageBoxCloser();
    ~MessageBoxCloser() override;

    // Answers for the next boxes, in order.
    void scriptAnswers(std::deque<QMessageBox::StandardButton> answers) { m_answers = std::move(answers); }
    // Optional echo of each box's text (the host program prints them).
    void setEcho(bool echo) { m_echo = echo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(QMessageBox* box);
    std::deque<QMessageBox::StandardButton> m_answers;
    bool m_echo = false;
};

} // namespace ZelSystem
