#include "four_fields.h"

#include <bit>

#include "delimited_decimal_scan.h"

#include "field_separators.h"
#include "four_field_lanes.h"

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

FourValues convert_four_long_fields_plain(const FourFields& fields) {
  FourValues out{{0.0, 0.0, 0.0, 0.0}, 0};
  for (unsigned i = 0; i < 4; ++i) {
    const char* const f = fields.start[i];
    const std::size_t length = fields.length[i];
    const std::size_t sign = (*f == '-') | (*f == '+');
    if (length - sign > 16) continue;
    double v = 0.0;
    if (textio::delimited_decimal::sixteen_or_fewer(f, length, v)) {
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

FOUR_FIELDS_TARGET inline FourValues convert(const char* const start[4], const std::uint64_t length[4]) {
  FourValues out;
  _mm256_storeu_pd(out.value, lanes::short_lanes(start, length, out.taken));
  return out;
}

template <bool COUNT_MISSING>
FOUR_FIELDS_TARGET const char* add_four(const char* p, long long positions, RowCursor& c) {
  // Few variables live through the loop, so that they stay in registers:
  // the position in the row is found from the columns afterwards.
  ColumnSums* column = c.column;
  ColumnSums* const end_column = c.column + (positions >= c.k ? positions - c.k + 1 : 0);
  double row_sum = c.row_sum;
  double run_sum = c.run_sum;
  long long counted = c.counted;
  for (;;) {
    // The block's fields up to its first line end, each with its end in the
    // block (as the row step finds them).
    const BlockMasks masks = block_masks(p);
    const std::uint64_t ends_of = masks.separators | masks.line_ends;
    std::uint64_t starts = ~ends_of & ((ends_of << 1) | 1u);
    std::uint64_t ends = ends_of & (~ends_of << 1);
    starts &= (masks.line_ends & (0 - masks.line_ends)) - 1u;
    starts &= ends == 0 ? 0 : (std::uint64_t{1} << (63 - std::countl_zero(ends))) - 1u;
    const std::uint64_t block_ends = ends;
    bool declined = false;
    while (end_column - column >= 4 && std::popcount(starts) >= 4) {
      const std::uint64_t group_ends = ends;
      const char* start[4];
      std::uint64_t length[4];
      for (unsigned i = 0; i < 4; ++i) {
        const auto s = static_cast<std::uint64_t>(std::countr_zero(starts));
        length[i] = static_cast<std::uint64_t>(std::countr_zero(ends)) - s;
        start[i] = p + s;
        starts &= starts - 1;
        ends &= ends - 1;
      }
      // A group with a field longer than a word ("0.000761268",
      // "1.46926e-06") goes to the steps of two words on four lanes, which
      // take every field the steps of one word take; so does a group those
      // leave. What both leave goes field by field.
      const bool longer = (length[0] > 8) | (length[1] > 8) | (length[2] > 8) | (length[3] > 8);
      unsigned taken = 0;
      __m256d v = longer ? _mm256_setzero_pd() : lanes::short_lanes(start, length, taken);
      if (taken != 0xF) [[unlikely]] {
        v = lanes::long_lanes(start, length, taken);
        alignas(32) double value[4];
        _mm256_store_pd(value, v);
        unsigned i = taken == 0xF ? 4 : 0;
        for (; i < 4; ++i) {
          if ((taken >> i & 1u) != 0) continue;
          if (!textio::scan_delimited_decimal(start[i], length[i], value[i])) break;
        }
        if (i < 4) {
          // Those in front of it are taken here; from it on, the caller.
          ends = group_ends;
          for (unsigned j = 0; j < i; ++j) {
            const bool counts = value[j] > NODATA_LIMIT;
            const double added = counts ? value[j] : 0.0;
            column->interval_sum += added;
            if constexpr (COUNT_MISSING) column->missing += counts ? 0.0 : 1.0;
            row_sum += added;
            run_sum += added;
            counted += counts;
            ++column;
            ends &= ends - 1;
          }
          declined = true;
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
    }
    // On behind the last field taken, the highest of the ends taken; the
    // next block starts there, unless the row ends in this one, has no room
    // left for four, or a field was declined.
    const std::uint64_t ends_taken = block_ends & ~ends;
    if (ends_taken == 0) break;
    p += 63 - std::countl_zero(ends_taken);
    if (declined || masks.line_ends != 0 || end_column - column < 4) break;
  }
  c = {column, c.k + (column - c.column), row_sum, run_sum, counted};
  return p;
}

}  // namespace

FourValues convert_four_fields(const FourFields& fields) { return convert(fields.start, fields.length); }

FOUR_FIELDS_TARGET FourValues convert_four_long_fields(const FourFields& fields) {
  FourValues out;
  _mm256_storeu_pd(out.value, lanes::long_lanes(fields.start, fields.length, out.taken));
  return out;
}

const char* add_four_at_a_time(const char* p, long long positions, RowCursor& c) {
  return add_four<false>(p, positions, c);
}

const char* add_four_at_a_time_counting_missing(const char* p, long long positions, RowCursor& c) {
  return add_four<true>(p, positions, c);
}

#else

bool four_fields_available() { return false; }

FourValues convert_four_fields(const FourFields& fields) { return convert_four_fields_plain(fields); }

FourValues convert_four_long_fields(const FourFields& fields) { return convert_four_long_fields_plain(fields); }

const char* add_four_at_a_time(const char* p, long long, RowCursor&) { return p; }

const char* add_four_at_a_time_counting_missing(const char* p, long long, RowCursor&) { return p; }

#endif

}  // namespace tabsum
