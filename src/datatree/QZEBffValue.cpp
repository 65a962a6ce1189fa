#include "datatree/QZEBffValue.h"

#include "datatree/treeMessage.h"
#include "datatree/QZEBffValidator.h"

#include <QPointer>
#include <QTextStream>

QZEBffValue::QZEBffValue(QZEBffNode* parent, int type, double value, const char* name, int access)
    : QZEBffNode(parent, name, access), validator_(new QZEBffValidator(nullptr, type, 1, 4))
{
    setReal(value);
}

QZEBffValue::QZEBffValue(QZEBffNode* parent, int type, int value, bool hex, const char* name, int access)
    : QZEBffNode(parent, name, access), validator_(new QZEBffValidator(nullptr, type, hex ? 2 : 1, 4))
{
    setInteger(value);
}

QZEBffValue::QZEBffValue(QZEBffNode* parent, unsigned length, const void* bytes, const char* name, int access)
    : QZEBffNode(parent, name, access),
      validator_(new QZEBffValidator(nullptr, QZEBffValidator::CharArray, 1, length))
{
    setBytes(bytes, static_cast<int>(length));
}

QZEBffValue::QZEBffValue(QZEBffNode* parent, const QString& text, const char* name, int access)
    : QZEBffNode(parent, name, access), validator_(new QZEBffValidator(nullptr, QZEBffValidator::CharPtr, 1, 4))
{
    setText(text);
}

QZEBffValue::~QZEBffValue()
{
    delete validator_;
}

QString QZEBffValue::pathText()
{
    return QString::fromLatin1(nodePath().constData());
}

void QZEBffValue::assign(const QString& text, const QByteArray& bytes, int integer, double real)
{
    text_ = text;
    bytes_ = bytes;
    integer_ = integer;
    real_ = real;
    validator_->setChanged(false);
}

void QZEBffValue::rederive()
{
    // Only the shown text and the bytes that follow from it change; the form
    // that holds the value keeps it, so that showing a value never alters it.
    switch (validator_->type()) {
    case QZEBffValidator::CharPtr:
        break;
    case QZEBffValidator::CharArray:
        text_ = validator_->bytesToText(bytes_.constData());
        break;
    case QZEBffValidator::Float:
    case QZEBffValidator::Double:
        text_ = validator_->realToText(real_);
        bytes_ = validator_->textToBytes(text_);
        break;
    default:
        text_ = validator_->integerToText(integer_);
        bytes_ = validator_->textToBytes(text_);
        break;
    }
    validator_->setChanged(false);
}

const QString& QZEBffValue::text()
{
    if (validator_->isChanged() || QZEBff::numberBaseChanged)
        rederive();
    return text_;
}

const char* QZEBffValue::bytes()
{
    return bytes_.constData();
}

int QZEBffValue::integer()
{
    return integer_;
}

double QZEBffValue::real()
{
    return real_;
}

bool QZEBffValue::setText(const QString& text)
{
    const QZEBffValidator& v = *validator_;
    bool ok = false;
    switch (v.type()) {
    case QZEBffValidator::CharPtr:
        assign(text, v.textToBytes(text), v.textToInteger(text), v.textToReal(text));
        return true;
    case QZEBffValidator::CharArray: {
        const QByteArray b = v.textToBytes(text);
        if (qstrlen(b.constData()) <= v.characterLength())
            return setBytes(b.constData(), static_cast<int>(b.size()));
        treeMessage(tr("[ERROR] Node \"%1\" string \"%2\" has more than %3 characters.")
                        .arg(pathText(), text, QString::number(v.length())),
                    true);
        return false;
    }
    case QZEBffValidator::LongDateTime: {
        const int value = v.textToInteger(text, &ok);
        if (ok)
            return setInteger(value);
        treeMessage(tr("[ERROR] Node \"%1\" invalid date/time string \"%2\".").arg(pathText(), text), true);
        return false;
    }
    case QZEBffValidator::Float:
    case QZEBffValidator::Double: {
        const double value = v.textToReal(text, &ok);
        if (ok)
            return setReal(value);
        treeMessage(tr("[ERROR] Node \"%1\" invalid floating point number format \"%2\".").arg(pathText(), text),
                    true);
        return false;
    }
    default: {
        // The validator reads the text as the value is shown: a field shown
        // in hexadecimal reads hexadecimal digits, as the grid's cells do.
        const int value = v.textToInteger(text, &ok);
        if (ok)
            return setInteger(value);
        treeMessage(tr("[ERROR] Node \"%1\" invalid integer number format \"%2\".").arg(pathText(), text), true);
        return false;
    }
    }
}

bool QZEBffValue::setBytes(const void* data, int length)
{
    QByteArray b;
    if (length > 0)
        b = data ? QByteArray(static_cast<const char*>(data), length) : QByteArray(length, '\0');
    // The text reads the bytes up to their first zero byte.
    const QString t = validator_->bytesToText(b.constData());
    assign(t, b, validator_->textToInteger(t), validator_->textToReal(t));
    return true;
}

