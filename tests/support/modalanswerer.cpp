/*
 * A timer (20 ms unless changed) drives poll, which looks at the active modal widget and gives it
 * one action: the head of the queue (a button answer or a step), else the standing answer, else,
 * once the unanswered time has passed, a close. Each action goes through defer, which marks the
 * widget busy and runs the action from a zero-delay single shot, so a nested exec() inside it
 * leaves the timer running. Steps and forced closes also hold the widget until its Hide event, so
 * later polls skip it while it stays open.
 */
#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>
#include "testmain.h"

namespace {

// Mnemonic ampersands are stripped before comparing, so "&Yes" matches "Yes"; the object name is
// tried too, and the first match in findChildren order wins.
QAbstractButton *findButton(QWidget *modal, const QString &button)
{
    for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        if (text == button || b->objectName() == button)
            return b;
    }
    return nullptr;
}

// Empty for anything that is not a QMessageBox, so records of other dialogs carry an empty text.
QString boxText(QWidget *modal)
{
    auto box = qobject_cast<QMessageBox *>(modal);
    return box ? box->text() : QString();
}

}

ModalAnswerer::ModalAnswerer(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start(20);
}

ModalAnswerer::~ModalAnswerer()
{
    // Detaches from the widgets still held; the QPointer check skips any already deleted.
    for (const QPointer<QWidget> &w : qAsConst(m_held)) {
        if (w)
            w->removeEventFilter(this);
    }
}

void ModalAnswerer::answer(const QString &button)
{
    m_queue.append(Entry{button, Step()});
}

void ModalAnswerer::answerAlways(const QString &button)
{
    m_always = button;
}

ModalAnswerer &ModalAnswerer::then(const Step &step)
{
    m_queue.append(Entry{QString(), step});
    return *this;
}

void ModalAnswerer::pressButton(QWidget *modal, const QString &button)
{
    if (QAbstractButton *b = findButton(modal, button)) {
        b->click();
        return;
    }
    // The failure is recorded with the widget's title, but the action that called this goes on.
    QTest::qFail(qPrintable(QStringLiteral("no button %1 in %2").arg(button, modal->windowTitle())), __FILE__,
                 __LINE__);
}

ModalAnswerer::Step ModalAnswerer::press(const QString &button)
{
    return [button](QWidget *modal) { pressButton(modal, button); };
}

ModalAnswerer::Step ModalAnswerer::box(const QString &button)
{
    // Captures this, so the step must run while the answerer still exists.
    return [this, button](QWidget *modal) {
        m_boxes << (qobject_cast<QMessageBox *>(modal) ? modal->windowTitle() + QLatin1Char('|') + boxText(modal)
                                                       : QStringLiteral("<no box>"));
        pressButton(modal, button);
    };
}

bool ModalAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide) {
        // Going backwards keeps the indices valid while removing; entries of deleted widgets are
        // dropped along with the hidden one.
        for (int i = m_held.size() - 1; i >= 0; --i) {
            if (!m_held.at(i) || m_held.at(i) == watched)
                m_held.removeAt(i);
        }
        watched->removeEventFilter(this);
    }
    // Returning false lets the event reach the widget.
    return false;
}

bool ModalAnswerer::isHeld(QWidget *modal) const
{
    for (const QPointer<QWidget> &w : m_held) {
        if (w == modal)
            return true;
    }
    // A widget whose action is scheduled but not yet run also counts as held, so two polls before
    // the event loop turns cannot schedule two actions for it.
    for (const QPointer<QWidget> &w : m_busy) {
        if (w == modal)
            return true;
    }
    return false;
}

void ModalAnswerer::record(QWidget *modal)
{
    m_titles << modal->windowTitle();
    m_texts << boxText(modal);
}

void ModalAnswerer::defer(QWidget *modal, const Step &action, bool holdWidget)
{
    if (holdWidget) {
        m_held << modal;
        modal->installEventFilter(this);
    }
    m_busy << modal;
    QPointer<QWidget> target(modal);
    QPointer<ModalAnswerer> self(this);
    // With modal as context, the call is dropped if the widget is deleted first; self guards the
    // busy list in case the answerer is gone.
    QTimer::singleShot(0, modal, [self, target, action] {
        if (self)
            self->m_busy.removeAll(target);
        if (target)
            action(target);
    });
}

void ModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // m_look runs even for held widgets.
    if (m_look)
        m_look(modal);
    if (isHeld(modal))
        return;

    if (!m_queue.isEmpty() && !m_queue.first().button.isEmpty()) {
        const QString button = m_queue.first().button;
        // The button entry stays at the head until a widget with that button appears; meanwhile no
        // other widget gets the standing answer or the unanswered close.
        if (!findButton(modal, button))
            return;
        m_queue.removeFirst();
        m_idle.invalidate();
        record(modal);
        defer(modal, press(button), false);
    } else if (!m_queue.isEmpty()) {
        m_idle.invalidate();
        // A step takes the next widget whatever its buttons.
        defer(modal, m_queue.takeFirst().step, true);
    } else if (!m_always.isEmpty() && findButton(modal, m_always)) {
        m_idle.invalidate();
        record(modal);
        defer(modal, press(m_always), false);
    } else if (m_unansweredMs >= 0) {
        if (!m_idle.isValid()) {
            m_idle.start();
        } else if (m_idle.elapsed() > m_unansweredMs) {
            m_unexpected << modal->windowTitle() + QLatin1Char('|') + boxText(modal);
            m_idle.invalidate();
            defer(modal, [](QWidget *w) { w->close(); }, true);
        }
    }
}
