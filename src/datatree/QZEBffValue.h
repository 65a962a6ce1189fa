// Leaf of the data tree: one field of a table record or a free string. The
// value is held in four forms at once (text, bytes, integer, real); every set
// operation takes the form of its argument, checks it against the type and
// derives the others. The type, display mode and length live in the node's
// own validator, which does every conversion.
#pragma once

#include "datatree/QZEBffNode.h"

#include <QByteArray>
#include <QString>

class QTextStream;
class QZEBffValidator;

class QZEBffValue : public QZEBffNode
{
    Q_OBJECT

public:
    QZEBffValue(QZEBffNode* parent, int type, double value, const char* name, int access);
    QZEBffValue(QZEBffNode* parent, int type, int value, bool hex, const char* name, int access);
    QZEBffValue(QZEBffNode* parent, unsigned length, const void* bytes, const char* name, int access);
    QZEBffValue(QZEBffNode* parent, const QString& text, const char* name, int access);
    ~QZEBffValue() override;

    void dumpXml(QTextStream& stream, unsigned maxElements, const char* attrName, const char* attrValue) override;

    // The text form, re-derived first when the type, mode, length or the
    // global number base changed since the value was stored.
    virtual const QString& text();
    // The byte form; never null, a zero byte follows the last byte.
    virtual const char* bytes();
    virtual int integer();
    virtual double real();
    // Set, then announce a change when the text changed. False when the
    // value refused it, or an observer of the change put the old value back.
    virtual bool changeText(const QString& text);
    virtual bool changeInteger(int value);
    virtual bool changeReal(double value);
    // Set without announcing; a refused value posts one "[ERROR] " line,
    // leaves every form as it was (an integer out of a changed type's range
    // falls to its minimum) and gives false.
    virtual bool setText(const QString& text);
    virtual bool setBytes(const void* data, int length);
    virtual bool setInteger(int value);
    virtual bool setReal(double value);
    virtual void setLength(int length);
    virtual void setType(int type);
    virtual void setHex(bool hex);

    QZEBffValidator* validator() const { return validator_; }
    int byteCount() const { return static_cast<int>(bytes_.size()); }

    int valueType() const;
    int valueLength() const;
    bool isHex() const;
    // The same on a pointer, as editors and widgets use them.
    static int valueType(const QZEBffValue* value);
    static bool isNumber(const QZEBffValue* value);
    static bool isReal(const QZEBffValue* value);
    static int valueLength(const QZEBffValue* value);
    static bool isHex(const QZEBffValue* value);

private:
    // Shown text and the forms that follow from it, from the stored value.
    void rederive();
    // Announces a change from old; false when an observer undid it.
    bool announce(const QString& old);
    void assign(const QString& text, const QByteArray& bytes, int integer, double real);
    QString pathText();
    void postOutOfRange(int value);

    QZEBffValidator* validator_;
    QString text_;
    QByteArray bytes_;
    int32_t integer_ = 0;
    double real_ = 0.0;
};
