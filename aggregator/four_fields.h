// Four fields of up to eight characters converted side by side, in the
// vector registers of processors that have AVX2.
//
// The steps are those of scan_delimited_decimal for a field of one word
// (delimited_decimal_scan.h), each on four 64-bit lanes at once: the field
// behind its sign at the top of its word, the bytes that are no digit
// flagged, one point allowed and taken out, the digits combined into a
// whole number, one division by the exact power of ten of the digits
// behind the point. A lane whose field is not of that form (longer than
// eight characters, an exponent, a second point, no digit at all, any
// other character) is marked as not taken, and its field is left to the
// one-field steps. Where a lane is taken, its value is the one that the
// one-field steps give, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "aggregation_settings.h"

namespace tabsum {

// The four fields: where each starts, and its length (at least 1). At least
// eight bytes from each start must be readable.
struct FourFields {
  const char* start[4];
  std::uint64_t length[4];
};

// The converted values, and bit i of `taken` for each lane i converted.
struct FourValues {
  double value[4];
  unsigned taken;
};

// Whether this processor can run the vector steps (decided once).
bool four_fields_available();

// The vector steps; only where four_fields_available().
FourValues convert_four_fields(const FourFields& fields);

// The plain twin: each field by the one-field steps, taken where it is a
// decimal of at most eight characters without an exponent.
FourValues convert_four_fields_plain(const FourFields& fields);

// The same for fields of up to sixteen characters besides a sign and an
// exponent suffix of the form "e-05" (the vector steps of two words), and
// its plain twin: each field by the two-word steps of the one-field
// conversion, taken where those take it and it has at most sixteen
// characters behind its sign.
FourValues convert_four_long_fields(const FourFields& fields);
FourValues convert_four_long_fields_plain(const FourFields& fields);

// Where the row step stands in a row: the column of the next field and its
// position k in the row, and the sums.
struct RowCursor {
  ColumnSums* column;
  long long k;
  double row_sum;
  double run_sum;
  long long counted;
};

// Takes the fields from `p` on four at a time, block by block of 64
// characters (their starts and ends from block_masks), while four are left
// before the row's line end and the row has room for them (positions is
// the row's last), adding each valid value to its column and the row and
// run sums in the order of the row. A group with a field the vector steps
// do not take is converted by the one-field steps. Returns where it stopped:
// behind the last field taken, in front of fewer than four that end the
// row, a field that the one-field steps decline, or a field that reaches
// behind a block. Only where four_fields_available().
// The second keeps each column's count of values that do not count too.
const char* add_four_at_a_time(const char* p, long long positions, RowCursor& c);
const char* add_four_at_a_time_counting_missing(const char* p, long long positions, RowCursor& c);

}  // namespace tabsum
