// Test helper: runs the console on a given input and collects its output.
#ifndef DETCHECK_TESTING_CONSOLE_CAPTURE_H
#define DETCHECK_TESTING_CONSOLE_CAPTURE_H

#include <cstdio>
#include <string>

// While it lives, the console reads the given text and writes to a
// temporary file; afterwards it is back on standard input and output.
class CapturedConsole {
 public:
  explicit CapturedConsole(const std::string& input);
  ~CapturedConsole();
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  // Everything written to the console so far.
  std::string output();

 private:
  std::FILE* input_;
  std::FILE* output_;
};

#endif  // DETCHECK_TESTING_CONSOLE_CAPTURE_H