void QZEBffValue::postOutOfRange(int value)
{
    const QZEBffValidator& v = *validator_;
    int min = 0, max = 0;
    v.range(&min, &max);
    QString message;
    if (v.isHexDisplay()) {
        // A negative value shows the digits of its 64-bit two's complement.
        const QString digits = QString::number(static_cast<quint64>(static_cast<qint64>(value)), 16);
        message = tr("[ERROR] Node \"%1\" value %2%3 out of range (%4 - %5).")
                      .arg(pathText(), QZEBffValidator::hexPrefix, digits, v.integerToText(min), v.integerToText(max));
    } else if (v.isSigned()) {
        message = tr("[ERROR] Node \"%1\" value %2 out of range (%3 - %4).")
                      .arg(pathText(), QString::number(value), QString::number(min), QString::number(max));
    } else {
        message = tr("[ERROR] Node \"%1\" value %2 out of range (%3 - %4).")
                      .arg(pathText(), QString::number(static_cast<uint>(value)), QString::number(static_cast<uint>(min)),
                           QString::number(static_cast<uint>(max)));
    }
    treeMessage(message, true);
}

bool QZEBffValue::setInteger(int value)
{
    const QZEBffValidator& v = *validator_;
    const int type = v.type();
    // Strings and reals have no integer range: the value stays as it is.
    if (type == QZEBffValidator::CharPtr || type == QZEBffValidator::CharArray || type == QZEBffValidator::Float ||
        type == QZEBffValidator::Double)
        return false;
    if (v.inRange(value)) {
        const QString t = v.integerToText(value);
        assign(t, v.textToBytes(t), value, v.textToReal(t));
        return true;
    }
    postOutOfRange(value);
    // The type changed under the stored value: fall back to the minimum,
    // which is inside the range of every integer type.
    if (!v.inRange(integer_)) {
        int min = 0;
        v.range(&min, nullptr);
        const QString t = v.integerToText(min);
        assign(t, v.textToBytes(t), min, v.textToReal(t));
    }
    return false;
}

bool QZEBffValue::setReal(double value)
{
    const QZEBffValidator& v = *validator_;
    const int type = v.type();
    if (type == QZEBffValidator::Float || type == QZEBffValidator::Double) {
        const QString t = v.realToText(value);
        assign(t, v.textToBytes(t), 0, value);
        return true;
    }
    // Other types take the real through their own text rules, so that the
    // stored forms keep describing one value.
    return setText(v.realToText(value));
}

bool QZEBffValue::changeText(const QString& text)
{
    const QString old = this->text();
    const bool accepted = setText(text);
    return announce(old) && accepted;
}

bool QZEBffValue::changeInteger(int value)
{
    const QString old = text();
    const bool accepted = setInteger(value);
    return announce(old) && accepted;
}

bool QZEBffValue::changeReal(double value)
{
    const QString old = text();
    const bool accepted = setReal(value);
    return announce(old) && accepted;
}

bool QZEBffValue::announce(const QString& old)
{
    // A refused value may still have moved (into a changed type's range):
    // that is announced too.
    const QString now = text();
    if (now == old)
        return true;
    // An observer may refuse the change and put the old value back (an
    // absent anchor has no coordinates); one may also rebuild the nodes,
    // this one included, which then took the change.
    QPointer<QZEBffValue> self(this);
    notifyFormatChanged(nodePath().constData());
    return !self || self->text() == now;
}

void QZEBffValue::setLength(int length)
{
    validator_->setLength(static_cast<uint>(length));
}

void QZEBffValue::setType(int type)
{
    validator_->setType(type);
}

void QZEBffValue::setHex(bool hex)
{
    validator_->setMode(hex ? QZEBffValidator::Hexadecimal : QZEBffValidator::Decimal);
}

int QZEBffValue::valueType() const
{
    return validator_->type();
}

int QZEBffValue::valueLength() const
{
    return static_cast<int>(validator_->length());
}

bool QZEBffValue::isHex() const
{
    return validator_->mode() == QZEBffValidator::Hexadecimal;
}

int QZEBffValue::valueType(const QZEBffValue* value)
{
    return value->valueType();
}

bool QZEBffValue::isNumber(const QZEBffValue* value)
{
    if (!value)
        return false;
    const int t = value->valueType();
    return t != QZEBffValidator::CharPtr && t != QZEBffValidator::CharArray && t != QZEBffValidator::Float &&
           t != QZEBffValidator::Double;
}

bool QZEBffValue::isReal(const QZEBffValue* value)
{
    if (!value)
        return false;
    const int t = value->valueType();
    return t == QZEBffValidator::Float || t == QZEBffValidator::Double;
}

int QZEBffValue::valueLength(const QZEBffValue* value)
{
    return value->valueLength();
}

bool QZEBffValue::isHex(const QZEBffValue* value)
{
    return value->isHex();
}

void QZEBffValue::dumpXml(QTextStream& stream, unsigned, const char*, const char*)
{
    const QByteArray p = nodePath();
    const QString indent(static_cast<qsizetype>(p.count('/')), QLatin1Char(' '));
    const QString nodeName = QString::fromLatin1(name());
    const QString tag = xmlName(nodeName);
    // Font text may hold markup characters: escape them so the dump stays XML.
    stream << indent;
    writeXmlStartTag(stream, tag, nodeName, nullptr, nullptr);
    stream << xmlEscaped(text()) << "</" << tag << ">\n";
}
