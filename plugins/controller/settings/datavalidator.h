#ifndef MILVOR2_DATAVALIDATOR_H
#define MILVOR2_DATAVALIDATOR_H

// A watcher of a line edit's text. Unlike a QValidator it lets the edit show
// a wrong text and hands back the last accepted value at once:
//
//     validator->setRange("0", "23");
//     connect(edit, &QLineEdit::textChanged, validator, &DataValidator::validate);
//     connect(validator, &DataValidator::setValidText, edit, &QLineEdit::setText);
//
// validate() emits ValueChanged with an accepted text that changed the value,
// or setValidText with the last accepted value for a refused one. The
// virtual operations keep their order: they are the kinds' contract.

#include <QObject>
#include <QString>

class DataValidator : public QObject
{
    Q_OBJECT

public:
    explicit DataValidator(QObject *parent = nullptr);

    // ok: the range could be read. The result: text is empty or a value
    // within the range.
    virtual bool checkText(const QString &text, bool *ok) = 0;
    virtual bool isRangeValid() = 0;
    // Accepts text as the new value; changed tells whether the value moved.
    virtual bool setValue(QString text, bool *changed) = 0;
    // Both texts must read as values with max >= min; nothing changes else.
    virtual bool setRange(QString minText, QString maxText) = 0;
    // The last accepted value as text.
    virtual QString text() = 0;
    virtual QString minText();
    virtual QString maxText();
    virtual double valueAsDouble() = 0;
    virtual bool isValueValid(bool *ok) = 0;
    virtual bool setValue(double x) = 0;

signals:
    void setValidText(QString strValid);
    void ValueChanged(QString strContent);

public slots:
    void validate(QString str);

protected:
    // The range as it was set.
    QString m_minText;
    QString m_maxText;
};

// Whole numbers in a range given as texts; the value starts at 0 with the
// range 0..0. An empty text is accepted and sets the value to 0, so a
// refused first character brings back "0".
class IntDataValidator : public DataValidator
{
public:
    explicit IntDataValidator(QObject *parent = nullptr);

    bool checkText(const QString &text, bool *ok) override;
    bool isRangeValid() override;
    bool setValue(QString text, bool *changed) override;
    bool setRange(QString minText, QString maxText) override;
    QString text() override;
    double valueAsDouble() override;
    bool isValueValid(bool *ok) override;
    bool setValue(double x) override;

    int value() const { return m_value; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

private:
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 0;
};

#endif
