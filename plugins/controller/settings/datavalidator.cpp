/*
 * Implements the validator base's validate slot and the whole-number kind. validate hands each
 * edited text to setValue. It emits ValueChanged when the value moved, or setValidText with
 * text(), the last accepted value, so a connected edit is put back. IntDataValidator keeps the
 * range both as texts and as ints, and only 0 passes until setRange succeeds.
 */
#include "datavalidator.h"

#include <QLocale>

DataValidator::DataValidator(QObject *parent) : QObject(parent) {}

QString DataValidator::minText()
{
    return m_minText;
}

QString DataValidator::maxText()
{
    return m_maxText;
}

void DataValidator::validate(QString str)
{
    bool changed = true;
    if (setValue(str, &changed)) {
        if (changed)
            emit ValueChanged(str);
    } else {
        emit setValidText(text());
    }
}

IntDataValidator::IntDataValidator(QObject *parent) : DataValidator(parent) {}

bool IntDataValidator::checkText(const QString &text, bool *ok)
{
    *ok = false;
    if (!isRangeValid())
        return false;
    bool minOk = false;
    bool maxOk = false;
    const double min = m_minText.toDouble(&minOk);
    const double max = m_maxText.toDouble(&maxOk);
    if (!minOk || !maxOk)
        return false;
    if (text.isEmpty()) {
        *ok = true;
        return true;
    }
    bool number = false;
    const int value = text.toInt(&number, 10);
    if (!number)
        return false;
    *ok = true;
    // Reaching here needs readable range texts. With range "0".."23", "7" returns true, "30"
    // returns false with ok true, and "x" returns false with ok false.
    return value >= int(min) && value <= int(max);
}

bool IntDataValidator::isRangeValid()
{
    return m_maximum >= m_minimum;
}

bool IntDataValidator::setValue(QString text, bool *changed)
{
    if (!isRangeValid())
        return false;
    if (text.isEmpty()) {
        m_value = 0;
        *changed = false;
        return true;
    }
    bool number = false;
    const int value = text.toInt(&number, 10);
    if (!number)
        return false;
    // The equality check comes before the range check, so the current value is accepted unchanged
    // even when a later setRange left it below the minimum.
    if (value == m_value) {
        *changed = false;
        return true;
    }
    if (value < m_minimum || value > m_maximum)
        return false;
    m_value = value;
    *changed = true;
    return true;
}

bool IntDataValidator::setRange(QString minText, QString maxText)
{
    if (minText.isEmpty() || maxText.isEmpty())
        return false;
    bool minOk = false;
    bool maxOk = false;
    const int min = minText.toInt(&minOk, 10);
    const int max = maxText.toInt(&maxOk, 10);
    if (!minOk || !maxOk || max < min)
        return false;
    m_minText = minText;
    m_maxText = maxText;
    m_minimum = min;
    m_maximum = max;
    // Only the upper bound is clamped; a value below the new minimum stays, and isValueValid then
    // returns false.
    if (m_value > m_maximum)
        m_value = m_maximum;
    return true;
}

QString IntDataValidator::text()
{
    return QStringLiteral("%1").arg(m_value);
}

double IntDataValidator::valueAsDouble()
{
    return m_value;
}

bool IntDataValidator::isValueValid(bool *ok)
{
    if (!isRangeValid()) {
        *ok = false;
        return false;
    }
    *ok = true;
    return m_value >= m_minimum && m_value <= m_maximum;
}

bool IntDataValidator::setValue(double x)
{
    // The shortest form of an integral double has no point or exponent. 5.0 gives "5" and passes,
    // while 5.5 gives "5.5" and 1e10 gives "1e+10", which toInt refuses.
    const QString shortest = QString::number(x, 'g', QLocale::FloatingPointShortest);
    bool ok = false;
    if (!checkText(shortest, &ok))
        return false;
    m_value = int(x);
    return true;
}

#include "moc_datavalidator.cpp"
