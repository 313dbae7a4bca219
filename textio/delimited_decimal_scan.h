// A decimal field whose length is already known, from the separators
// around it, converted with as few steps as the form allows.
//
// Where the row step has found a field's start and end from a mask of its
// block's blanks, tabs and line ends, the conversion need not look for the
// end of the digits: the field's characters are moved to the top of a
// 64-bit word behind leading zeros, each byte is checked at once, and a
// sign and a point are taken out by masks. A field of up to eight
// characters is one word; up to sixteen, with or without an exponent of
// the form "e-05", two. No branch depends on the field's length within a
// word, nor on where its point stands, nor on its sign, which vary from
// field to field in a table. The value is exact for the same reasons as in
// decimal_field_scan.h; every other field goes to scan_decimal_field there,
// which takes any decimal or declines.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "decimal_field_scan.h"
#include "padded_number_scan.h"
#include "word_load.h"

namespace textio {

// The bytes read from a field's start: a field of up to eight characters
// reads one word from its start, so the text must have at least that many
// readable bytes behind the start of any field handed in.
inline constexpr std::size_t DELIMITED_FIELD_READ = 8;

namespace delimited_decimal {

using decimal_field::ONES;

// Per byte of `t` (each character less '0'): the high bit set where the
// byte is no digit.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline std::uint64_t non_digits(std::uint64_t t) {
  return (((t & (ONES * 0x7F)) + ONES * (0x80 - 10)) | t) & (ONES * 0x80);
}

// `x` shifted left by 8 * (8 - n) bits for n from 0 to 8: the last n bytes
// of a word's text moved to its top, 0 for n = 0 (two shifts, so that no
// single shift reaches 64).
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline std::uint64_t keep_top(std::uint64_t x, std::size_t n) {
  const unsigned half = static_cast<unsigned>(4 * (8 - n));
  return (x << half) << half;
}

// The point taken out of a word of digits less '0' whose only flagged byte
// (`point`, 0 or the high bit of one byte) is the point: the digits in
// front of it move up by one byte, closing the gap, a leading zero in
// byte 0. A word without a point stays as it is.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline std::uint64_t without_point(std::uint64_t t, std::uint64_t point) {
  const std::uint64_t below = (point >> 7) - static_cast<std::uint64_t>(point != 0);
  const std::uint64_t at = (point >> 7) * 0xFF;
  return ((t & below) << 8) | (t & ~(below | at));
}

// The same for a word that has a point (`point` is not 0): fewer steps.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline std::uint64_t without_its_point(std::uint64_t t, std::uint64_t point) {
  const std::uint64_t below = (point >> 7) - 1;
  const std::uint64_t above = 0 - (point << 1);
  return ((t & below) << 8) | (t & above);
}

// Whether the flags of `t` (from non_digits) are at most one, and that one
// a point.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline bool at_most_a_point(std::uint64_t t, std::uint64_t flags) {
  const std::uint64_t point_byte = (flags >> 7) * 0xFF;
  return (flags & (flags - 1)) == 0 && (t & point_byte) == ((flags >> 7) * ('.' ^ '0'));
}

// The value of the `n` characters at `f`, each a digit or one of them a
// point (n from 1 to 16; a sign has been passed over), and the count of
// digits behind the point; false for any other character, for no digit at
// all, or for a number above 2^53.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline bool two_word_digits(const char* f, std::size_t n, std::uint64_t& mantissa, int& fraction) {
  // The last eight characters (or all, fewer) in `high`, the ones in front
  // of them in `low`, each moved to the top of its word.
  const std::size_t high_n = n < 8 ? n : 8;
  const std::size_t low_n = n - high_n;
  const std::uint64_t high = keep_top(load_word(f + low_n) ^ (ONES * '0'), high_n);
  const std::uint64_t low = keep_top(load_word(f) ^ (ONES * '0'), low_n);
  const std::uint64_t high_flags = non_digits(high);
  const std::uint64_t low_flags = non_digits(low);
  const bool valid = at_most_a_point(high, high_flags) && at_most_a_point(low, low_flags) &&
                     (high_flags == 0 || low_flags == 0) && n > static_cast<std::size_t>((high_flags | low_flags) != 0);
  // A point in the high word: the gap is closed there, and the low word's
  // last digit moves over into it. A point in the low word: closed there.
  const bool point_high = high_flags != 0;
  const std::uint64_t high_digits = without_point(high, high_flags) | ((low >> 56) & (0 - std::uint64_t{point_high}));
  const std::uint64_t low_digits = without_point(low, low_flags) << (8 * static_cast<unsigned>(point_high));
  // Digits behind a point in byte b of the high word: 7 - b; in the low
  // word: 8 more.
  const int high_behind = point_high ? 7 - std::countr_zero(high_flags) / 8 : 0;
  const int low_behind = low_flags != 0 ? 15 - std::countr_zero(low_flags) / 8 : 0;
  fraction = high_behind + low_behind;
  mantissa = decimal_field::eight_digits_value(low_digits) * 100000000u + decimal_field::eight_digits_value(high_digits);
  return valid && mantissa <= decimal_field::MAX_EXACT_MANTISSA;
}

// The exponent of a field that ends in "e-dd", "e+dd" (either letter
// case), the form the C library's "%g" writes; 0 and false otherwise.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline bool exponent_suffix(const char* last_four, int& exponent) {
  const auto e = static_cast<unsigned char>(last_four[0]);
  const auto sign = static_cast<unsigned char>(last_four[1]);
  const unsigned tens = static_cast<unsigned char>(last_four[2]) - '0';
  const unsigned ones = static_cast<unsigned char>(last_four[3]) - '0';
  const bool found = (e | 0x20u) == 'e' && (sign == '-' || sign == '+') && tens < 10 && ones < 10;
  const int magnitude = static_cast<int>(tens * 10 + ones);
  exponent = found ? (sign == '-' ? -magnitude : magnitude) : 0;
  return found;
}

