/*
 * Converts font field values between stored numbers or bytes and the text of an edit field, and
 * judges and repairs typed text. The type code decides width, sign and notation; the mode, or the
 * program-wide number base when set, decides between decimal and hexadecimal. Integers travel as
 * bit patterns in an int, so an unsigned 4294967295 appears as -1 until it is cast back. validate,
 * fixup and textToInteger first ask isNumberText and turn to the real, character or date reading
 * only when it says no.
 */
#include "datatree/QZEBffValidator.h"

#include "sfnt/sfnt_base.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

// decimalText, textToInteger, validate and fixup share this format, so a date that was shown can
// be read back; a change here affects both directions.
const QString QZEBffValidator::dateTimeFormat = QStringLiteral("yyyy-MMM-dd hh:mm:ss");
const QString QZEBffValidator::hexPrefix = QStringLiteral("0x");

namespace {

// Whole-text match of a pattern compiled once.
bool matches(const QRegularExpression& re, const QString& text)
{
    return re.match(text).hasMatch();
}

QRegularExpression anchored(const char* pattern)
{
    // anchoredPattern groups the pattern before anchoring it, so both alternatives of an "or" are
    // bound to the whole text. The partial patterns can match nothing at all, so without anchors
    // they would accept every text.
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
}

bool isControlByte(unsigned byte)
{
    // The two control blocks of Latin-1; bytes from 160 up count as printable.
    return byte < 32 || (byte >= 127 && byte <= 159);
}

} // namespace

QZEBffValidator::QZEBffValidator(QObject* parent, int type, int mode, uint length)
    : QValidator(parent), type_(type), mode_(mode), length_(length)
{
}

void QZEBffValidator::setType(int type)
{
    // Only a real difference raises changed_, and it stays raised until setChanged(false).
    // QValidator's own changed() signal is not emitted.
    if (type != type_) {
        type_ = type;
        changed_ = true;
    }
}

void QZEBffValidator::setMode(int mode)
{
    if (mode != mode_) {
        mode_ = mode;
        changed_ = true;
    }
}

void QZEBffValidator::setLength(uint length)
{
    if (length != length_) {
        length_ = length;
        changed_ = true;
    }
}

void QZEBffValidator::setChanged(bool changed)
{
    changed_ = changed;
}

void QZEBffValidator::setChanged()
{
    changed_ = true;
}

int QZEBffValidator::integerSize() const
{
    // Sizes are read from ranges of type codes, so the numeric order of the codes matters: a code
    // placed inside a range takes that range's size. 0 means no integer size.
    if (type_ >= Char && type_ <= Byte)
        return 1;
    if (type_ >= Short && type_ <= UFWord)
        return 2;
    if (type_ == UInt24)
        return 3;
    if (type_ >= Long && type_ <= ULong)
        return 4;
    return 0;
}

bool QZEBffValidator::isSigned() const
{
    // Decides three things together: whether a minus sign is accepted, whether short bit patterns
    // are folded to negative values, and how inRange compares. Char4 counts as signed, so every
    // 32-bit tag lies within its range.
    switch (type_) {
    case Char: case Char1: case Short: case Char2: case FWord: case F2Dot14:
    case Long: case Char4: case Fixed:
        return true;
    default:
        return false;
    }
}

bool QZEBffValidator::isCharacterType() const
{
    return type_ == CharArray || type_ == Char1 || type_ == Char2 || type_ == Char4;
}

bool QZEBffValidator::isHexDisplay() const
{
    // A nonzero program-wide base overrides the mode of every validator: 2 forces hexadecimal,
    // another value forces decimal.
    if (QZEBff::numberBase != 0)
        return QZEBff::numberBase == 2;
    return mode_ == Hexadecimal;
}

uint QZEBffValidator::characterLength() const
{
    // The single-code character types have a fixed width; length_ counts only for the others, such
    // as CharArray.
    switch (type_) {
    case Char1: return 1;
    case Char2: return 2;
    case Char4: return 4;
    default: return length_;
    }
}

