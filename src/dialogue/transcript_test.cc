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

// Each session is tests/sessions/NAME.in, fed to the program, and NAME.out,
// the exact standard output it must give; a session ends with status 0 and
// nothing on standard error, unless NAME.status and NAME.err say otherwise,
// and NAME.args may give the program words to run with. The build lists
// every session in the folder, so a session added there is checked here,
// and in every other build, unasked.
const char* const SESSIONS[] = {DETCHECK_SESSION_NAMES};

class RecordedSession : public testing::TestWithParam<const char*> {};

TEST_P(RecordedSession, MatchesItsTranscript) {
  const char* const name = GetParam();
  const ProgramRun run = run_program(session_input(name), session_arguments(name));
  EXPECT_EQ(run.status, session_status(name));
  EXPECT_EQ(run.output, session_output(name));
  EXPECT_EQ(run.errors, session_errors(name));
}

INSTANTIATE_TEST_SUITE_P(Sessions, RecordedSession, testing::ValuesIn(SESSIONS),
                         [](const testing::TestParamInfo<const char*>& session) {
                           return std::string(session.param);
                         });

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
