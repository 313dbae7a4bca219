#include "four_fields.h"

#include <bit>

#include "delimited_decimal_scan.h"
#include "word_load.h"

// The vector steps need GCC or Clang on x86-64 (a function compiled for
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

namespace tabsum {

FourValues convert_four_fields_plain(const FourFields& fields) {
  FourValues out{{0.0, 0.0, 0.0, 0.0}, 0};
  for (unsigned i = 0; i < 4; ++i) {
    const char* const f = fields.start[i];
    const std::size_t length = fields.length[i];
    // The forms of the vector steps: a sign, digits and one point.
    if (length > 8) continue;
    std::size_t digits = 0;
    std::size_t points = 0;
    bool other = false;
    for (std::size_t j = 0; j < length; ++j) {
      const char c = f[j];
      if (c >= '0' && c <= '9') {
        ++digits;
      } else if (c == '.') {
        ++points;
      } else if (!(j == 0 && (c == '-' || c == '+'))) {
        other = true;
      }
    }
    if (other || points > 1 || digits == 0) continue;
    double v = 0.0;
    if (textio::scan_delimited_decimal(f, length, v)) {
      out.value[i] = v;
      out.taken |= 1u << i;
    }
  }
  return out;
}

#if TABSUM_FOUR_FIELDS

bool four_fields_available() {
  static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                                __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  return available;
}

namespace {

// The steps of the one-word way of scan_delimited_decimal, on four lanes:
// the values, and bit i of `taken` for each lane taken.
FOUR_FIELDS_TARGET inline __m256d convert_lanes(const char* const start[4], const std::uint64_t length[4],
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

FOUR_FIELDS_TARGET inline FourValues convert(const char* const start[4], const std::uint64_t length[4]) {
  FourValues out;
  _mm256_storeu_pd(out.value, convert_lanes(start, length, out.taken));
  return out;
}

template <bool COUNT_MISSING>
FOUR_FIELDS_TARGET void add_four(const char* p, long long positions, BlockCursor& c) {
  std::uint64_t starts = c.starts;
  std::uint64_t ends = c.ends;
  ColumnSums* column = c.column;
  long long k = c.k;
  double row_sum = c.row_sum;
  double run_sum = c.run_sum;
  long long counted = c.counted;
  std::size_t behind_last = c.behind_last;
  while (std::popcount(starts) >= 4 && k + 3 <= positions) {
    const char* start[4];
    std::uint64_t length[4];
    std::size_t behind[4];
    std::uint64_t group_starts = starts;
    std::uint64_t group_ends = ends;
    for (unsigned i = 0; i < 4; ++i) {
      const auto s = static_cast<std::size_t>(std::countr_zero(group_starts));
      behind[i] = static_cast<std::size_t>(std::countr_zero(group_ends));
      group_starts &= group_starts - 1;
      group_ends &= group_ends - 1;
      start[i] = p + s;
      length[i] = behind[i] - s;
    }
    unsigned taken = 0;
    __m256d v = convert_lanes(start, length, taken);
    if (taken != 0xF) [[unlikely]] {
      // The fields the vector steps did not take, by the one-field steps;
      // one that those decline stops the group in front of it.
      alignas(32) double value[4];
      _mm256_store_pd(value, v);
      // First the way of two words without a branch on the form, for all
      // the lanes not taken (mostly longer numbers, "0.000761268",
      // "1.46926e-06"); only where it fails, field by field.
      bool all = true;
      for (std::uint64_t rest = ~taken & 0xFu; rest != 0; rest &= rest - 1) {
        const auto i = static_cast<unsigned>(std::countr_zero(rest));
        all &= textio::delimited_decimal::sixteen_or_fewer(start[i], length[i], value[i]);
      }
      unsigned i = all ? 4 : 0;
      for (; i < 4; ++i) {
        if ((taken >> i & 1u) != 0) continue;
        if (!textio::scan_delimited_decimal(start[i], length[i], value[i])) break;
      }
      if (i < 4) {
        // Those in front of it are taken here; from it on, the caller.
        for (unsigned j = 0; j < i; ++j) {
          const bool counts = value[j] > NODATA_LIMIT;
          const double added = counts ? value[j] : 0.0;
          column->interval_sum += added;
          if constexpr (COUNT_MISSING) column->missing += counts ? 0.0 : 1.0;
          row_sum += added;
          run_sum += added;
          counted += counts;
          ++column;
          ++k;
          behind_last = behind[j];
          starts &= starts - 1;
          ends &= ends - 1;
        }
        break;
      }
      v = _mm256_load_pd(value);
    }
    // A missing value adds +0.0, which changes no sum (none of them can be
    // -0.0), so that no branch depends on it; the sums in the order of the
    // row.
    const __m256d counts = _mm256_cmp_pd(v, _mm256_set1_pd(NODATA_LIMIT), _CMP_GT_OQ);
    const __m256d added = _mm256_and_pd(v, counts);
    const auto counted_lanes = static_cast<unsigned>(_mm256_movemask_pd(counts));
    const __m128d low = _mm256_castpd256_pd128(added);
    const __m128d high = _mm256_extractf128_pd(added, 1);
    const double a[4] = {_mm_cvtsd_f64(low), _mm_cvtsd_f64(_mm_unpackhi_pd(low, low)), _mm_cvtsd_f64(high),
                         _mm_cvtsd_f64(_mm_unpackhi_pd(high, high))};
    for (unsigned i = 0; i < 4; ++i) {
      column[i].interval_sum += a[i];
      if constexpr (COUNT_MISSING) column[i].missing += (counted_lanes >> i & 1u) != 0 ? 0.0 : 1.0;
      row_sum += a[i];
      run_sum += a[i];
    }
    counted += std::popcount(counted_lanes);
    column += 4;
    k += 4;
    behind_last = behind[3];
    starts = group_starts;
    ends = group_ends;
  }
  c = {starts, ends, column, k, row_sum, run_sum, counted, behind_last};
}

}  // namespace

FourValues convert_four_fields(const FourFields& fields) { return convert(fields.start, fields.length); }

void add_four_at_a_time(const char* p, long long positions, BlockCursor& c) { add_four<false>(p, positions, c); }

void add_four_at_a_time_counting_missing(const char* p, long long positions, BlockCursor& c) {
  add_four<true>(p, positions, c);
}

#else

bool four_fields_available() { return false; }

FourValues convert_four_fields(const FourFields& fields) { return convert_four_fields_plain(fields); }

void add_four_at_a_time(const char*, long long, BlockCursor&) {}

void add_four_at_a_time_counting_missing(const char*, long long, BlockCursor&) {}

#endif

}  // namespace tabsum
