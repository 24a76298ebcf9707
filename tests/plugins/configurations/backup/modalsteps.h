#ifndef MILVOR2_MODALSTEPS_H
#define MILVOR2_MODALSTEPS_H

// Drives the modal dialogs and boxes of a test: each modal widget that opens
// gets the next step, run from the event loop rather than from the poll, so
// that a step may press a button that opens another modal widget (which
// then gets the step after it); a dialog gets its next step when it is the
// active modal widget again after a box closed. Boxes record their title and text. A modal
// widget no step is left for is closed after a while and recorded.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include "testmain.h"

#include <functional>

class ModalSteps
{
public:
    using Step = std::function<void(QWidget *modal)>;

    ModalSteps()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(20);
    }

    ModalSteps &then(const Step &step)
    {
        m_steps.append(step);
        return *this;
    }
    // Records a box, then presses the button with this text.
    ModalSteps &box(const QString &button)
    {
        return then([this, button](QWidget *modal) {
            auto *b = qobject_cast<QMessageBox *>(modal);
            m_boxes << (b ? b->windowTitle() + QLatin1Char('|') + b->text() : QStringLiteral("<no box>"));
            press(modal, button);
        });
    }
    int remaining() const { return m_steps.size(); }
    QStringList boxes() const { return m_boxes; }
    QStringList unexpected() const { return m_unexpected; }

    // Presses the button with this text ('&' ignored) or object name.
    static void press(QWidget *modal, const QString &button)
    {
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
            QString text = b->text();
            text.remove(QLatin1Char('&'));
            if (text == button || b->objectName() == button) {
                b->click();
                return;
            }
        }
        QTest::qFail(qPrintable(QStringLiteral("no button %1 in %2").arg(button, modal->windowTitle())), __FILE__,
                     __LINE__);
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // The widget given the last step waits for it to act; another one
        // (a box, or the dialog again once its box closed) gets the next.
        if (modal == m_last)
            return;
        if (m_steps.isEmpty()) {
            if (!m_idle.isValid()) {
                m_idle.start();
            } else if (m_idle.elapsed() > 2000) {
                auto *b = qobject_cast<QMessageBox *>(modal);
                m_unexpected << modal->windowTitle() + QLatin1Char('|') + (b ? b->text() : QString());
                m_last = modal;
                QTimer::singleShot(0, modal, [modal] { modal->close(); });
                m_idle.invalidate();
            }
            return;
        }
        m_idle.invalidate();
        m_last = modal;
        const Step step = m_steps.takeFirst();
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, modal, [step, target] {
            if (target)
                step(target);
        });
    }

    QTimer m_timer;
    QList<Step> m_steps;
    QPointer<QWidget> m_last;
    QStringList m_boxes;
    QStringList m_unexpected;
    QElapsedTimer m_idle;
};

#endif
