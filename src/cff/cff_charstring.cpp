/*
 * Executes the byte code of one glyph and turns it into callbacks for width, stems and path.
 * CffRunCharstring makes an Interpreter and calls run, which pushes numbers on an operand stack
 * and sends operators to callSubr, hintMask or operate; operate passes what it does not handle
 * itself to arithmetic. The stack, current point, stems and operation count are members, so nested
 * subroutine levels share them. takeWidth must come before deliverStems, and both before the first
 * drawing callback. An endchar travels up through the levels as kDone, while seac runs two further
 * interpreters on the same callbacks.
 */
#include "cff/cff_charstring.h"

#include <cmath>
#include <cstring>

namespace {

// Differs from CFF_OK, so callSubr and run hand it up like an error; CffRunCharstring turns it
// back into CFF_OK.
constexpr int kDone = -1;  // endchar reached: every level stops

struct Stem {
    double e0, e1;
    bool vert;
};

// Subroutine operands are stored less this bias, so that short encodings reach more entries. With
// 1000 subroutines the bias is 107, and operand -107 calls entry 0.
int subrBias(uint32_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

// Holds the state of one charstring and the subroutines it calls. An instance serves one run,
// since the stack, current point and flags are not reset. component marks a part of a seac glyph,
// whose width and stems are held back and whose points are shifted by offX and offY.
class Interpreter {
public:
    Interpreter(const CffCharstringFont& font, CffGlyphCallbacks* cb, bool component, double offX, double offY)
        : font_(font), cb_(cb), component_(component), offX_(offX), offY_(offY)
    {
    }

    // Runs one level and recurses through callSubr. CFF_OK means the level ended and its caller
    // goes on after the call; any other value, kDone included, stops the levels above too. pos
    // stays at or below length, so length - pos cannot wrap.
    int run(const uint8_t* bytes, uint32_t length, const CffIndex* localSubrs, int depth)
    {
        uint32_t pos = 0;
        while (pos < length) {
            if (++operations_ > CFF_OPERATION_LIMIT)
                return CFF_ERR_CHARSTRING;
            uint8_t b0 = bytes[pos++];
            // Bytes from 32 up start numbers, and 28 is the one number prefix among the operator
            // codes.
            if (b0 >= 32 || b0 == 28) {
                double v;
                if (b0 == 28) {
                    if (length - pos < 2)
                        return CFF_ERR_CHARSTRING;
                    // The cast restores the sign: FF FE is 65534 and becomes -2.
                    v = int16_t((bytes[pos] << 8) | bytes[pos + 1]);
                    pos += 2;
                } else if (b0 <= 246) {
                    // One byte holds -107 to 107: 32 - 139 = -107 and 246 - 139 = 107.
                    v = int(b0) - 139;
                } else if (b0 <= 254) {
                    if (pos >= length)
                        return CFF_ERR_CHARSTRING;
                    int b1 = bytes[pos++];
                    // Two bytes hold 108 to 1131 and their negatives: 250 255 gives 3 * 256 + 255
                    // + 108 = 1131, and 251 0 gives -108.
                    v = b0 <= 250 ? (int(b0) - 247) * 256 + b1 + 108 : -(int(b0) - 251) * 256 - b1 - 108;
                } else {
                    if (length - pos < 4)
                        return CFF_ERR_CHARSTRING;
                    // Prefix 255 carries a signed 16.16 fixed-point number: 00 01 80 00 is 98304,
                    // and 98304 / 65536 = 1.5.
                    int32_t fixed = int32_t((uint32_t(bytes[pos]) << 24) | (uint32_t(bytes[pos + 1]) << 16) |
                                            (uint32_t(bytes[pos + 2]) << 8) | bytes[pos + 3]);
                    v = fixed / 65536.0;
                    pos += 4;
                }
                if (sp_ >= CFF_STACK_LIMIT)
                    return CFF_ERR_STACK;
                stack_[sp_++] = v;
                continue;
            }
            int op = b0;
            if (b0 == 12) {
                if (pos >= length)
                    return CFF_ERR_CHARSTRING;
                op = CffEscaped(bytes[pos++]);
            }
            int r;
            if (op == 10 || op == 29) {
                // localSubrs goes along in both cases, so a global subroutine that calls a local
                // one finds those of the glyph.
                r = callSubr(op == 29 ? font_.globalSubrs : localSubrs, localSubrs, depth);
            } else if (op == 11) {
                if (depth == 0)
                    return CFF_ERR_CHARSTRING;
                return CFF_OK;
            } else if (op == 19 || op == 20) {
                // Masks need the byte stream, as their data follows the operator inline and its
                // length depends on the stems declared so far.
                r = hintMask(op == 20, bytes, length, &pos);
            } else {
                r = operate(op);
            }
            if (r != CFF_OK)
                return r;
        }
        // A subroutine that runs out of bytes without a return counts as returned.
        return CFF_OK;
    }

    uint32_t operations() const { return operations_; }

    // A charstring that ends without endchar still ends the glyph.
    int finish()
    {
        takeWidth(false);
        deliverStems();
        return CFF_OK;
    }

private:
    // Pops the biased number and runs that entry one level deeper. The rest of the stack stays as
    // the subroutine's arguments, and what it leaves there is what the caller goes on with.
    int callSubr(const CffIndex* subrs, const CffIndex* localSubrs, int depth)
    {
        if (sp_ < 1)
            return CFF_ERR_STACK;
        if (!subrs)
            return CFF_ERR_SUBR_INDEX;
        double n = stack_[--sp_] + subrBias(subrs->count);
        // Written as a negated range so that a NaN, which fails comparisons, is refused as well.
        if (!(n >= 0 && n < subrs->count))
            return CFF_ERR_SUBR_INDEX;
        // The glyph itself is depth 0, so ten nested calls pass and the eleventh is refused.
        if (depth + 1 > CFF_SUBR_DEPTH_LIMIT)
            return CFF_ERR_SUBR_DEPTH;
        const uint8_t* item;
        uint32_t itemLength;
        if (!CffIndexItem(*subrs, uint32_t(n), &item, &itemLength))
            return CFF_ERR_SUBR_INDEX;
        return run(item, itemLength, localSubrs, depth + 1);
    }

    // The width is the first operand of the first stack-clearing operator
    // when that operator has one operand more than it takes.
    void takeWidth(bool hasExtra)
    {
        if (haveWidth_)
            return;
        // Set by the first operator that asks, with or without a width, so a later surplus operand
        // is not taken for one.
        haveWidth_ = true;
        double w = font_.defaultWidthX;
        if (hasExtra && sp_ > 0) {
            // The charstring stores the difference from nominalWidthX: with 500 there, 20 100 200
            // rmoveto gives width 520 and leaves 100 200.
            w = font_.nominalWidthX + stack_[0];
            std::memmove(stack_, stack_ + 1, sizeof(double) * size_t(sp_ - 1));
            --sp_;
        }
        if (!component_ && cb_->width)
            cb_->width(cb_, w);
    }

    // Turns operand pairs into stems, each pair giving a gap from the last edge and a thickness:
    // 10 20 30 5 becomes 10 to 30 and 60 to 65. The order is kept, because mask bits address stems
    // by index.
    int addStems(bool vert)
    {
        double edge = 0;
        for (int i = 0; i + 1 < sp_; i += 2) {
            if (nStems_ >= CFF_HINT_LIMIT)
                return CFF_ERR_CHARSTRING;
            double e0 = edge + stack_[i];
            double e1 = e0 + stack_[i + 1];
            stems_[nStems_++] = Stem{e0, e1, vert};
            edge = e1;
        }
        sp_ = 0;
        return CFF_OK;
    }

    // Stems without a hint mask reach the callbacks once, before the path.
    void deliverStems()
    {
        if (hintsDelivered_)
            return;
        hintsDelivered_ = true;
        if (component_ || !cb_->stem)
            return;
        for (int i = 0; i < nStems_; ++i)
            cb_->stem(cb_, stems_[i].vert ? CFF_STEM_VERT : 0, stems_[i].e0, stems_[i].e1);
    }

    // Handles hintmask and, with counter set, cntrmask. Operands still on the stack are vertical
    // stems whose operator was left out, so they join the list before the mask length is worked
    // out from it.
    int hintMask(bool counter, const uint8_t* bytes, uint32_t length, uint32_t* pos)
    {
        if (sp_ > 0) {
            takeWidth(sp_ % 2 == 1);
            int r = addStems(true);
            if (r != CFF_OK)
                return r;
        }
        // Settles the width when the stack was empty; after the branch above it does nothing.
        takeWidth(false);
        // One bit per stem, rounded up to whole bytes: 8 stems take 1 byte, 9 take 2.
        uint32_t maskBytes = uint32_t(nStems_ + 7) / 8;
        if (length - *pos < maskBytes)
            return CFF_ERR_CHARSTRING;
        const uint8_t* mask = bytes + *pos;
        *pos += maskBytes;
        // A hintmask names the active stems, so deliverStems must not send the full list
        // afterwards; a cntrmask leaves that open.
        if (!counter)
            hintsDelivered_ = true;
        if (component_ || !cb_->stem)
            return CFF_OK;
        bool first = true;
        for (int i = 0; i < nStems_; ++i) {
            // Stem 0 is the top bit of the first byte: mask A0 selects stems 0 and 2.
            if (!(mask[i / 8] & (0x80 >> (i % 8))))
                continue;
            int flags = stems_[i].vert ? CFF_STEM_VERT : 0;
            // Just the first stem sent carries the flag that opens a new group or hint set, so the
            // receiver can tell one mask from the next.
            if (counter)
                flags |= CFF_STEM_CNTR | (first ? CFF_STEM_NEW_GROUP : 0);
            else if (first)
                flags |= CFF_STEM_NEW_HINTS;
            first = false;
            cb_->stem(cb_, flags, stems_[i].e0, stems_[i].e1);
        }
        return CFF_OK;
    }

    // Deltas count from the last point, also across contours. The current point is kept without
    // the seac offset, which is added for the callback alone.
    void moveTo(double dx, double dy)
    {
        x_ += dx;
        y_ += dy;
        if (cb_->move)
            cb_->move(cb_, x_ + offX_, y_ + offY_);
        open_ = true;
    }

    void lineTo(double dx, double dy)
    {
        x_ += dx;
        y_ += dy;
        if (cb_->line)
            cb_->line(cb_, x_ + offX_, y_ + offY_);
    }

    // Each pair of deltas counts from the point before it: from (0, 0), 10 0 5 5 0 10 gives
    // control points (10, 0) and (15, 5) and the end (15, 15).
    void curveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3)
    {
        double x1 = x_ + dx1, y1 = y_ + dy1;
        double x2 = x1 + dx2, y2 = y1 + dy2;
        x_ = x2 + dx3;
        y_ = y2 + dy3;
        if (cb_->curve)
            cb_->curve(cb_, x1 + offX_, y1 + offY_, x2 + offX_, y2 + offY_, x_ + offX_, y_ + offY_);
    }

    // p holds the six absolute points of the two curves.
    void flex(double depth, const double* p)
    {
        // Receivers without a flex callback get the same shape as two curves, with the absolute
        // points turned back into deltas.
        if (cb_->flex) {
            double q[12];
            for (int i = 0; i < 12; ++i)
                q[i] = p[i] + (i % 2 ? offY_ : offX_);
            cb_->flex(cb_, depth, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8], q[9], q[10], q[11]);
            // curveTo is bypassed on this branch, so the current point has to be set by hand.
            x_ = p[10];
            y_ = p[11];
            return;
        }
        double x0 = x_, y0 = y_;
        curveTo(p[0] - x0, p[1] - y0, p[2] - p[0], p[3] - p[1], p[4] - p[2], p[5] - p[3]);
        curveTo(p[6] - p[4], p[7] - p[5], p[8] - p[6], p[9] - p[7], p[10] - p[8], p[11] - p[9]);
    }

