// Extreme input: each behaves exactly like a short input of the same meaning.
#include <gtest/gtest.h>

#include <string>

#include "testing/program_runner.h"

namespace {

// Must be at least 32 for the rows of nines: 10^k has exactly k factors of two, so k nines, 10^k -
// 1, equal -1 modulo 2^32 only from k = 32 up.
const std::size_t MILLION = 1000000;
const std::size_t HUNDRED_THOUSAND = 100000;

// The 2x2 pass of the recorded full_pass session, after its size line.
const std::string PASS_NUMBERS = "1 2\n3 4\n5 6\n7 8\n0x0\n";
// Joined from a separate size line so that a row can put bytes between the two: zeros placed there
// run into the first element, making 1 into 0...01. Namespace-scope strings here are built in
// order of definition, so this must stay below PASS_NUMBERS and above EXTREMES.
const std::string FULL_PASS = "2x2\n" + PASS_NUMBERS;

// The inputs are std::string because one may hold a NUL byte, where a C string would end.
struct Extreme {
  const char* what;
  std::string input;
  std::string same_as;  // a short input that must give the very same output
};

// 10^1000000 is a multiple of 2^32, so a million nines is -1 modulo 2^32.
const Extreme EXTREMES[] = {
    {"a million leading zeros in a size", std::string(MILLION, '0') + FULL_PASS, FULL_PASS},
    {"a million leading zeros in an element", "2x2\n" + std::string(MILLION, '0') + PASS_NUMBERS,
     FULL_PASS},
    {"a million nines in a size, -1 modulo 2^32",
     std::string(MILLION, '9') + "x" + std::string(MILLION, '9') + "\n0x0\n", "-1x-1\n0x0\n"},
    {"a million nines in an element",
     "2x2\n" + std::string(MILLION, '9') + " 2\n3 4\n5 6\n7 8\n0x0\n",
     "2x2\n-1 2\n3 4\n5 6\n7 8\n0x0\n"},
    {"a million nines after a minus sign",
     "2x2\n-" + std::string(MILLION, '9') + " 2\n3 4\n5 6\n7 8\n0x0\n",
     "2x2\n1 2\n3 4\n5 6\n7 8\n0x0\n"},
    {"a hundred thousand line ends before a size", std::string(HUNDRED_THOUSAND, '\n') + FULL_PASS,
     FULL_PASS},
    {"a hundred thousand line ends inside a matrix",
     "2x2\n1" + std::string(HUNDRED_THOUSAND, '\n') + "2\n3 4\n5 6\n7 8\n0x0\n", FULL_PASS},
    {"a hundred thousand empty sizes at the end", std::string(HUNDRED_THOUSAND, '\n'), ""},
    {"NUL and 0xFF bytes for a size", std::string(1, '\0') + '\xff' + "\n" + FULL_PASS,
     "?\n" + FULL_PASS},
    {"NUL and 0xFF bytes after numbers",
     std::string("2x2\n1") + '\0' + "2\n3" + '\xff' + "4\n5 6\n7 8\n0x0\n", FULL_PASS},
    {"signs with no digits for sizes", "+\n-x-\n+-3x3\n--\n0x0\n", "?\n?\n?\n?\n0x0\n"},
    {"signs with no digits for elements", "2x2\n- + -1 2\n3 4\n5 6\n0x0\n",
     "2x2\n? ? -1 2\n3 4\n5 6\n0x0\n"},
    {"sizes whose shape code would not fit", "-21262215x-21262215\n0x0\n",
     "-2147483648x-2147483648\n0x0\n"},
    {"a size that is 2x2 modulo 2^32", "4294967298x4294967298\n" + PASS_NUMBERS, FULL_PASS},
};

TEST(Extremes, BehaveLikeTheirShortEquivalents) {
  for (const Extreme& e : EXTREMES) {
    SCOPED_TRACE(e.what);
    const ProgramRun run = run_program(e.input);
    // Both runs use the same scratch files, named after the test; the first run's results are
    // already copied into run.
    const ProgramRun short_run = run_program(e.same_as);
    // A run stopped at the time limit comes back as -1, so a hang fails here.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, short_run.output);
  }
}

}  // namespace
