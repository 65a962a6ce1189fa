// Carries one value type code with a display mode and a length, and does
// everything that depends on them: formats values as text, reads texts back,
// checks ranges, and judges and repairs what the user types in a line edit.
//
// Type codes: 1 CHAR*, 2 CHAR[n], 3 CHAR, 4 CHAR(1), 5 BYTE, 6 SHORT,
// 7 CHAR(2), 8 FWORD, 9 F2DOT14, 10 USHORT, 11 UFWORD, 12 UINT24, 13 LONG,
// 14 CHAR(4), 15 Fixed, 16 LONGDATETIME, 17 ULONG, 18 float, 19 double.
// Integer types (3..17) hold a 32-bit value; unsigned ones its bit pattern.
#pragma once

#include "datatree/QZEBff.h"

#include <QByteArray>
#include <QString>
#include <QValidator>

class QZEBffValidator : public QValidator, public QZEBff
{
    Q_OBJECT

public:
    enum TypeCode {
        CharPtr = 1, CharArray = 2, Char = 3, Char1 = 4, Byte = 5, Short = 6, Char2 = 7,
        FWord = 8, F2Dot14 = 9, UShort = 10, UFWord = 11, UInt24 = 12, Long = 13, Char4 = 14,
        Fixed = 15, LongDateTime = 16, ULong = 17, Float = 18, Double = 19
    };
    enum Mode { Decimal = 1, Hexadecimal = 2 };

    // Qt's date notation of LONGDATETIME texts.
    static const QString dateTimeFormat;
    // The one hexadecimal prefix.
    static const QString hexPrefix;

    QZEBffValidator(QObject* parent, int type, int mode, uint length);

    int type() const { return type_; }
    int mode() const { return mode_; }
    uint length() const { return length_; }
    bool isChanged() const { return changed_; }

    State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;

    QString integerToText(int value) const;
    int textToInteger(const QString& text, bool* ok = nullptr) const;
    QString realToText(double value) const;
    double textToReal(const QString& text, bool* ok = nullptr) const;
    QString bytesToText(const char* bytes) const;
    QByteArray textToBytes(const QString& text, bool* ok = nullptr) const;
    void range(int* min, int* max) const;
    bool inRange(int value) const;
    bool isSigned() const;
    bool isHexDisplay() const;
    uint characterLength() const;
    bool isNumberText(const QString& text) const;

    QString hexText(int value) const;
    QString decimalText(int value) const;
    bool isPrintableCode(int value) const;
    int charCode(const QByteArray& bytes) const;
    bool isPartialInteger(const QString& text) const;
    bool isPartialReal(const QString& text) const;
    bool isCharacterType() const;
    static QString stripHexPrefix(const QString& text, bool* removed = nullptr);
    static QString addHexPrefix(const QString& text);

public slots:
    void setType(int type);
    void setMode(int mode);
    void setLength(uint length);
    void setChanged(bool changed);
    void setChanged();

private:
    // Byte size of an integer type code, 0 for the others.
    int integerSize() const;
    // A decimal number in the default locale, then in the C locale.
    static double readReal(const QString& text, bool* ok);

    int type_;
    int mode_;
    uint length_;
    bool changed_ = false;
};