    // Common entry of the drawing operators. It leaves the operand stack as it was, so the s and n
    // that operate took before remain valid. Drawing before the first moveto is an error.
    int pathStart()
    {
        takeWidth(false);
        deliverStems();
        return open_ ? CFF_OK : CFF_ERR_CHARSTRING;
    }

    // Drawing operators check their operand count before they draw and leave the switch with
    // break, which clears the stack. Arithmetic returns directly instead, because its results must
    // stay.
    int operate(int op)
    {
        const double* s = stack_;
        int n = sp_;
        switch (op) {
        case 1:   // hstem
        case 18:  // hstemhm
        case 3:   // vstem
        case 23:  // vstemhm
            // Stems come in pairs, so an odd count means the width is in front.
            takeWidth(n % 2 == 1);
            return addStems(op == 3 || op == 23);
        case 21:  // rmoveto
        case 22:  // hmoveto
        case 4: { // vmoveto
            int args = op == 21 ? 2 : 1;
            takeWidth(n > args);
            deliverStems();
            s = stack_;
            // takeWidth may have removed an operand, so the count must be read again.
            n = sp_;
            if (n < args)
                return CFF_ERR_STACK;
            if (op == 21)
                moveTo(s[n - 2], s[n - 1]);
            else if (op == 22)
                moveTo(s[n - 1], 0);
            else
                moveTo(0, s[n - 1]);
            break;
        }
        case 5: { // rlineto
            if (int r = pathStart(); r != CFF_OK)
                return r;
            if (n < 2 || n % 2)
                return CFF_ERR_STACK;
            for (int i = 0; i < n; i += 2)
                lineTo(s[i], s[i + 1]);
            break;
        }
        case 6:   // hlineto
        case 7: { // vlineto
            if (int r = pathStart(); r != CFF_OK)
                return r;
            if (n < 1)
                return CFF_ERR_STACK;
            bool horizontal = op == 6;
            // Directions alternate: for hlineto, 10 20 30 moves x by 10, y by 20 and x by 30.
            for (int i = 0; i < n; ++i, horizontal = !horizontal)
                horizontal ? lineTo(s[i], 0) : lineTo(0, s[i]);
            break;
        }
        case 8: { // rrcurveto
            if (int r = pathStart(); r != CFF_OK)
                return r;
            if (n < 6 || n % 6)
                return CFF_ERR_STACK;
            for (int i = 0; i < n; i += 6)
                curveTo(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
            break;
        }
        case 24: { // rcurveline
            if (int r = pathStart(); r != CFF_OK)
                return r;
            if (n < 8 || (n - 2) % 6)
                return CFF_ERR_STACK;
            int i = 0;
            // Curves take all but the last two operands: with n = 14, i stops at 12 and the line
            // uses s[12] and s[13].
            for (; i < n - 2; i += 6)
                curveTo(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
            lineTo(s[i], s[i + 1]);
            break;
        }
        case 25: { // rlinecurve
            if (int r = pathStart(); r != CFF_OK)
                return r;
            if (n < 8 || (n - 6) % 2)
                return CFF_ERR_STACK;
            int i = 0;
            for (; i < n - 6; i += 2)
                lineTo(s[i], s[i + 1]);
            curveTo(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
            break;
        }
        case 26:   // vvcurveto
        case 27: { // hhcurveto
            if (int r = pathStart(); r != CFF_OK)
                return r;
            int i = 0;
            double first = 0;
            // One operand over a multiple of four is the cross-direction start of the first curve;
            // the loop then resets it to 0 for the curves after it.
            if (n % 4 == 1)
                first = s[i++];
            if (n - i < 4 || (n - i) % 4)
                return CFF_ERR_STACK;
            for (; i < n; i += 4, first = 0) {
                if (op == 27)
                    curveTo(s[i], first, s[i + 1], s[i + 2], s[i + 3], 0);
                else
                    curveTo(first, s[i], s[i + 1], s[i + 2], 0, s[i + 3]);
            }
            break;
        }
        case 30:   // vhcurveto
        case 31: { // hvcurveto
            if (int r = pathStart(); r != CFF_OK)
                return r;
            if (n < 4 || (n % 4 != 0 && n % 4 != 1))
                return CFF_ERR_STACK;
            bool horizontal = op == 31;
            for (int i = 0; i + 4 <= n; i += 4, horizontal = !horizontal) {
                // A fifth operand in the last group tilts the final tangent: with n = 9 it is
                // s[8], used by the curve at i = 4.
                double last = (i + 5 == n) ? s[i + 4] : 0;
                if (horizontal)
                    curveTo(s[i], 0, s[i + 1], s[i + 2], last, s[i + 3]);
                else
                    curveTo(0, s[i], s[i + 1], s[i + 2], s[i + 3], last);
            }
            break;
        }
        case CffEscaped(35):   // flex
        case CffEscaped(34):   // hflex
        case CffEscaped(36):   // hflex1
        case CffEscaped(37): { // flex1
            if (int r = pathStart(); r != CFF_OK)
                return r;
            // Indexed from escape 34, so the order is hflex, flex, hflex1, flex1, unlike that of
            // the case labels.
            static const int kArgs[4] = {7, 13, 9, 11};
            if (n != kArgs[op - CffEscaped(34)])
                return CFF_ERR_STACK;
            double p[12];
            // flex brings its own depth as the last operand; the other three forms use 50.
            double x0 = x_, y0 = y_, depth = 50;
            if (op == CffEscaped(35)) {
                double cx = x0, cy = y0;
                for (int i = 0; i < 12; i += 2) {
                    cx += s[i];
                    cy += s[i + 1];
                    p[i] = cx;
                    p[i + 1] = cy;
                }
                depth = s[12];
            } else if (op == CffEscaped(34)) {
                // s[2] is the one vertical delta: the join and the control points beside it lie at
                // y0 + s[2], and the other points return to y0.
                p[0] = x0 + s[0];   p[1] = y0;
                p[2] = p[0] + s[1]; p[3] = y0 + s[2];
                p[4] = p[2] + s[3]; p[5] = p[3];
                p[6] = p[4] + s[4]; p[7] = p[3];
                p[8] = p[6] + s[5]; p[9] = y0;
                p[10] = p[8] + s[6]; p[11] = y0;
            } else if (op == CffEscaped(36)) {
                p[0] = x0 + s[0];   p[1] = y0 + s[1];
                p[2] = p[0] + s[2]; p[3] = p[1] + s[3];
                p[4] = p[2] + s[4]; p[5] = p[3];
                p[6] = p[4] + s[5]; p[7] = p[3];
                p[8] = p[6] + s[6]; p[9] = p[7] + s[7];
                // The end goes back to the starting height, so no last vertical delta is stored.
                p[10] = p[8] + s[8]; p[11] = y0;
            } else {
                double cx = x0, cy = y0;
                for (int i = 0; i < 10; i += 2) {
                    cx += s[i];
                    cy += s[i + 1];
                    p[i] = cx;
                    p[i + 1] = cy;
                }
                // The last operand follows the axis on which the first five deltas went further,
                // and the other coordinate returns to the start: with totals 60 and 10 it is a
                // horizontal delta and y becomes y0. A tie counts as vertical.
                if (std::fabs(cx - x0) > std::fabs(cy - y0)) {
                    p[10] = cx + s[10];
                    p[11] = y0;
                } else {
                    p[10] = x0;
                    p[11] = cy + s[10];
                }
            }
            flex(depth, p);
            break;
        }
        case 14: { // endchar
            // Four operands ask for seac, so a width is either a lone operand or the first of
            // five.
            takeWidth(n == 1 || n == 5);
            deliverStems();
            // sp_ is read here because n may still count the width.
            if (sp_ == 4)
                return seac();
            sp_ = 0;
            return kDone;
        }
        default:
            return arithmetic(op);
        }
        sp_ = 0;
        return CFF_OK;
    }

    // Builds an accented glyph from two others, looked up by their codes. The seac callback is
    // told first, then both parts are drawn as well; without a lookup function the call fails
    // after that callback.
    int seac()
    {
        double adx = stack_[0], ady = stack_[1];
        int bchar = int(stack_[2]), achar = int(stack_[3]);
        sp_ = 0;
        if (!component_ && cb_->seac)
            cb_->seac(cb_, adx, ady, bchar, achar);
        // A part may not be composed itself, which bounds this recursion to one level.
        if (component_ || !font_.component)
            return CFF_ERR_CHARSTRING;
        const uint8_t* bytes;
        uint32_t length;
        const CffIndex* subrs;
        // The accent first, as FreeType draws it, so both give the same contour order.
        struct Part {
            int code;
            double dx, dy;
        } parts[2] = {{achar, adx, ady}, {bchar, 0, 0}};
        for (const Part& part : parts) {
            // Both codes are tested on the first pass, so a base code out of range fails before
            // the accent is drawn.
            if (bchar < 0 || bchar > 255 || achar < 0 || achar > 255 ||
                !font_.component(font_.componentCtx, part.code, &bytes, &length, &subrs))
                return CFF_ERR_CHARSTRING;
            // A fresh instance gives the part its own stack, stems and origin.
            Interpreter inner(font_, cb_, true, part.dx, part.dy);
            // The count goes in and comes back out, so the glyph and both parts share one limit.
            inner.operations_ = operations_;
            int r = inner.run(bytes, length, subrs, 0);
            operations_ = inner.operations_;
            if (r != CFF_OK && r != kDone)
                return r;
        }
        return kDone;
    }

    // Works on the stack in place and leaves the operands below untouched, except in the default
    // case. n keeps the count on entry, so s[n - 1] still means the old top after sp_ has changed.
    int arithmetic(int op)
    {
        double* s = stack_;
        int n = sp_;
        auto need = [&](int k) { return n >= k; };
        switch (op) {
        case CffEscaped(3): // and
            if (!need(2)) return CFF_ERR_STACK;
            s[n - 2] = (s[n - 2] != 0 && s[n - 1] != 0) ? 1 : 0;
            --sp_;
            break;
        case CffEscaped(4): // or
            if (!need(2)) return CFF_ERR_STACK;
            s[n - 2] = (s[n - 2] != 0 || s[n - 1] != 0) ? 1 : 0;
            --sp_;
            break;
        case CffEscaped(5): // not
            if (!need(1)) return CFF_ERR_STACK;
            s[n - 1] = s[n - 1] == 0 ? 1 : 0;
            break;
        case CffEscaped(9): // abs
            if (!need(1)) return CFF_ERR_STACK;
            s[n - 1] = std::fabs(s[n - 1]);
            break;
        case CffEscaped(10): // add
            if (!need(2)) return CFF_ERR_STACK;
            s[n - 2] += s[n - 1];
            --sp_;
            break;
        case CffEscaped(11): // sub
            if (!need(2)) return CFF_ERR_STACK;
            s[n - 2] -= s[n - 1];
            --sp_;
            break;
        case CffEscaped(12): // div
            if (!need(2)) return CFF_ERR_STACK;
            s[n - 2] = s[n - 1] == 0 ? 0 : s[n - 2] / s[n - 1];
            --sp_;
            break;
        case CffEscaped(14): // neg
            if (!need(1)) return CFF_ERR_STACK;
            s[n - 1] = -s[n - 1];
            break;
        case CffEscaped(15): // eq
            if (!need(2)) return CFF_ERR_STACK;
            s[n - 2] = s[n - 2] == s[n - 1] ? 1 : 0;
            --sp_;
            break;
        case CffEscaped(18): // drop
            if (!need(1)) return CFF_ERR_STACK;
            --sp_;
            break;
        case CffEscaped(20): { // put
            if (!need(2)) return CFF_ERR_STACK;
            double i = s[n - 1];
            if (!(i >= 0 && i < CFF_TRANSIENT_SIZE)) return CFF_ERR_CHARSTRING;
            // A fractional index is cut down: 3.7 uses slot 3.
            transient_[int(i)] = s[n - 2];
            sp_ -= 2;
            break;
        }
        case CffEscaped(21): { // get
            if (!need(1)) return CFF_ERR_STACK;
            double i = s[n - 1];
            if (!(i >= 0 && i < CFF_TRANSIENT_SIZE)) return CFF_ERR_CHARSTRING;
            s[n - 1] = transient_[int(i)];
            break;
        }
        case CffEscaped(22): // ifelse
            if (!need(4)) return CFF_ERR_STACK;
            // The stack holds two candidates and two values to compare: 7 9 1 2 keeps 7, because 1
            // <= 2, and 7 9 2 1 gives 9.
            s[n - 4] = s[n - 2] <= s[n - 1] ? s[n - 4] : s[n - 3];
            sp_ -= 3;
            break;
        case CffEscaped(23): // random: a fixed sequence, so that drawings repeat
            if (sp_ >= CFF_STACK_LIMIT) return CFF_ERR_STACK;
            seed_ = seed_ * 1103515245u + 12345u;
            // The modulus yields 0 to 65534 and the + 1 shifts it, so the result lies above 0 and
            // below 1.
            s[sp_++] = double((seed_ >> 8) % 65535u + 1) / 65536.0;
            break;
        case CffEscaped(24): // mul
            if (!need(2)) return CFF_ERR_STACK;
            s[n - 2] *= s[n - 1];
            --sp_;
            break;
        case CffEscaped(26): // sqrt
            if (!need(1)) return CFF_ERR_STACK;
            s[n - 1] = s[n - 1] > 0 ? std::sqrt(s[n - 1]) : 0;
            break;
        case CffEscaped(27): // dup
            if (!need(1)) return CFF_ERR_STACK;
            if (sp_ >= CFF_STACK_LIMIT) return CFF_ERR_STACK;
            s[sp_++] = s[n - 1];
            break;
        case CffEscaped(28): // exch
            if (!need(2)) return CFF_ERR_STACK;
            std::swap(s[n - 2], s[n - 1]);
            break;
        case CffEscaped(29): { // index
            if (!need(1)) return CFF_ERR_STACK;
            double i = s[n - 1];
            if (i < 0) i = 0;
            if (!(i < n - 1)) return CFF_ERR_STACK;
            // Index 0 copies the operand just below the index, and a negative one acts as 0: 5 6 7
            // 1 gives i = 1 and fetches 6.
            s[n - 1] = s[n - 2 - int(i)];
            break;
        }
        case CffEscaped(30): { // roll
            if (!need(2)) return CFF_ERR_STACK;
            double count = s[n - 2], shift = s[n - 1];
            sp_ -= 2;
            if (!(count > 0 && count <= sp_) || std::fabs(shift) > 1e6) return CFF_ERR_STACK;
            int c = int(count);
            int j = int(shift) % c;
            // Brings a negative shift into 0 to c - 1: rolling a b c by -1 gives j = 2 and leaves
            // b c a.
            if (j < 0) j += c;
            double tmp[CFF_STACK_LIMIT];
            double* base = s + sp_ - c;
            for (int i = 0; i < c; ++i)
                tmp[(i + j) % c] = base[i];
            std::memcpy(base, tmp, sizeof(double) * size_t(c));
            break;
        }
        default:
            // Reserved operators pass to the general-operator entry and clear the stack.
            if (!component_ && cb_->genop) {
                cb_->genop(cb_, n, s, op);
            }
            sp_ = 0;
            break;
        }
        return CFF_OK;
    }

    const CffCharstringFont& font_;
    CffGlyphCallbacks* cb_;
    bool component_;
    double offX_, offY_;
    double stack_[CFF_STACK_LIMIT] = {};
    int sp_ = 0;
    // Starts as zeros, so a get without an earlier put reads 0.
    double transient_[CFF_TRANSIENT_SIZE] = {};
    double x_ = 0, y_ = 0;
    Stem stems_[CFF_HINT_LIMIT] = {};
    int nStems_ = 0;
    bool haveWidth_ = false;
    bool hintsDelivered_ = false;
    // Set by the first moveto and not cleared, so it tells that a path was begun, not that a
    // contour is unfinished.
    bool open_ = false;
    uint32_t operations_ = 0;
    // The fixed start gives each instance the same random sequence, also one made for a seac part.
    uint32_t seed_ = 1;
};

} // namespace

int CffRunCharstring(const CffCharstringFont& font, const uint8_t* bytes, uint32_t length, CffGlyphCallbacks* cb,
                     uint32_t* operations)
{
    Interpreter interpreter(font, cb, false, 0, 0);
    int r = interpreter.run(bytes, length, font.localSubrs, 0);
    // Filled in before the result is looked at, so a failed run reports its count as well.
    if (operations)
        *operations = interpreter.operations();
    // endchar has already sent the width and stems, so finish is left for a charstring that ran
    // out of bytes.
    if (r == kDone)
        return CFF_OK;
    if (r != CFF_OK)
        return r;
    return interpreter.finish();
}
