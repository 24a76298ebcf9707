#ifndef MILVOR2_MODALANSWERER_H
#define MILVOR2_MODALANSWERER_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Answers modal dialogs and message boxes while a test runs code that calls
// exec(): polls the active modal widget and presses the button whose text
// (mnemonic '&' ignored) or object name equals the next queued answer.
// Records the title and text of every box it answered.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit ModalAnswerer(QObject *parent = nullptr);
    void answer(const QString &button);          // queue one answer
    void answerAlways(const QString &button);    // answer every box so
    QStringList seenTitles() const { return m_titles; }
    QStringList seenTexts() const { return m_texts; }
    int pending() const { return m_answers.size(); }

private slots:
    void poll();

private:
    QTimer m_timer;
    QStringList m_answers;
    QString m_always;
    QStringList m_titles;
    QStringList m_texts;
};

#endif
