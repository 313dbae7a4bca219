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
template <tabsum::FourValues (*FAST)(const tabsum::FourFields&), tabsum::FourValues (*PLAIN)(const tabsum::FourFields&)>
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
  const tabsum::FourValues plain = PLAIN(four);
  const tabsum::FourValues fast = FAST(four);
  SCOPED_TRACE("fields \"" + field[0] + "\" \"" + field[1] + "\" \"" + field[2] + "\" \"" + field[3] + "\"");
  ASSERT_EQ(fast.taken, plain.taken);
  for (unsigned i = 0; i < 4; ++i) {
    if ((plain.taken >> i & 1u) == 0) continue;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(fast.value[i]), std::bit_cast<std::uint64_t>(plain.value[i])) << i;
  }
}

// The steps of one word and those of two, each against its twin.
void expect_both_agree(const std::string (&field)[4]) {
  expect_twins_agree<tabsum::convert_four_fields, tabsum::convert_four_fields_plain>(field);
  expect_twins_agree<tabsum::convert_four_long_fields, tabsum::convert_four_long_fields_plain>(field);
}

TEST(FourFields, VectorStepsAgreeWithPlainTwin) {
  if (!tabsum::four_fields_available()) GTEST_SKIP() << "this processor has no AVX2: only the plain twin runs";
  // Every length from 1 to 9, signs, points in every place, the missing
  // values, and forms the steps must leave to the others.
  const char* const chosen[] = {"0",        "7",        "-0",      "+5",       "-",         "+",        ".",
                                "-.",       ".5",       "5.",      "-.5",      "12.5",      "0.0",      "-999",
                                "-998",     "-998.0",   "-997.9",  "99999999", "-9999999",  "1234567.",
                                ".1234567", "123456789", "1.2e-05", "1e5",     "12.3.4",    "1-2",      "--1",
                                "nan",      "inf",      "0x1A",    "1,5",      "12345678",  "+.1",      "-0.000",
                                "0.000761268", "1.46926e-06", "-5.2828e-05", "25458.3", "1234567890123456",
                                "12345678901234567", "9007199254740993", "900719925474099.3", "1e-05", "-e-05",
                                "1.5E+22", "1.5e+23", "123456789012.3e-11", "1.2345678901234e-10", ".e-05",
                                "1234567890123456e+05", "1e+5", "5e-5x", "0.00000000000000001"};
  const std::size_t count = sizeof chosen / sizeof chosen[0];
  for (std::size_t a = 0; a < count; ++a) {
    for (std::size_t b = 0; b < count; b += 3) {
      const std::string fields[4] = {chosen[a], chosen[b], chosen[(a + b) % count], chosen[(a * 7 + 1) % count]};
      expect_both_agree(fields);
      if (HasFailure()) return;
    }
  }
  // Printed values of the table shapes, and random text of number
  // characters.
  std::mt19937 rng(404);
  const char* const formats[] = {"%.1f", "%.3f", "%.6g", "%.0f", "%8.2f", "%.2f", "%.7f", "%.10g", "%.15g", "%e", "%.17g"};
  const char alphabet[] = "0123456789.-+eE ";
  for (int n = 0; n < 100000; ++n) {
    std::string fields[4];
    for (std::string& f : fields) {
      if (rng() % 4 != 0) {
        char text[64];
        const double v = (static_cast<double>(rng() % 2000001) - 1000000.0) / std::pow(10.0, static_cast<double>(rng() % 30) - 8.0);
        std::snprintf(text, sizeof text, formats[rng() % (sizeof formats / sizeof formats[0])], v);
        f = text;
        // Right-aligned fields are handed over without their blanks.
        f.erase(0, f.find_first_not_of(' '));
      } else {
        const unsigned length = 1 + static_cast<unsigned>(rng() % 18);
        for (unsigned i = 0; i < length; ++i) f += alphabet[rng() % (sizeof alphabet - 2)];
      }
    }
    expect_both_agree(fields);
    if (HasFailure()) return;
  }
}

}  // namespace
