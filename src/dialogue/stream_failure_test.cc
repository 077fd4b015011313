// Streams that fail: the program says so on standard error and ends with status 1.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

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

// The recorded 2x2 pass, then 0x0.
const std::string FULL_PASS = session_input("full_pass");

// A 4x4 pass whose input ends after its first number: the prompts up to
// there are flushed before the input is read, some 150 bytes; the rest of
// the pass, 1132 bytes in all, is written only when the program ends.
const std::string ENDS_AFTER_ONE_NUMBER = "4x4\n1\n";

const FailingStream FAILING_STREAMS[] = {
    // a read error must not pass for the end of input
    {"input is a directory", R"(detcheck < / > "$OUTPUT")", FULL_PASS, cannot_read(EISDIR), "\n"},
    {"input is closed", R"(detcheck <&- > "$OUTPUT")", FULL_PASS, cannot_read(EBADF), "\n"},
    // every byte lost must not pass for success
    {"output to a full device", R"(detcheck < "$INPUT" > /dev/full)", FULL_PASS,
     cannot_write(ENOSPC), nullptr},
    {"output is closed", R"(detcheck < "$INPUT" >&-)", FULL_PASS, cannot_write(EBADF), nullptr},
    // the bytes left for the flush at the end must be checked too: a file
    // limit of one block (512 or 1024 bytes) lies past the flushed prompts
    {"output file limit met only at the end",
     R"((trap '' XFSZ; ulimit -f 1; detcheck < "$INPUT" > "$OUTPUT"))", ENDS_AFTER_ONE_NUMBER,
     cannot_write(EFBIG), nullptr},
    // with input that never ends, a failed write is the only way out
    {"endless input, output to a full device", "yes 2x2 | detcheck > /dev/full", "",
     cannot_write(ENOSPC), nullptr},
    {"endless input, reader gone, SIGPIPE ignored",
     "yes 2x2 | (trap '' PIPE; detcheck) | head -c 1000 > /dev/null", "", cannot_write(EPIPE),
     nullptr},
};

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
    for (const FailingStream& f : FAILING_STREAMS) {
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

}  // namespace
