// Whole sessions: the built program on a recorded input, its output byte for byte.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "arith/matrix_product.h"
#include "matrix/matrix_buffer.h"
#include "matrix/wrap.h"
#include "testing/berkowitz.h"
#include "testing/program_runner.h"

namespace {

// Each session is sessions/NAME.in, fed to the program, and sessions/NAME.out,
// the exact standard output it must give; every session must end with status 0.
const char* const SESSIONS[] = {
    "full_pass",              // one 2x2 pass from prompt to the two empty lines
    "refused_sizes",          // the square check before the size check, 13x13, 0x3
    "order_one",              // 1x1: the determinant refuses order 1, the pass goes on
    "negative_order",         // -3x-3: no element asked for, three refusals
    "order_minus_100",        // rows -101, columns 0: the product is refused too
    "wrapping_diagonal",      // 65536 x 65536 wraps to 0 on both sides
    "order_six",              // a middle order, with wide fields and wrapping determinants
    "order_twelve",           // the largest order: 12x12 must be accepted and worked out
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
  for (const char* name : SESSIONS) {
    SCOPED_TRACE(name);
    const ProgramRun run = run_program(session_input(name));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, session_output(name));
    EXPECT_EQ(run.errors, "");
  }
}

// A thread's stack may be as small as 128 KB, and so may the main one: the
// largest pass must fit in that. qemu-user, which runs the program in cross
// builds, gives it a stack of its own size, set by QEMU_STACK_SIZE, however
// small the limit; the limit binds a native program.
TEST(Transcript, LargestPassFitsInASmallStack) {
  const ProgramRun run = run_command(
      R"((ulimit -s 128; export QEMU_STACK_SIZE=131072; detcheck < "$INPUT" > "$OUTPUT"))",
      session_input("order_twelve"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, session_output("order_twelve"));
  EXPECT_EQ(run.errors, "");
}

// The sessions with a large order hold one whole pass, "NxN" and then both
// matrices, number by number. The determinants recorded for them must be
// the yardstick's, which shares no code with the program's own.
TEST(Transcript, LargeOrdersShowTheYardsticksDeterminants) {
  for (const char* name : {"order_six", "order_twelve"}) {
    SCOPED_TRACE(name);
    std::istringstream input(session_input(name));
    std::int32_t order = 0;
    char x = 0;
    ASSERT_TRUE(input >> order >> x >> order);
    MatrixBuffer first;
    MatrixBuffer second;
    MatrixBuffer product;
    for (MatrixBuffer* matrix : {&first, &second}) {
      (*matrix)[0] = square_shape(order);
      for (std::int32_t cell = 1; cell <= order * order; ++cell) {
        ASSERT_TRUE(input >> (*matrix)[cell]);
      }
    }
    multiply_matrices(first, second, product);
    const std::int32_t a = berkowitz_determinant(first);
    const std::int32_t b = berkowitz_determinant(second);
    const std::int32_t ab = berkowitz_determinant(product);
    EXPECT_EQ(ab, wrap_mul(a, b));
    const std::string output = session_output(name);
    for (const std::string& line : {
             "Determinant value = " + std::to_string(a) + "\n",
             "Determinant value = " + std::to_string(b) + "\n",
             "Determinant value of product matrix = " + std::to_string(ab) + "\n",
             std::to_string(a) + " x " + std::to_string(b) + " = " + std::to_string(ab) + "\n",
         }) {
      EXPECT_NE(output.find(line), std::string::npos) << line;
    }
  }
}

}  // namespace
