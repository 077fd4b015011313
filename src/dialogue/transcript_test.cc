// Whole sessions: the built program on a recorded input, its output byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// Returns the whole content of a file, or "" when it cannot be read.
std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Each session is sessions/NAME.in, fed to the program, and sessions/NAME.out,
// the exact standard output it must give; every session must end with status 0.
const char* const SESSIONS[] = {
    "full_pass",              // one 2x2 pass from prompt to the two empty lines
    "refused_sizes",          // the square check before the size check, 13x13, 0x3
    "order_one",              // 1x1: the determinant refuses order 1, the pass goes on
    "negative_order",         // -3x-3: no element asked for, three refusals
    "order_minus_100",        // rows -101, columns 0: the product is refused too
    "wrapping_diagonal",      // 65536 x 65536 wraps to 0 on both sides
    "shared_lines",           // numbers sharing a line, split by commas
    "failed_element_reads",   // letters where numbers belong repeat the last number
    "malformed_sizes",        // 3X3, 3 x 3, letters, a lone 3: message, line dropped
    "size_split_over_lines",  // "2x" then "2": white space before a number is skipped
    "size_range",             // shape codes that no longer fit in 32 bits
    "long_numbers",           // numbers of any length, modulo 2^32
    "end_at_prompt",          // no input at all: one line end, status 0
    "end_inside_size",        // input ends after "3x"
    "end_inside_matrix",      // the pass runs to its end on the numbers it has
};

TEST(Transcript, MatchesTheRecordedSession) {
  const std::string sessions = DETCHECK_SESSIONS;
  const std::string scratch = testing::TempDir();
  for (const char* name : SESSIONS) {
    SCOPED_TRACE(name);
    const std::string input = sessions + "/" + name + ".in";
    const std::string output = scratch + "/" + name + ".actual";
    const std::string errors = scratch + "/" + name + ".errors";
    const std::string command = std::string("'") + DETCHECK_PROGRAM + "' < '" + input +
                                "' > '" + output + "' 2> '" + errors + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(file_text(output), file_text(sessions + "/" + name + ".out"));
    EXPECT_EQ(file_text(errors), "");
  }
}

}  // namespace
