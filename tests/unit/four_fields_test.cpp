// The vector steps that convert four fields at once against their plain
// twin: the same lanes taken, the same doubles, bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "four_fields.h"

namespace {

// Four fields in one text, each followed by a tab, with room behind the
// last for the words the steps read.
void expect_twins_agree(const std::string (&field)[4]) {
  std::string text;
  std::size_t at[4];
  for (unsigned i = 0; i < 4; ++i) {
    at[i] = text.size();
    text += field[i] + '\t';
  }
  text += std::string(16, '7');
  tabsum::FourFields four{};
  for (unsigned i = 0; i < 4; ++i) {
    four.start[i] = text.data() + at[i];
    four.length[i] = field[i].size();
  }
  const tabsum::FourValues plain = tabsum::convert_four_fields_plain(four);
  const tabsum::FourValues fast = tabsum::convert_four_fields(four);
  SCOPED_TRACE("fields \"" + field[0] + "\" \"" + field[1] + "\" \"" + field[2] + "\" \"" + field[3] + "\"");
  ASSERT_EQ(fast.taken, plain.taken);
  for (unsigned i = 0; i < 4; ++i) {
    if ((plain.taken >> i & 1u) == 0) continue;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(fast.value[i]), std::bit_cast<std::uint64_t>(plain.value[i])) << i;
  }
}

TEST(FourFields, VectorStepsAgreeWithPlainTwin) {
  if (!tabsum::four_fields_available()) GTEST_SKIP() << "this processor has no AVX2: only the plain twin runs";
  // Every length from 1 to 9, signs, points in every place, the missing
  // values, and forms the steps must leave to the others.
  const char* const chosen[] = {"0",        "7",        "-0",      "+5",       "-",         "+",        ".",
                                "-.",       ".5",       "5.",      "-.5",      "12.5",      "0.0",      "-999",
                                "-998",     "-998.0",   "-997.9",  "99999999", "-9999999",  "1234567.",
                                ".1234567", "123456789", "1.2e-05", "1e5",     "12.3.4",    "1-2",      "--1",
                                "nan",      "inf",      "0x1A",    "1,5",      "12345678",  "+.1",      "-0.000"};
  const std::size_t count = sizeof chosen / sizeof chosen[0];
  for (std::size_t a = 0; a < count; ++a) {
    for (std::size_t b = 0; b < count; b += 3) {
      const std::string fields[4] = {chosen[a], chosen[b], chosen[(a + b) % count], chosen[(a * 7 + 1) % count]};
      expect_twins_agree(fields);
      if (HasFailure()) return;
    }
  }
  // Printed values of the table shapes, and random text of number
  // characters.
  std::mt19937 rng(404);
  const char* const formats[] = {"%.1f", "%.3f", "%.6g", "%.0f", "%8.2f", "%.2f", "%.7f"};
  const char alphabet[] = "0123456789.-+e ";
  for (int n = 0; n < 100000; ++n) {
    std::string fields[4];
    for (std::string& f : fields) {
      if (rng() % 4 != 0) {
        char text[64];
        const double v = (static_cast<double>(rng() % 2000001) - 1000000.0) / std::pow(10.0, rng() % 7);
        std::snprintf(text, sizeof text, formats[rng() % (sizeof formats / sizeof formats[0])], v);
        f = text;
        // Right-aligned fields are handed over without their blanks.
        f.erase(0, f.find_first_not_of(' '));
      } else {
        const unsigned length = 1 + static_cast<unsigned>(rng() % 9);
        for (unsigned i = 0; i < length; ++i) f += alphabet[rng() % (sizeof alphabet - 2)];
      }
    }
    expect_twins_agree(fields);
    if (HasFailure()) return;
  }
}

}  // namespace
