// The lane steps of four_fields.cpp: four fields converted side by side
// in AVX2 registers. Compiled only where the vector steps can exist; the
// functions carry the target of their own, so the rest of the program
// keeps the baseline instructions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decimal_field_scan.h"
#include "word_load.h"

// The vector steps need GCC or Clang on x86-64 (functions compiled for
// AVX2 beside the others, chosen when the program runs). MinGW is left
// out: its stack is not aligned for the 32-byte registers that a function
// may keep there.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define TABSUM_FOUR_FIELDS 1
#include <immintrin.h>
#define FOUR_FIELDS_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt")))
#else
#define TABSUM_FOUR_FIELDS 0
#endif

#if TABSUM_FOUR_FIELDS

namespace tabsum::lanes {

// The steps of the one-word way of scan_delimited_decimal, on four lanes:
// the values, and bit i of `taken` for each lane taken.
FOUR_FIELDS_TARGET inline __m256d short_lanes(const char* const start[4], const std::uint64_t length[4],
                                                unsigned& taken) {
  const __m256i word = _mm256_set_epi64x(
      static_cast<long long>(textio::load_word(start[3])), static_cast<long long>(textio::load_word(start[2])),
      static_cast<long long>(textio::load_word(start[1])), static_cast<long long>(textio::load_word(start[0])));
  const __m256i len = _mm256_set_epi64x(static_cast<long long>(length[3]), static_cast<long long>(length[2]),
                                        static_cast<long long>(length[1]), static_cast<long long>(length[0]));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i low_byte = _mm256_set1_epi64x(0xFF);
  // A sign in byte 0 becomes a leading zero; it is one character less.
  const __m256i first = _mm256_and_si256(word, low_byte);
  const __m256i negative = _mm256_cmpeq_epi64(first, _mm256_set1_epi64x('-'));
  const __m256i sign = _mm256_or_si256(negative, _mm256_cmpeq_epi64(first, _mm256_set1_epi64x('+')));
  __m256i t = _mm256_xor_si256(word, _mm256_set1_epi8('0'));
  t = _mm256_andnot_si256(_mm256_and_si256(sign, low_byte), t);
  const __m256i n = _mm256_add_epi64(len, sign);
  // Moved to the top behind leading zeros.
  t = _mm256_sllv_epi64(t, _mm256_sub_epi64(_mm256_set1_epi64x(64), _mm256_slli_epi64(len, 3)));
  // The high bit of each byte that is no digit.
  const __m256i flags = _mm256_and_si256(
      _mm256_or_si256(_mm256_add_epi64(_mm256_and_si256(t, _mm256_set1_epi8(0x7F)), _mm256_set1_epi8(0x80 - 10)), t),
      _mm256_set1_epi8(static_cast<char>(0x80)));
  // At most one, and that one a point; at least one digit; one word.
  const __m256i single = _mm256_cmpeq_epi64(_mm256_and_si256(flags, _mm256_sub_epi64(flags, one)), zero);
  const __m256i unit = _mm256_srli_epi64(flags, 7);
  const __m256i at = _mm256_sub_epi64(_mm256_slli_epi64(unit, 8), unit);
  const __m256i point_there =
      _mm256_sub_epi64(_mm256_slli_epi64(unit, 5), _mm256_slli_epi64(unit, 1));  // '.' ^ '0' = 0x1E in that byte
  const __m256i is_point = _mm256_cmpeq_epi64(_mm256_and_si256(t, at), point_there);
  const __m256i no_point = _mm256_cmpeq_epi64(flags, zero);
  const __m256i has_digit = _mm256_cmpgt_epi64(n, _mm256_add_epi64(one, no_point));
  const __m256i one_word = _mm256_cmpgt_epi64(_mm256_set1_epi64x(9), len);
  const __m256i valid =
      _mm256_and_si256(_mm256_and_si256(single, is_point), _mm256_and_si256(has_digit, one_word));
  // The point taken out: the bytes in front of it move up by one.
  const __m256i below = _mm256_andnot_si256(no_point, _mm256_sub_epi64(unit, one));
  const __m256i d = _mm256_or_si256(_mm256_slli_epi64(_mm256_and_si256(t, below), 8),
                                    _mm256_andnot_si256(_mm256_or_si256(below, at), t));
  // Pairs, fours, eights of digits (byte 0 the first).
  const __m256i pairs = _mm256_maddubs_epi16(d, _mm256_set1_epi16(0x010A));
  const __m256i fours = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));
  const __m256i eights = _mm256_add_epi64(_mm256_mul_epu32(fours, _mm256_set1_epi64x(10000)),
                                          _mm256_srli_epi64(fours, 32));
  // Below 10^8: the low half of each lane, as a double.
  const __m256i packed = _mm256_permutevar8x32_epi32(eights, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
  const __m256d mantissa = _mm256_cvtepi32_pd(_mm256_castsi256_si128(packed));
  // The digits behind the point: 7 less the bytes in front of it.
  const __m256i in_front = _mm256_sad_epu8(_mm256_and_si256(below, _mm256_set1_epi8(1)), zero);
  // Held within the table for the lanes not taken too.
  const __m256i fraction = _mm256_and_si256(
      _mm256_andnot_si256(no_point, _mm256_sub_epi64(_mm256_set1_epi64x(7), in_front)), _mm256_set1_epi64x(7));
  // 10^0 to 10^7 are exact floats too: picked from one register by the
  // low halves of the lanes, then widened, exactly.
  const __m256 powers = _mm256_setr_ps(1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f);
  const __m256i fraction_halves = _mm256_permutevar8x32_epi32(fraction, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
  const __m256d divisor =
      _mm256_cvtps_pd(_mm256_castps256_ps128(_mm256_permutevar8x32_ps(powers, fraction_halves)));
  const __m256d v = _mm256_or_pd(_mm256_div_pd(mantissa, divisor),
                                 _mm256_castsi256_pd(_mm256_and_si256(negative, _mm256_set1_epi64x(INT64_MIN))));
  taken = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(valid)));
  return v;
}

