#ifndef MILVOR2_MODALSCRIPT_H
#define MILVOR2_MODALSCRIPT_H

// A script of answers for modal dialogs that also copes with a box opened
// from inside another modal dialog. Shared by the body calibration tests.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

// Each modal dialog that opens gets the next step, run from the event loop
// (not from the poll), so a step may press a button that opens another
// modal dialog, which then gets the step after it. A modal dialog that no
// step is left for is closed after a while and recorded as unexpected.
class ModalScript
{
public:
    using Step = std::function<void(QWidget *modal)>;

    ModalScript()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(20);
    }

    ModalScript &then(const Step &step)
    {
        m_steps.append(step);
        return *this;
    }
    int remaining() const { return m_steps.size(); }
    QStringList unexpected() const { return m_unexpected; }

    // Presses the button with this text ('&' ignored) or object name; a
    // message box's title and text are recorded first.
    static void pressButton(QWidget *modal, const QString &button)
    {
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
            QString text = b->text();
            text.remove(QLatin1Char('&'));
            if (text == button || b->objectName() == button) {
                b->click();
                return;
            }
        }
        QTest::qFail(qPrintable(QStringLiteral("no button %1 in %2").arg(button, modal->windowTitle())), __FILE__, __LINE__);
    }
    static Step press(const QString &button)
    {
        return [button](QWidget *modal) { pressButton(modal, button); };
    }
    // Records a message box's title and text, then presses button.
    Step box(const QString &button)
    {
        return [this, button](QWidget *modal) {
            auto *b = qobject_cast<QMessageBox *>(modal);
            m_boxes << (b ? b->windowTitle() + QLatin1Char('|') + b->text() : QStringLiteral("<no box>"));
            pressButton(modal, button);
        };
    }
    QStringList boxes() const { return m_boxes; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        for (const QPointer<QWidget> &w : m_handled) {
            if (w == modal)
                return;
        }
        if (m_steps.isEmpty()) {
            if (m_idle.isValid() && m_idle.elapsed() > 3000) {
                m_unexpected << modal->windowTitle() + QLatin1Char('|')
                        + (qobject_cast<QMessageBox *>(modal) ? qobject_cast<QMessageBox *>(modal)->text() : QString());
                m_handled << modal;
                QTimer::singleShot(0, modal, [modal] { modal->close(); });
                m_idle.invalidate();
            } else if (!m_idle.isValid()) {
                m_idle.start();
            }
            return;
        }
        m_idle.invalidate();
        m_handled << modal;
        const Step step = m_steps.takeFirst();
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, modal, [step, target] {
            if (target)
                step(target);
        });
    }

    QTimer m_timer;
    QList<Step> m_steps;
    QList<QPointer<QWidget>> m_handled;
    QStringList m_boxes;
    QStringList m_unexpected;
    QElapsedTimer m_idle;
};

#endif
