#ifndef MILVOR2_SIMPARAMETERS_H
#define MILVOR2_SIMPARAMETERS_H

// The simulator's parameter store: named values whose names are several
// blank-separated words ("camera camera c01"). Names are looked up the way the
// controller compares words, so "c1" finds "c01" and "b005" finds "b5".

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class SimParameterStore
{
public:
    struct Entry
    {
        QString name;          // canonical: single blanks between the words
        QStringList words;
        QString value;
    };

    // State file: one "<parameter> = <value>" per line, split at the first
    // '='; blanks around both parts are dropped, blanks inside the name are
    // collapsed. Blank lines and lines whose first non-blank is '#' are
    // ignored. Any other line without '=' or with an empty name fails the
    // whole load (error tells which line) and leaves the store unchanged.
    bool load(const QString &file, QString *error);

    // Equal words match; so do words made of the same letters followed by
    // digits of equal value ("c1" and "c01", "c0" and "c00").
    static bool wordsMatch(const QString &a, const QString &b);
    // Splits at blanks (runs of blanks count as one); starts receives the
    // position of each word in text.
    static QStringList splitWords(const QString &text, QVector<int> *starts = nullptr);

    // Index of the entry whose name matches all of words, or -1.
    int find(const QStringList &words) const;
    // Index of the entry with the longest name matching the first words of
    // words while leaving at least one word over (the value); matched gets
    // that name's word count. -1 when none.
    int findLeading(const QStringList &words, int *matched) const;

    const Entry &at(int index) const { return m_entries.at(index); }
    int size() const { return m_entries.size(); }
    QString value(const QString &name) const;   // null when unknown
    bool contains(const QString &name) const;
    // Replaces the value of the matching entry (its name stays as stored),
    // or appends a new entry.
    void set(const QString &name, const QString &value);
    void setValueAt(int index, const QString &value) { m_entries[index].value = value; }

private:
    QList<Entry> m_entries;
};

#endif