// The high bit of each byte of the four lanes of `t` (characters less
// '0') that is no digit.
FOUR_FIELDS_TARGET inline __m256i non_digit_lanes(__m256i t) {
  return _mm256_and_si256(
      _mm256_or_si256(_mm256_add_epi64(_mm256_and_si256(t, _mm256_set1_epi8(0x7F)), _mm256_set1_epi8(0x80 - 10)), t),
      _mm256_set1_epi8(static_cast<char>(0x80)));
}

// Whether the flags of each lane of `t` are at most one, and that one a
// point ('.' ^ '0' in its byte); all ones where so.
FOUR_FIELDS_TARGET inline __m256i at_most_a_point_lanes(__m256i t, __m256i flags) {
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i single = _mm256_cmpeq_epi64(_mm256_and_si256(flags, _mm256_sub_epi64(flags, one)), _mm256_setzero_si256());
  const __m256i unit = _mm256_srli_epi64(flags, 7);
  const __m256i at = _mm256_sub_epi64(_mm256_slli_epi64(unit, 8), unit);
  const __m256i point_there = _mm256_sub_epi64(_mm256_slli_epi64(unit, 5), _mm256_slli_epi64(unit, 1));
  return _mm256_and_si256(single, _mm256_cmpeq_epi64(_mm256_and_si256(t, at), point_there));
}

// The point taken out of each lane whose only flag is a point: the bytes
// in front of it move up by one; `in_front` is set to the bytes that were
// in front of it (0 without a point).
FOUR_FIELDS_TARGET inline __m256i without_point_lanes(__m256i t, __m256i flags, __m256i& in_front) {
  const __m256i unit = _mm256_srli_epi64(flags, 7);
  const __m256i at = _mm256_sub_epi64(_mm256_slli_epi64(unit, 8), unit);
  const __m256i no_point = _mm256_cmpeq_epi64(flags, _mm256_setzero_si256());
  const __m256i below = _mm256_andnot_si256(no_point, _mm256_sub_epi64(unit, _mm256_set1_epi64x(1)));
  in_front = _mm256_sad_epu8(_mm256_and_si256(below, _mm256_set1_epi8(1)), _mm256_setzero_si256());
  return _mm256_or_si256(_mm256_slli_epi64(_mm256_and_si256(t, below), 8),
                         _mm256_andnot_si256(_mm256_or_si256(below, at), t));
}

// The number of the eight digits of each lane (byte 0 the first).
FOUR_FIELDS_TARGET inline __m256i eight_digit_lanes(__m256i d) {
  const __m256i pairs = _mm256_maddubs_epi16(d, _mm256_set1_epi16(0x010A));
  const __m256i fours = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));
  return _mm256_add_epi64(_mm256_mul_epu32(fours, _mm256_set1_epi64x(10000)), _mm256_srli_epi64(fours, 32));
}

