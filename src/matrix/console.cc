// The console over stdio: one character of lookahead, and the first failure kept.
#include "matrix/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "matrix/wrap.h"

// "%d" in a pattern takes an int; every number here is a std::int32_t.
static_assert(std::is_same<std::int32_t, int>::value, "int must be 32 bits");

namespace {

// lookahead holds a character looked at but not yet taken, or nothing.
constexpr int NOTHING_HELD = -2;
static_assert(NOTHING_HELD != END_OF_INPUT, "markers must differ");

// The name that starts every line on standard error.
const char PROGRAM_NAME[] = "detcheck";

// Which stream failed first, if any.
enum class Failure { NONE, READ, WRITE };

// The streams console_use chose, or none: then standard input and output.
// They start as null pointers, so that nothing here waits on an initialiser
// that runs at start-up, and stdin and stdout are looked up only when used.
std::FILE* chosen_input = nullptr;
std::FILE* chosen_output = nullptr;
int lookahead = NOTHING_HELD;
Failure first_failure = Failure::NONE;
int failure_errno = 0;       // the system's error number at the first failure
bool output_failed = false;  // once set, nothing more is written or read

std::FILE* input_stream() { return chosen_input != nullptr ? chosen_input : stdin; }
std::FILE* output_stream() { return chosen_output != nullptr ? chosen_output : stdout; }

// Records a failure; only the first is reported, as it is the one that matters.
void note_failure(Failure what) {
  if (what == Failure::WRITE) output_failed = true;
  if (first_failure != Failure::NONE) return;
  first_failure = what;
  // A C library need not set errno when a stream fails; say "I/O error" then.
  failure_errno = errno != 0 ? errno : EIO;
}

void check_output() {
  if (std::ferror(output_stream()) != 0) note_failure(Failure::WRITE);
}

void flush_output() {
  if (output_failed) return;
  errno = 0;
  // Every write's result is read from the stream's error indicator, which
  // keeps the first failure however many calls follow it.
  static_cast<void>(std::fflush(output_stream()));
  check_output();
}

// Returns the next input character without taking it, or END_OF_INPUT.
// Once the input has ended it stays ended: the stream is never asked again,
// so a terminal's Ctrl-D is final.
int peek_char() {
  if (lookahead == NOTHING_HELD) {
    // The user must see every prompt before the program waits for an answer.
    // With nothing written since the last flush this costs no system call.
    flush_output();
    // Output that cannot be seen means no answer should be waited for either.
    if (output_failed) return lookahead = END_OF_INPUT;
    errno = 0;
    lookahead = std::getc(input_stream());
    // A read error ends the input just as its end does, and is reported later.
    if (lookahead == END_OF_INPUT && std::ferror(input_stream()) != 0) note_failure(Failure::READ);
  }
  return lookahead;
}

// The white space a "%d" skips: space, tab, line feed, vertical tab, form
// feed and carriage return. Spelt out so that no locale can change it.
bool is_white_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

void console_use(std::FILE* input, std::FILE* output) {
  chosen_input = input;
  chosen_output = output;
  lookahead = NOTHING_HELD;
  first_failure = Failure::NONE;
  failure_errno = 0;
  output_failed = false;
}

int console_finish() {
  flush_output();
  if (first_failure == Failure::NONE) return EXIT_SUCCESS;
  const char* what = first_failure == Failure::READ ? "cannot read standard input"
                                                    : "cannot write standard output";
  // The status tells of the failure even if this line cannot be written.
  static_cast<void>(
      std::fprintf(stderr, "%s: %s: %s\n", PROGRAM_NAME, what, std::strerror(failure_errno)));
  return EXIT_FAILURE;
}

void write_text(const char* text) {
  if (output_failed) return;
  errno = 0;
  static_cast<void>(std::fputs(text, output_stream()));
  check_output();
}

void write_line(const char* text) {
  write_text(text);
  write_text("\n");
}

// A printf-like function, its arguments checked against the pattern by the
// compiler (see the format attribute in console.h).
void write_formatted(const char* pattern, ...) {  // NOLINT(cert-dcl50-cpp)
  if (output_failed) return;
  va_list values;
  va_start(values, pattern);
  errno = 0;
  static_cast<void>(std::vfprintf(output_stream(), pattern, values));
  check_output();
  va_end(values);
}

int take_char() {
  const int c = peek_char();
  if (c != END_OF_INPUT) lookahead = NOTHING_HELD;
  return c;
}

bool read_int(std::int32_t& target) {
  while (is_white_space(peek_char())) take_char();

  // One optional sign. If no digit follows it, it is lost all the same.
  bool negative = false;
  if (peek_char() == '+' || peek_char() == '-') negative = take_char() == '-';

  // No digit: nothing is stored and the character met stays unread.
  if (!is_digit(peek_char())) return false;

  // Every digit is taken, however many there are. Unsigned arithmetic wraps,
  // so value ends as the number modulo 2^32 and no length can overflow it.
  std::uint32_t value = 0;
  while (is_digit(peek_char())) {
    value = value * 10u + static_cast<std::uint32_t>(take_char() - '0');
  }
  target = to_int32(negative ? 0u - value : value);
  return true;
}

bool read_literal(char expected) {
  if (peek_char() != static_cast<unsigned char>(expected)) return false;
  take_char();
  return true;
}

void discard_line() {
  int c = take_char();
  while (c != '\n' && c != END_OF_INPUT) c = take_char();
}