// The scale by 10^exponent of an exact mantissa: one multiplication and
// one division, one of the two by 1 (see decimal_field_scan.h), the sign
// set by its bit.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline double scaled(std::uint64_t mantissa, int exponent, bool negative) {
  using decimal_field::MAX_FAST_EXPONENT;
  const double v = static_cast<double>(mantissa) * decimal_field::SCALE_UP[exponent + MAX_FAST_EXPONENT] /
                   decimal_field::SCALE_DOWN[exponent + MAX_FAST_EXPONENT];
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | std::uint64_t{negative} << 63);
}

// The general way for the fields the word steps do not take: the whole
// field or nothing.
inline bool any_decimal(const char* f, std::size_t length, double& value) {
  double v = 0.0;
  if (scan_decimal_field(f, v) != length) return false;
  value = v;
  return true;
}

// Any field of up to sixteen characters besides its sign and an exponent
// suffix, from two words, with no branch on its form: true with the value
// where it is such a decimal and one operation gives it exactly, false
// otherwise (nothing else decided).
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline bool sixteen_or_fewer(const char* f, std::size_t length, double& value) {
  int exponent = 0;
  // The suffix needs a character in front of it; a shorter field is read
  // from its start, and has none.
  const bool suffix =
      exponent_suffix(f + (length >= 4 ? length - 4 : 0), exponent) & (length >= 5);
  exponent = suffix ? exponent : 0;
  const bool negative = *f == '-';
  const std::size_t sign = (*f == '-') | (*f == '+');
  const std::size_t n = length - 4 * static_cast<std::size_t>(suffix) - sign;
  if (n == 0 || n > 16) return false;
  std::uint64_t mantissa = 0;
  int fraction = 0;
  const bool digits = two_word_digits(f + sign, n, mantissa, fraction);
  exponent -= fraction;
  const bool exact = digits && exponent >= -decimal_field::MAX_FAST_EXPONENT &&
                     exponent <= decimal_field::MAX_FAST_EXPONENT;
  value = scaled(mantissa, exact ? exponent : 0, negative);
  return exact;
}

// Fields of more than eight characters: two words, an exponent suffix taken
// off first.
#if defined(__GNUC__)
[[gnu::noinline]]
#endif
inline bool longer_delimited(const char* f, std::size_t length, double& value) {
  double v = 0.0;
  if (!sixteen_or_fewer(f, length, v)) return any_decimal(f, length, value);
  value = v;
  return true;
}

}  // namespace delimited_decimal

// For the field of `length` characters at `f` (at least 1; the character
// behind them is a blank, tab or line end): true with the value strtod
// gives for exactly that text, false for text that is no decimal of that
// length (a form of the general conversion, something else, or a NUL in
// it), which is left to the general scanner. At least
// DELIMITED_FIELD_READ bytes from `f`, and the field with the character
// behind it, must be readable.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline bool scan_delimited_decimal(const char* f, std::size_t length, double& value) {
  using namespace delimited_decimal;
  if (length > 8) [[unlikely]] {
    double longer = 0.0;
    const bool taken = longer_delimited(f, length, longer);
    value = longer;
    return taken;
  }
  // The field behind its sign at the top of one word, leading zeros in
  // front; a point is taken out.
  const bool negative = *f == '-';
  const std::size_t sign = static_cast<std::size_t>(negative | (*f == '+'));
  const std::size_t n = length - sign;
  const std::uint64_t t = (load_word(f + sign) ^ (ONES * '0')) << ((8 * (8 - n)) & 63);
  const std::uint64_t flags = non_digits(t);
  const std::uint64_t sign_bit = std::uint64_t{negative} << 63;
  // A whole number, the digits alone: no point to take out, no division.
  if (flags == 0 && n != 0) {
    value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(static_cast<double>(decimal_field::eight_digits_value(t))) |
                                  sign_bit);
    return true;
  }
  // The commonest decimal of all, one digit behind the point and at most
  // two in front ("0.0", "7.5", "18.3"): the digits read out, the value
  // from the table of their quotients, no division. The flags say that
  // byte 6 is the only one that is no digit; it must be the point, and
  // bytes 0 to 3 zeros.
  constexpr std::uint64_t POINT_BEFORE_LAST = std::uint64_t{0x80} << 48;
  constexpr std::uint64_t POINT_AND_HIGH_ZEROS = 0x00FF0000FFFFFFFFu;
  constexpr std::uint64_t POINT_IN_BYTE_6 = std::uint64_t{'.' ^ '0'} << 48;
  if (flags == POINT_BEFORE_LAST && (t & POINT_AND_HIGH_ZEROS) == POINT_IN_BYTE_6) {
    const std::uint64_t tenths = ((t >> 32) & 0xFF) * 100 + ((t >> 40) & 0xFF) * 10 + (t >> 56);
    value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(ONE_DECIMAL.value[tenths]) | sign_bit);
    return true;
  }
  // One point, and at least one digit besides it.
  if (!at_most_a_point(t, flags) || n < 2) [[unlikely]] return any_decimal(f, length, value);
  const std::uint64_t mantissa = decimal_field::eight_digits_value(without_its_point(t, flags));
  // The digits behind the point, from where it stands (byte b: 7 - b), by
  // one division by an exact power of ten.
  const unsigned fraction = (63u - static_cast<unsigned>(std::countr_zero(flags))) >> 3;
  const double v = static_cast<double>(mantissa) / decimal_field::EXACT_POW10_22[fraction];
  value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | sign_bit);
  return true;
}

}  // namespace textio
