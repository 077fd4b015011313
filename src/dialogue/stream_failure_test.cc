// Streams that fail: the program says so on standard error and ends with status 1.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "testing/program_runner.h"

namespace {

struct FailingStream {
  const char* what;
  const char* command_line;  // detcheck runs the program, on "$INPUT" if named
  std::string input;         // the bytes in "$INPUT"
  std::string message;       // the one line expected on standard error
  const char* output;        // the expected standard output, if it can be read
};

std::string cannot_read(int error) {
  return std::string("detcheck: cannot read standard input: ") + std::strerror(error) + "\n";
}

std::string cannot_write(int error) {
  return std::string("detcheck: cannot write standard output: ") + std::strerror(error) + "\n";
}

// A 4x4 pass whose input ends after its first number: the prompts up to
// there are flushed before the input is read, some 150 bytes; the rest of
// the pass, 1132 bytes in all, is written only when the program ends.
const std::string ENDS_AFTER_ONE_NUMBER = "4x4\n1\n";

// A 4x4 pass whose byte 512 is in the last number of the first matrix shown
// and byte 1024 in the first row of the product shown.
const std::string FOUR_DIGIT_PASS =
    "4x4\n1000 1001 1002 1003\n1004 1005 1006 1007\n1008 1009 1010 1011\n1012 1013 1014 1015\n"
    "1 2 3 4\n5 6 7 8\n9 10 11 12\n13 14 15 16\n0x0\n";

// The rows, made when the test runs, so that a recorded input that cannot
// be read fails it. sh's `ulimit -f 1` is one block: 512 bytes in dash and
// POSIX shells, 1024 in bash.
std::vector<FailingStream> failing_streams() {
  const std::string full_pass = session_input("full_pass");  // a 2x2 pass, then 0x0
  return {
      // a read error must not pass for the end of input
      {"input is a directory", R"(detcheck < / > "$OUTPUT")", full_pass, cannot_read(EISDIR), "\n"},
      {"input is closed", R"(detcheck <&- > "$OUTPUT")", full_pass, cannot_read(EBADF), "\n"},
      // every byte lost must not pass for success
      {"output to a full device", R"(detcheck < "$INPUT" > /dev/full)", full_pass,
       cannot_write(ENOSPC), nullptr},
      {"output is closed", R"(detcheck < "$INPUT" >&-)", full_pass, cannot_write(EBADF), nullptr},
      // the bytes left for the flush at the end must be checked too: the
      // file limit lies past the flushed prompts
      {"output file limit met only at the end",
       R"((trap '' XFSZ; ulimit -f 1; detcheck < "$INPUT" > "$OUTPUT"))", ENDS_AFTER_ONE_NUMBER,
       cannot_write(EFBIG), nullptr},
      // unbuffered, the first write to fail is a formatted one, a number of
      // a matrix shown: its failure must be noticed there, with its reason
      {"output file limit met inside a number",
       R"((trap '' XFSZ; ulimit -f 1; detcheck < "$INPUT" > "$OUTPUT"))", FOUR_DIGIT_PASS,
       cannot_write(EFBIG), nullptr},
      // with input that never ends, a failed write is the only way out
      {"endless input, output to a full device", "yes 2x2 | detcheck > /dev/full", "",
       cannot_write(ENOSPC), nullptr},
      {"endless input, reader gone, SIGPIPE ignored",
       "yes 2x2 | (trap '' PIPE; detcheck) | head -c 1000 > /dev/null", "", cannot_write(EPIPE),
       nullptr},
  };
}

// Writes a command line's detcheck as `detcheck stdbuf -o0`, so that each of
// the program's writes is a system call of its own and fails on its own.
// Built only where the program runs with no emulator before it.
std::string unbuffered(std::string command_line) {
  const std::size_t at = command_line.find("detcheck") + std::strlen("detcheck");
  return command_line.insert(at, " stdbuf -o0");
}

TEST(StreamFailure, IsReportedWithStatusOne) {
  for (const bool without_buffer : {false, true}) {
#if !defined(DETCHECK_HAVE_STDBUF)
    if (without_buffer) continue;
#endif
    for (const FailingStream& f : failing_streams()) {
      const std::string command_line =
          without_buffer ? unbuffered(f.command_line) : std::string(f.command_line);
      SCOPED_TRACE(std::string(f.what) + ": " + command_line);
      const ProgramRun run = run_command(command_line, f.input);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.errors, f.message);
      if (f.output != nullptr) {
        EXPECT_EQ(run.output, PROMPT + f.output);
      }
    }
  }
}

// The file-limit rows hold only while their limits, 512 or 1024 bytes, fall
// where the rows say: past the prompts flushed before the input ends, and
// inside numbers shown, whose every byte but the line end is written by
// one formatted write.
TEST(StreamFailure, FileLimitsFallWhereTheRowsSay) {
  const std::size_t LIMITS[] = {512, 1024};
  const std::string ends = run_program(ENDS_AFTER_ONE_NUMBER).output;
  // Flushed: everything up to the read of the second number, which meets the end.
  const std::size_t flushed = ends.find("next number\n") + std::strlen("next number\n");
  EXPECT_LT(flushed, LIMITS[0]);
  EXPECT_GT(ends.size(), LIMITS[1]);

  const std::string shown = run_program(FOUR_DIGIT_PASS).output;
  for (const std::size_t limit : LIMITS) {
    SCOPED_TRACE(limit);
    ASSERT_GT(shown.size(), limit);
    const std::size_t line_start = shown.rfind('\n', limit - 1) + 1;
    const std::size_t line_end = shown.find('\n', limit);
    const std::string line = shown.substr(line_start, line_end - line_start);
    EXPECT_NE(shown[limit], '\n');
    EXPECT_EQ(line.find_first_not_of(" 0123456789"), std::string::npos) << line;
  }
}

}  // namespace