void QZEBffValidator::range(int* min, int* max) const
{
    // Unsigned bounds above 2147483647 are handed out as bit patterns: the upper bound of ULong is
    // returned as -1. Callers must cast them to unsigned before comparing, as inRange does. Either
    // pointer may be null.
    int lo, hi;
    switch (type_) {
    case Char: case Char1: lo = -128; hi = 127; break;
    case Byte: lo = 0; hi = 255; break;
    case Short: case Char2: case FWord: case F2Dot14: lo = -32768; hi = 32767; break;
    case UShort: case UFWord: lo = 0; hi = 65535; break;
    case UInt24: lo = 0; hi = 16777215; break;
    case LongDateTime:
        lo = static_cast<int>(QZEBff::timeToLongDateTime(0));
        // One below the largest value, because textToInteger takes uint(-1) from
        // timeToLongDateTime as a failure.
        hi = static_cast<int>(4294967294u);
        break;
    case ULong: lo = 0; hi = static_cast<int>(4294967295u); break;
    default: lo = INT32_MIN; hi = INT32_MAX; break;
    }
    if (min)
        *min = lo;
    if (max)
        *max = hi;
}

bool QZEBffValidator::inRange(int value) const
{
    int lo, hi;
    range(&lo, &hi);
    if (isSigned())
        return lo <= value && value <= hi;
    // Unsigned comparison; codes without an integer range (1, 2, 18, 19) get
    // the signed 32-bit bounds here, between which no unsigned value lies.
    const uint v = static_cast<uint>(value);
    return static_cast<uint>(lo) <= v && v <= static_cast<uint>(hi);
}

QString QZEBffValidator::integerToText(int value) const
{
    return isHexDisplay() ? hexText(value) : decimalText(value);
}

QString QZEBffValidator::hexText(int value) const
{
    // Masking to the field's size removes the sign extension: a Short of -1 becomes "0xffff", not
    // "0xffffffff". Zeros then pad to two digits per byte, so 10 in a Short shows as "0x000a".
    const uint v = static_cast<uint>(value);
    switch (integerSize()) {
    case 1: return hexPrefix + QString::number(v & 0xffu, 16).rightJustified(2, QLatin1Char('0'));
    case 2: return hexPrefix + QString::number(v & 0xffffu, 16).rightJustified(4, QLatin1Char('0'));
    case 3: return hexPrefix + QString::number(v & 0xffffffu, 16).rightJustified(6, QLatin1Char('0'));
    default: return hexPrefix + QString::number(v, 16).rightJustified(8, QLatin1Char('0'));
    }
}

bool QZEBffValidator::isPrintableCode(int value) const
{
    const uint v = static_cast<uint>(value);
    int bytes = 1;
    if (type_ == Char2)
        bytes = 2;
    else if (type_ == Char4)
        bytes = 4;
    // One control byte makes the whole code unprintable: a Char2 of 0x0041 has a zero high byte,
    // so decimalText shows 65 instead of characters.
    for (int i = 0; i < bytes; ++i)
        if (isControlByte((v >> (8 * i)) & 0xffu))
            return false;
    return true;
}

QString QZEBffValidator::decimalText(int value) const
{
    // Bits above the field's width are dropped before the sign is applied: for a Char, 0xff and
    // 0x1ff both give -1.
    const uint v = static_cast<uint>(value);
    switch (type_) {
    case Char:
        return QString::number(static_cast<int8_t>(v & 0xffu));
    case Char1:
        if (isPrintableCode(value))
            return QStringLiteral("'%1'").arg(QChar(static_cast<ushort>(v & 0xffu)));
        return QString::number(static_cast<int8_t>(v & 0xffu));
    case Byte:
        return QString::number(v & 0xffu);
    case Short:
    case FWord:
        return QString::number(static_cast<int16_t>(v & 0xffffu));
    case Char2:
        if (isPrintableCode(value)) {
            char buffer[3];
            SfntShortToString(static_cast<uint16_t>(v), buffer);
            return QStringLiteral("'%1'").arg(QString::fromLatin1(buffer, 2));
        }
        return QString::number(static_cast<int16_t>(v & 0xffffu));
    case F2Dot14:
        // Neighbouring 2.14 values differ by 1/16384, about 0.000061, so six decimals keep them
        // apart.
        return QString::number(SfntF2Dot14ToDouble(static_cast<int16_t>(v & 0xffffu)), 'f', 6);
    case UShort:
    case UFWord:
        return QString::number(v & 0xffffu);
    case UInt24:
        return QString::number(v & 0xffffffu);
    case Char4:
        if (isPrintableCode(value)) {
            char buffer[5];
            SfntTagToString(v, buffer);
            return QStringLiteral("'%1'").arg(QString::fromLatin1(buffer, 4));
        }
        return QString::number(value);
    case Fixed:
        return QString::number(SfntFixedToDouble(value), 'f', 3);
    case LongDateTime: {
        const qint64 seconds = QZEBff::longDateTimeToTime(v);
        // Shown in local time, which is also how QDateTime::fromString takes the text in
        // textToInteger.
        return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime().toString(dateTimeFormat);
    }
    case ULong:
        return QString::number(v);
    default:
        return QString::number(value);
    }
}