// Lanes below 2^31 as doubles.
FOUR_FIELDS_TARGET inline __m256d small_lanes_as_doubles(__m256i x) {
  const __m256i halves = _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
  return _mm256_cvtepi32_pd(_mm256_castsi256_si128(halves));
}

// The steps of sixteen_or_fewer (delimited_decimal_scan.h) on four lanes:
// a sign, up to sixteen digits and a point, an exponent suffix "e-05", the
// digits from two words, one multiplication or division by an exact power
// of ten. A lane is taken where sixteen_or_fewer takes its field and the
// field has at most sixteen characters besides its sign.
// Out of line: the loop of the groups that the steps of one word take keeps
// its registers.
FOUR_FIELDS_TARGET __attribute__((noinline)) inline __m256d long_lanes(const char* const start[4],
                                                                       const std::uint64_t length[4], unsigned& taken) {
  // Per field: the sign, the characters behind it, the word of the first
  // eight and that of the last eight (or of all, fewer); put together in
  // registers, not through memory, where four stores and one load of all
  // four would wait for the stores.
  struct Lane {
    long long negative;
    long long chars;
    long long first_word;
    long long last_word;
  };
  const auto lane = [&](unsigned i) {
    const char c = *start[i];
    const std::uint64_t sign = (c == '-') | (c == '+');
    const std::uint64_t n = length[i] - sign;
    return Lane{c == '-' ? -1 : 0, static_cast<long long>(n),
                static_cast<long long>(textio::load_word(start[i] + sign)),
                static_cast<long long>(textio::load_word(start[i] + sign + (n > 8 ? n - 8 : 0)))};
  };
  const Lane l0 = lane(0);
  const Lane l1 = lane(1);
  const Lane l2 = lane(2);
  const Lane l3 = lane(3);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i eight = _mm256_set1_epi64x(8);
  const __m256i zeros = _mm256_set1_epi8('0');
  const __m256i negative = _mm256_setr_epi64x(l0.negative, l1.negative, l2.negative, l3.negative);
  const __m256i n = _mm256_setr_epi64x(l0.chars, l1.chars, l2.chars, l3.chars);
  const __m256i low_word = _mm256_setr_epi64x(l0.first_word, l1.first_word, l2.first_word, l3.first_word);
  const __m256i high_word = _mm256_setr_epi64x(l0.last_word, l1.last_word, l2.last_word, l3.last_word);
  // The last (up to) eight characters at the top of `high`, the ones in
  // front of them at the top of `low`; shifts of 64 and more give 0.
  const __m256i longer = _mm256_cmpgt_epi64(n, eight);
  const __m256i high_n = _mm256_blendv_epi8(n, eight, longer);
  __m256i high = _mm256_sllv_epi64(_mm256_xor_si256(high_word, zeros),
                                   _mm256_slli_epi64(_mm256_sub_epi64(eight, high_n), 3));
  __m256i low = _mm256_sllv_epi64(_mm256_xor_si256(low_word, zeros),
                                  _mm256_slli_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(16), n), 3));
  // An exponent suffix in the last four characters: the letter, a sign, two
  // digits, behind at least one character.
  const __m256i low_byte = _mm256_set1_epi64x(0xFF);
  const __m256i letter = _mm256_and_si256(_mm256_srli_epi64(high, 32), low_byte);
  const __m256i exponent_sign = _mm256_and_si256(_mm256_srli_epi64(high, 40), low_byte);
  const __m256i tens = _mm256_and_si256(_mm256_srli_epi64(high, 48), low_byte);
  const __m256i ones = _mm256_srli_epi64(high, 56);
  const __m256i ten = _mm256_set1_epi64x(10);
  const __m256i minus = _mm256_cmpeq_epi64(exponent_sign, _mm256_set1_epi64x('-' ^ '0'));
  const __m256i suffix = _mm256_and_si256(
      _mm256_and_si256(_mm256_cmpeq_epi64(_mm256_or_si256(letter, _mm256_set1_epi64x(0x20)), _mm256_set1_epi64x(('e' ^ '0') | 0x20)),
                       _mm256_or_si256(minus, _mm256_cmpeq_epi64(exponent_sign, _mm256_set1_epi64x('+' ^ '0')))),
      _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi64(ten, tens), _mm256_cmpgt_epi64(ten, ones)),
                       _mm256_cmpgt_epi64(n, _mm256_set1_epi64x(4))));
  const __m256i magnitude = _mm256_add_epi64(_mm256_add_epi64(_mm256_slli_epi64(tens, 3), _mm256_slli_epi64(tens, 1)), ones);
  const __m256i exponent =
      _mm256_and_si256(suffix, _mm256_sub_epi64(_mm256_xor_si256(magnitude, minus), minus));
  // The suffix taken off: the two words move on by four characters.
  const __m256i by = _mm256_and_si256(suffix, _mm256_set1_epi64x(32));
  high = _mm256_or_si256(_mm256_sllv_epi64(high, by), _mm256_srlv_epi64(low, _mm256_sub_epi64(_mm256_set1_epi64x(64), by)));
  low = _mm256_sllv_epi64(low, by);
  const __m256i m = _mm256_sub_epi64(n, _mm256_and_si256(suffix, _mm256_set1_epi64x(4)));
  // At most one point in both words, at least one digit, at most sixteen
  // characters behind the sign.
  const __m256i high_flags = non_digit_lanes(high);
  const __m256i low_flags = non_digit_lanes(low);
  const __m256i high_none = _mm256_cmpeq_epi64(high_flags, zero);
  const __m256i low_none = _mm256_cmpeq_epi64(low_flags, zero);
  const __m256i no_point = _mm256_and_si256(high_none, low_none);
  __m256i valid = _mm256_and_si256(at_most_a_point_lanes(high, high_flags), at_most_a_point_lanes(low, low_flags));
  valid = _mm256_and_si256(valid, _mm256_or_si256(high_none, low_none));
  valid = _mm256_and_si256(valid, _mm256_cmpgt_epi64(m, _mm256_add_epi64(one, no_point)));
  valid = _mm256_and_si256(valid, _mm256_cmpgt_epi64(_mm256_set1_epi64x(17), n));
  // The point taken out; one in the high word takes the low word's last
  // digit in, one in the low word leaves the high word as it is.
  __m256i high_front;
  __m256i low_front;
  const __m256i point_high = _mm256_andnot_si256(high_none, _mm256_set1_epi64x(-1));
  const __m256i high_digits = _mm256_or_si256(without_point_lanes(high, high_flags, high_front),
                                              _mm256_and_si256(_mm256_srli_epi64(low, 56), point_high));
  const __m256i low_digits = _mm256_sllv_epi64(without_point_lanes(low, low_flags, low_front),
                                               _mm256_and_si256(point_high, eight));
  const __m256i fraction = _mm256_or_si256(
      _mm256_andnot_si256(high_none, _mm256_sub_epi64(_mm256_set1_epi64x(7), high_front)),
      _mm256_andnot_si256(low_none, _mm256_sub_epi64(_mm256_set1_epi64x(15), low_front)));
  // Up to sixteen digits: eight and eight, at most 2^53 in all; then both
  // halves are exact doubles, and so are the product and the sum.
  const __m256i high_eight = eight_digit_lanes(high_digits);
  const __m256i low_eight = eight_digit_lanes(low_digits);
  const __m256i mantissa = _mm256_add_epi64(_mm256_mul_epu32(low_eight, _mm256_set1_epi64x(100000000)), high_eight);
  valid = _mm256_andnot_si256(_mm256_cmpgt_epi64(mantissa, _mm256_set1_epi64x(std::int64_t{1} << 53)), valid);
  const __m256d exact = _mm256_add_pd(_mm256_mul_pd(small_lanes_as_doubles(low_eight), _mm256_set1_pd(1e8)),
                                      small_lanes_as_doubles(high_eight));
  // The scale: 10^|e| from the table of exact powers, e from -22 to 22.
  const __m256i e = _mm256_sub_epi64(exponent, fraction);
  const __m256i limit = _mm256_set1_epi64x(textio::decimal_field::MAX_FAST_EXPONENT);
  const __m256i below_zero = _mm256_cmpgt_epi64(zero, e);
  const __m256i magnitude_e = _mm256_sub_epi64(_mm256_xor_si256(e, below_zero), below_zero);
  valid = _mm256_andnot_si256(_mm256_cmpgt_epi64(magnitude_e, limit), valid);
  const __m256i index = _mm256_and_si256(valid, magnitude_e);
  const __m256d power = _mm256_i64gather_pd(textio::decimal_field::EXACT_POW10_22, index, 8);
  const __m256d v = _mm256_blendv_pd(_mm256_mul_pd(exact, power), _mm256_div_pd(exact, power),
                                     _mm256_castsi256_pd(below_zero));
  taken = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(valid)));
  return _mm256_or_pd(v, _mm256_castsi256_pd(_mm256_and_si256(negative, _mm256_set1_epi64x(INT64_MIN))));
}

}  // namespace tabsum::lanes

#endif
