#ifndef MILVOR2_MODALANSWERER_H
#define MILVOR2_MODALANSWERER_H

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

// Plays the operator while a test runs code that calls exec(): polls the
// active modal widget and works through a queue, one entry per modal widget
// that opens.
//  - answer(button) presses the button whose text (mnemonic '&' ignored) or
//    object name is given, and records the box's title and text;
//  - then(step) runs step on the next modal widget that opens; a step may
//    open another modal widget, which gets the entry after it, and the
//    widget it ran on gets nothing more until it is hidden.
// Every action runs from the event loop, not from the poll, so a nested
// exec() does not stop the polling.
class ModalAnswerer : public QObject
{
public:
    using Step = std::function<void(QWidget *modal)>;

    explicit ModalAnswerer(QObject *parent = nullptr);
    ~ModalAnswerer() override;

    void answer(const QString &button);          // queue one answer
    void answerAlways(const QString &button);    // answer every box the queue leaves
    ModalAnswerer &then(const Step &step);        // queue one step
    // Runs on every poll while a modal widget is visible, before the queue.
    // It runs inside the poll: what turns the event loop (a screenshot, a
    // wait) belongs in an action it schedules, or a modal widget opened
    // meanwhile waits for a poll that cannot come.
    void whileOpen(const std::function<void(QWidget *modal)> &look) { m_look = look; }
    // A modal widget that nothing is queued for is closed after this long and
    // recorded as unexpected (off by default).
    void closeUnansweredAfter(int ms) { m_unansweredMs = ms; }
    void setPeriodMs(int ms) { m_timer.start(ms); }

    // Presses the button (text or object name); fails the test when the
    // widget has none.
    static void pressButton(QWidget *modal, const QString &button);
    static Step press(const QString &button);
    // A step that records the box's title and text, then presses button.
    Step box(const QString &button);

    QStringList seenTitles() const { return m_titles; }
    QStringList seenTexts() const { return m_texts; }
    QStringList boxes() const { return m_boxes; }   // "title|text" of the box steps
    QStringList unexpected() const { return m_unexpected; }
    int pending() const { return m_queue.size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QString button;   // empty: step
        Step step;
    };
    void poll();
    bool isHeld(QWidget *modal) const;
    void defer(QWidget *modal, const Step &action, bool holdWidget);
    void record(QWidget *modal);

    QTimer m_timer;
    QList<Entry> m_queue;
    QString m_always;
    std::function<void(QWidget *)> m_look;
    QList<QPointer<QWidget>> m_held;      // taken by a step, until hidden
    QList<QPointer<QWidget>> m_busy;      // an action for it is scheduled
    QStringList m_titles;
    QStringList m_texts;
    QStringList m_boxes;
    QStringList m_unexpected;
    int m_unansweredMs = -1;
    QElapsedTimer m_idle;
};

#endif