QString QZEBffValidator::realToText(double value) const
{
    return QString::number(value, 'f', 3);
}

double QZEBffValidator::readReal(const QString& text, bool* ok)
{
    bool good = false;
    // The default locale is tried first and the C locale only when that fails, so "1,5" is read
    // where the comma is the decimal sign.
    double x = QLocale().toDouble(text, &good);
    if (!good)
        x = QLocale::c().toDouble(text, &good);
    if (ok)
        *ok = good;
    return good ? x : 0.0;
}

double QZEBffValidator::textToReal(const QString& text, bool* ok) const
{
    if (type_ != Float && type_ != Double) {
        if (ok)
            *ok = false;
        return 0.0;
    }
    double x = readReal(text, ok);
    // Narrowing here returns the value a four-byte float can really hold: 0.1 becomes about
    // 0.100000001.
    if (type_ == Float)
        x = static_cast<float>(x);
    return x;
}

QByteArray QZEBffValidator::textToBytes(const QString& text, bool* ok) const
{
    QString t = text;
    // At most one quote is removed from each end, and the second test sees the already shortened
    // text, so a lone quote gives empty bytes. A quote inside the text is kept.
    if (t.startsWith(QLatin1Char('\'')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char('\'')))
        t.chop(1);
    if (ok)
        *ok = true;
    return t.toLatin1();
}

int QZEBffValidator::charCode(const QByteArray& bytes) const
{
    if (bytes.isEmpty())
        return 0;
    // Sign-extended like a stored Char1: byte 0xe9 gives -23.
    if (type_ == Char1)
        return static_cast<int8_t>(bytes.at(0));
    if (type_ == Char2)
        return SfntStringToShort(bytes.constData());
    return static_cast<int>(SfntStringToTag(bytes.constData()));
}

