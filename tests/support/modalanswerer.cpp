#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QWidget>

ModalAnswerer::ModalAnswerer(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start(20);
}

void ModalAnswerer::answer(const QString &button)
{
    m_answers.append(button);
}

void ModalAnswerer::answerAlways(const QString &button)
{
    m_always = button;
}

void ModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    const QString wanted = m_answers.isEmpty() ? m_always : m_answers.first();
    if (wanted.isEmpty())
        return;
    for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
        QString text = b->text();
        text.remove('&');
        if (text == wanted || b->objectName() == wanted) {
            if (!m_answers.isEmpty())
                m_answers.removeFirst();
            m_titles << modal->windowTitle();
            if (auto box = qobject_cast<QMessageBox *>(modal))
                m_texts << box->text();
            else
                m_texts << QString();
            b->click();
            return;
        }
    }
}
