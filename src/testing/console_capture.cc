// The console pointed at temporary files: the input written first, the output read after.
#include "testing/console_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "matrix/console.h"

#ifdef _WIN32
#include <process.h>
#endif

namespace {

// Ends the test run with a message: the console cannot be captured.
[[noreturn]] void cannot_capture(const char* what) {
  static_cast<void>(std::fprintf(stderr, "cannot %s a temporary file for the console\n", what));
  std::abort();
}

// Returns a new temporary file open for update and removed when closed.
std::FILE* scratch_file() {
#ifdef _WIN32
  // Windows' own tmpfile() writes to the root of the drive, which a user may
  // not be allowed to, and Wine's can hand two processes the same file. Here
  // the file is named by the process and a count, in the user's temporary
  // directory, and "D" has it deleted when it is closed.
  static int count = 0;
  const std::string name = testing::TempDir() + "detcheck_console_" + std::to_string(_getpid()) +
                           "_" + std::to_string(count++);
  std::FILE* file = std::fopen(name.c_str(), "w+bD");
#else
  std::FILE* file = std::tmpfile();
#endif
  if (file == nullptr) cannot_capture("make");
  return file;
}

}  // namespace

CapturedConsole::CapturedConsole(const std::string& input)
    : input_(scratch_file()), output_(scratch_file()) {
  if (std::fwrite(input.data(), 1, input.size(), input_) != input.size() ||
      std::fflush(input_) != 0) {
    cannot_capture("write the input to");
  }
  std::rewind(input_);
  console_use(input_, output_);
}

CapturedConsole::~CapturedConsole() {
  console_use(stdin, stdout);
  // Scratch files, removed when closed: nothing is lost if closing fails.
  static_cast<void>(std::fclose(input_));
  static_cast<void>(std::fclose(output_));
}

std::string CapturedConsole::output() {
  if (std::fflush(output_) != 0) cannot_capture("read back");
  std::rewind(output_);
  std::string text;
  for (int c = std::getc(output_); c != EOF; c = std::getc(output_)) {
    text.push_back(static_cast<char>(c));
  }
  return text;
}