QString QZEBffValidator::bytesToText(const char* bytes) const
{
    if (!bytes)
        bytes = "";
    // The empty text asks only how the type is displayed: integer types always give a number,
    // character types only in hexadecimal display.
    if (isNumberText(QString()))
        return integerToText(charCode(QByteArray(bytes)));
    const int width = static_cast<int>(characterLength());
    // Cut or padded with blanks to the exact width: "cvt" in a Char4 becomes 'cvt ' inside its
    // quotes.
    QString text = QString::fromLatin1(bytes);
    if (text.size() > width)
        text.truncate(width);
    else
        text = text.leftJustified(width, QLatin1Char(' '));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString QZEBffValidator::stripHexPrefix(const QString& text, bool* removed)
{
    // The prefix is looked for behind a sign, so "-0x1f" becomes "-1f", which toInt can read in
    // base 16. addHexPrefix puts it back in the same place.
    int at = (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) ? 1 : 0;
    const bool has = text.mid(at, 2) == hexPrefix;
    if (removed)
        *removed = has;
    if (!has)
        return text;
    QString t = text;
    t.remove(at, 2);
    return t;
}

QString QZEBffValidator::addHexPrefix(const QString& text)
{
    int at = (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) ? 1 : 0;
    QString t = text;
    t.insert(at, hexPrefix);
    return t;
}

bool QZEBffValidator::isNumberText(const QString& text) const
{
    switch (type_) {
    case CharPtr: case CharArray: case Float: case Double:
        return false;
    case Char1: case Char2: case Char4: case LongDateTime: {
        // For these types the text itself decides between a code and characters or a date.
        // Hexadecimal digits without a prefix count as a number, so abc is one while the quoted
        // 'abc' is not.
        if (text.isEmpty())
            return isHexDisplay();
        bool ok = false;
        text.toInt(&ok, 0);
        if (!ok)
            text.toUInt(&ok, 0);
        if (!ok) {
            const QString digits = stripHexPrefix(text);
            digits.toInt(&ok, 16);
            if (!ok)
                digits.toUInt(&ok, 16);
        }
        return ok;
    }
    default:
        // Other types are numbers whatever the text holds; junk is left for textToInteger to
        // refuse.
        return true;
    }
}

int QZEBffValidator::textToInteger(const QString& text, bool* ok) const
{
    bool good = false;
    int result = 0;
    if (isNumberText(text)) {
        const bool fixedPoint = type_ == Fixed || type_ == F2Dot14;
        auto fromReal = [this](double x) -> int {
            if (type_ == Fixed)
                return SfntDoubleToFixed(x);
            return SfntDoubleToF2Dot14(x);
        };
        // Decimal integer, signed or as an unsigned bit pattern. A field that
        // shows hexadecimal reads hexadecimal, with or without its prefix:
        // "0628" typed where "0x0628" was shown means U+0628, not 628.
        int i = 0;
        if (!isHexDisplay()) {
            i = text.toInt(&good, 10);
            if (good) {
                // Decimal input to a fixed-point field is a value to be scaled: "1" gives 65536
                // for Fixed and 16384 for F2Dot14.
                result = fixedPoint ? fromReal(i) : i;
            } else {
                uint u = text.toUInt(&good, 10);
                if (good)
                    result = fixedPoint ? fromReal(u) : static_cast<int>(u);
            }
        }
        // Hexadecimal digits: the bit pattern itself.
        if (!good) {
            // Not scaled, even for fixed-point types: "0x00010000" in a Fixed is the pattern of
            // 1.0. This also runs in decimal display once the decimal reading has failed, so "1e3"
            // is read as 0x1e3, 483, and never reaches the real reading.
            const QString digits = stripHexPrefix(text);
            i = digits.toInt(&good, 16);
            if (good) {
                result = i;
            } else {
                uint u = digits.toUInt(&good, 16);
                if (good)
                    result = static_cast<int>(u);
            }
        }
        // A real, rounded half upwards; refused when it cannot fit.
        if (!good) {
            double x = readReal(text, &good);
            if (good && !std::isfinite(x))
                good = false;
            if (good) {
                if (fixedPoint) {
                    result = fromReal(x);
                } else {
                    // "2.5" gives 3 and "-2.5" gives -2. Results above 2147483647 pass through
                    // uint, since converting such a double straight to int is undefined.
                    const double r = std::floor(x + 0.5);
                    if (r < -2147483648.0 || r > 4294967295.0)
                        good = false;
                    else if (r > 2147483647.0)
                        result = static_cast<int>(static_cast<uint>(r));
                    else
                        result = static_cast<int>(r);
                }
            }
        }
        if (good) {
            // In a Short, "65535" becomes -1, while "70000" is left as it is, so that inRange can
            // refuse it.
            const uint u = static_cast<uint>(result);
            if (isSigned()) {
                // Texts of the unsigned range of a short type are bit patterns.
                if (integerSize() == 1 && u < 256)
                    result = static_cast<int8_t>(u);
                else if (integerSize() == 2 && u < 65536)
                    result = static_cast<int16_t>(u);
            } else if (text.contains(QLatin1Char('-'))) {
                // The text is searched for the sign because the result cannot tell: a valid ULong
                // of 4294967295 is also a negative int.
                good = false;
            }
        }
        if (!good)
            result = 0;
    } else if (type_ == Char1 || type_ == Char2 || type_ == Char4) {
        // Reading characters always succeeds here; text that is too long is noticed by validate.
        result = charCode(textToBytes(text));
        good = true;
    } else if (type_ == LongDateTime) {
        const QDateTime dt = QDateTime::fromString(text, dateTimeFormat);
        if (dt.isValid()) {
            const qint64 seconds = dt.toSecsSinceEpoch();
            // Times before 1970 or beyond 32 bits of seconds are refused before the cast to uint
            // could wrap them.
            if (seconds >= 0 && seconds <= qint64(UINT32_MAX)) {
                const uint ldt = QZEBff::timeToLongDateTime(static_cast<uint>(seconds));
                good = ldt != uint(-1);
                result = good ? static_cast<int>(ldt) : 0;
            }
        }
    }
    // A failed reading returns 0, which is also a valid value, so callers need ok to tell them
    // apart.
    if (ok)
        *ok = good;
    return result;
}

bool QZEBffValidator::isPartialInteger(const QString& text) const
{
    // These match what may still grow into a number, such as an empty text, a lone sign, "12." or
    // "0x". A minus is left out for unsigned types, so validate refuses it as soon as it is typed.
    static const QRegularExpression signedPattern =
        anchored("([+\\-]?[0-9]*\\.?[0-9]*)|([+\\-]?0x[0-9a-fA-F]*)");
    static const QRegularExpression unsignedPattern =
        anchored("(\\+?[0-9]*\\.?[0-9]*)|(\\+?0x[0-9a-fA-F]*)");
    return matches(isSigned() ? signedPattern : unsignedPattern, text);
}

bool QZEBffValidator::isPartialReal(const QString& text) const
{
    static const QRegularExpression pattern = anchored("[+\\-]?[0-9]*\\.?[0-9]*");
    return matches(pattern, text);
}

QValidator::State QZEBffValidator::validate(QString& text, int& pos) const
{
    Q_UNUSED(pos);
    if (isNumberText(text)) {
        bool ok = false;
        const int v = textToInteger(text, &ok);
        // An out-of-range number stays Intermediate, so the user can go on editing it. In a Byte,
        // "200" is Acceptable, "300" Intermediate and "-" Invalid.
        if (ok)
            return inRange(v) ? Acceptable : Intermediate;
        return isPartialInteger(text) ? Intermediate : Invalid;
    }
    if (type_ == Float || type_ == Double) {
        bool ok = false;
        textToReal(text, &ok);
        if (ok)
            return Acceptable;
        return isPartialReal(text) ? Intermediate : Invalid;
    }
    // Text that is too long is Intermediate rather than Invalid, which leaves it to fixup to cut
    // it.
    if (isCharacterType())
        return textToBytes(text).size() > qsizetype(characterLength()) ? Intermediate : Acceptable;
    if (type_ == LongDateTime)
        return QDateTime::fromString(text, dateTimeFormat).isValid() ? Acceptable : Intermediate;
    return Acceptable;
}

void QZEBffValidator::fixup(QString& text) const
{
    if (isNumberText(text)) {
        static const QRegularExpression signedJunk(QStringLiteral("[^0-9a-fA-F\\.+\\-]"));
        static const QRegularExpression unsignedJunk(QStringLiteral("[^0-9a-fA-F\\.+]"));
        bool removed = false;
        // The prefix is taken off before the junk, because its "x" would be removed as junk too:
        // "0x1G" becomes "1G", then "1", then "0x1". For unsigned types a minus is junk, so "-5"
        // becomes "5".
        QString digits = stripHexPrefix(text, &removed);
        digits.remove(isSigned() ? signedJunk : unsignedJunk);
        text = removed ? addHexPrefix(digits) : digits;
    } else if (type_ == Float || type_ == Double) {
        static const QRegularExpression junk(QStringLiteral("[^0-9\\.+\\-]"));
        text.remove(junk);
    } else if (isCharacterType()) {
        QString t = text;
        if (t.startsWith(QLatin1Char('\'')))
            t.remove(0, 1);
        if (t.endsWith(QLatin1Char('\'')))
            t.chop(1);
        // Quotes are removed first so that they do not count towards the length: 'abcde' in a
        // Char4 becomes 'abcd'.
        t.truncate(static_cast<qsizetype>(characterLength()));
        text = QLatin1Char('\'') + t + QLatin1Char('\'');
    } else if (type_ == LongDateTime) {
        const QDateTime dt = QDateTime::fromString(text, dateTimeFormat);
        // A text that is no date is left unchanged.
        if (dt.isValid())
            text = dt.toString(dateTimeFormat);
    }
}
