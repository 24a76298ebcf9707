/*
 * A named-value store for the simulator, kept as a list in file or insertion order and searched by
 * linear scans. Names are split into blank-separated words with splitWords and compared word by
 * word with wordsMatch. load fills a new list and replaces the old one only when every line
 * parses. find needs equal word counts, while findLeading takes the longest name that is a prefix
 * of a command and leaves the rest as its value.
 */
#include "simparameters.h"

#include <QFile>
#include <QTextStream>

namespace {

bool isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Splits "c01" into "c" and "1" (leading zeros dropped); false unless the
// word is letters followed by at least one digit and nothing else.
bool lettersAndNumber(const QString &word, QStringRef *letters, QStringRef *digits)
{
    int i = 0;
    while (i < word.size() && isAsciiLetter(word.at(i)))
        ++i;
    // Reaching the end means the word has no digits at all (or is empty), so there is no number to
    // compare.
    if (i == word.size())
        return false;
    for (int j = i; j < word.size(); ++j) {
        if (!isAsciiDigit(word.at(j)))
            return false;
    }
    // Leading zeros are skipped, so "c01" gives "c" and "1". "c00" skips to the end and gives an
    // empty digit part, the same as "c0". A word of digits only, such as "01", passes with empty
    // letters.
    int firstSignificant = i;
    while (firstSignificant < word.size() && word.at(firstSignificant) == QLatin1Char('0'))
        ++firstSignificant;
    *letters = word.leftRef(i);
    *digits = word.midRef(firstSignificant);
    return true;
}

QStringList canonicalWords(const QString &name)
{
    return SimParameterStore::splitWords(name);
}

}

bool SimParameterStore::load(const QString &file, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(file, f.errorString());
        return false;
    }
    // Entries are collected locally so that a failing line returns before m_entries is touched.
    QList<Entry> entries;
    QTextStream in(&f);
    in.setCodec("UTF-8");
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the first '=' splits the line, so a value may contain further '=' characters. A
        // missing '=' or a blank name leaves words empty and fails the load.
        const int eq = line.indexOf(QLatin1Char('='));
        const QStringList words = eq < 0 ? QStringList() : canonicalWords(line.left(eq));
        if (words.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1:%2: expected \"<parameter> = <value>\"").arg(file).arg(lineNumber);
            return false;
        }
        entries.append({words.join(QLatin1Char(' ')), words, line.mid(eq + 1).trimmed()});
    }
    m_entries = entries;
    return true;
}

bool SimParameterStore::wordsMatch(const QString &a, const QString &b)
{
    // Equal strings match at once; this covers every word without trailing digits.
    if (a == b)
        return true;
    QStringRef lettersA, digitsA, lettersB, digitsB;
    return lettersAndNumber(a, &lettersA, &digitsA) && lettersAndNumber(b, &lettersB, &digitsB)
           && lettersA == lettersB && digitsA == digitsB;
}

QStringList SimParameterStore::splitWords(const QString &text, QVector<int> *starts)
{
    QStringList words;
    if (starts)
        starts->clear();
    int i = 0;
    while (i < text.size()) {
        while (i < text.size() && text.at(i) == QLatin1Char(' '))
            ++i;
        if (i == text.size())
            break;
        const int start = i;
        while (i < text.size() && text.at(i) != QLatin1Char(' '))
            ++i;
        words.append(text.mid(start, i - start));
        if (starts)
            starts->append(start);
    }
    return words;
}

int SimParameterStore::find(const QStringList &words) const
{
    // The first matching entry wins, so when the file holds duplicate names, later ones are never
    // found or updated.
    for (int i = 0; i < m_entries.size(); ++i) {
        const QStringList &name = m_entries.at(i).words;
        if (name.size() != words.size())
            continue;
        bool same = true;
        for (int w = 0; same && w < name.size(); ++w)
            same = wordsMatch(name.at(w), words.at(w));
        if (same)
            return i;
    }
    return -1;
}

int SimParameterStore::findLeading(const QStringList &words, int *matched) const
{
    int best = -1;
    int bestLength = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        const QStringList &name = m_entries.at(i).words;
        // A name must leave at least one word over and be strictly longer than the best so far, so
        // among names of equal length the earliest stays. For example, "camera camera c1 yes"
        // matches a stored "camera camera c01" with matched 3.
        if (name.size() >= words.size() || name.size() <= bestLength)
            continue;
        bool same = true;
        for (int w = 0; same && w < name.size(); ++w)
            same = wordsMatch(name.at(w), words.at(w));
        if (same) {
            best = i;
            bestLength = name.size();
        }
    }
    if (matched)
        *matched = bestLength;
    return best;
}

QString SimParameterStore::value(const QString &name) const
{
    const int i = find(canonicalWords(name));
    return i < 0 ? QString() : m_entries.at(i).value;
}

bool SimParameterStore::contains(const QString &name) const
{
    return find(canonicalWords(name)) >= 0;
}

void SimParameterStore::set(const QString &name, const QString &value)
{
    const QStringList words = canonicalWords(name);
    // A name of blanks only is ignored rather than stored as an empty entry.
    if (words.isEmpty())
        return;
    const int i = find(words);
    // The stored name is kept, so setting "c1" updates the entry read as "c01".
    if (i >= 0)
        m_entries[i].value = value;
    else
        m_entries.append({words.join(QLatin1Char(' ')), words, value});
}
