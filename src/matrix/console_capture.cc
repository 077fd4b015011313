// Test helper: runs the console on a given input and collects its output.
#include "matrix/console_capture.h"

#include "matrix/console.h"

CapturedConsole::CapturedConsole(const std::string& input)
    : input_(std::tmpfile()), output_(std::tmpfile()) {
  std::fwrite(input.data(), 1, input.size(), input_);
  std::rewind(input_);
  console_use(input_, output_);
}

CapturedConsole::~CapturedConsole() {
  console_use(stdin, stdout);
  std::fclose(input_);
  std::fclose(output_);
}

std::string CapturedConsole::output() {
  std::fflush(output_);
  std::rewind(output_);
  std::string text;
  for (int c = std::getc(output_); c != EOF; c = std::getc(output_)) {
    text.push_back(static_cast<char>(c));
  }
  return text;
}
