#include "bracketgroup.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The readers and the scanner are compiled into each entry point: with
// several callers the compiler would call the readers instead, and a call
// per value costs the data thread more than a tenth of its parsing time. The
// scanner without doubles also drops their branch.
#if defined(__GNUC__)
#define BRACKET_INLINE inline __attribute__((always_inline))
#else
#define BRACKET_INLINE inline
#endif

// The data thread reads thousands of values a frame; strtod and strtol spend
// most of their time on generality these lines never need. The readers below
// take the plain decimal forms themselves and hand everything else (hex,
// octal, inf, nan, long mantissas, far exponents) to the library, so every
// result is exactly the library's.

inline bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool isDigit(char c)
{
    return unsigned(c - '0') < 10;
}

// Powers of ten a double holds exactly: with a mantissa below 2^53, one
// multiplication or division by them rounds once, as strtod does.
const double ExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
const int MaxExactPower = 22;
const uint64_t MaxExactMantissa = uint64_t(1) << 53;

// Appends the digits at p to mantissa and returns how many there were.
inline long appendDigits(const char *&p, uint64_t &mantissa)
{
    const char *first = p;
    for (; isDigit(*p); ++p)
        mantissa = mantissa * 10 + uint64_t(*p - '0');
    return p - first;
}

BRACKET_INLINE double readDouble(char *text, char **end)
{
    const char *p = text;
    while (isBlank(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return std::strtod(text, end);

    // Every digit goes into the mantissa; more than 19 of them may have
    // wrapped it, and such texts go to the library.
    uint64_t mantissa = 0;
    long digits = appendDigits(p, mantissa);
    int exponent = 0;
    if (*p == '.') {
        ++p;
        const long fraction = appendDigits(p, mantissa);
        exponent = -int(fraction);
        digits += fraction;
    }
    if (digits == 0 || digits > 19)
        return std::strtod(text, end);
    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        const bool negativeExponent = *q == '-';
        if (*q == '-' || *q == '+')
            ++q;
        if (isDigit(*q)) {
            int value = 0;
            for (int count = 0; isDigit(*q); ++q) {
                if (++count > 4)
                    return std::strtod(text, end);
                value = value * 10 + (*q - '0');
            }
            exponent += negativeExponent ? -value : value;
            p = q;
        }
    }

    double value;
    if (mantissa == 0) {
        value = 0.0;
    } else {
        if (mantissa > MaxExactMantissa || exponent > MaxExactPower || exponent < -MaxExactPower)
            return std::strtod(text, end);
        value = double(mantissa);
        value = exponent < 0 ? value / ExactPowers[-exponent] : value * ExactPowers[exponent];
    }
    *end = const_cast<char *>(p);
    return negative ? -value : value;
}

BRACKET_INLINE long readLong(char *text, char **end)
{
    const char *p = text;
    while (isBlank(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p == '0') {
        // "0x…" and "0…" are hexadecimal and octal to strtol.
        if (p[1] == 'x' || p[1] == 'X' || unsigned(p[1] - '0') < 8)
            return std::strtol(text, end, 0);
        *end = const_cast<char *>(p + 1);
        return 0;
    }
    if (!isDigit(*p))
        return std::strtol(text, end, 0);
    long value = 0;
    for (int count = 0; isDigit(*p); ++p) {
        if (++count > 18)
            return std::strtol(text, end, 0);
        value = value * 10 + (*p - '0');
    }
    *end = const_cast<char *>(p);
    return negative ? -value : value;
}

BRACKET_INLINE char *scan(char *text, const char *format, int *ints, float *floats, double *doubles)
{
    char *open = std::strchr(text, '[');
    if (!open)
        return nullptr;
    char *close = std::strchr(open + 1, ']');
    if (!close)
        return nullptr;

    *close = '\0';
    char *p = open + 1;
    bool ok = true;
    for (const char *letter = format; *letter; ++letter) {
        char *end = p;
        if (*letter == 'f') {
            *floats++ = float(readDouble(p, &end));
        } else if (*letter == 'd' && doubles) {
            *doubles++ = readDouble(p, &end);
        } else if (*letter == 'i') {
            *ints++ = int(readLong(p, &end));
        } else {
            ok = false;
            break;
        }
        if (end == p) {
            ok = false;
            break;
        }
        p = end;
    }
    *close = ']';
    return ok ? close + 1 : nullptr;
}

}

double bracketReadDouble(char *text, char **end)
{
    return readDouble(text, end);
}

long bracketReadLong(char *text, char **end)
{
    return readLong(text, end);
}

char *parseBracketGroup(char *text, const char *format, int *ints, float *floats)
{
    return scan(text, format, ints, floats, nullptr);
}

char *scanBracketGroup(char *text, const char *format, int *ints, float *floats, double *doubles)
{
    return scan(text, format, ints, floats, doubles);
}
