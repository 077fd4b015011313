// The console: line-writes, formatted writes and hand-made formatted reads.
#include "matrix/console.h"

#include <cstdarg>
#include <type_traits>

#include "arith/wrap.h"

// "%d" in a pattern takes an int; every number here is a std::int32_t.
static_assert(std::is_same<std::int32_t, int>::value, "int must be 32 bits");

namespace {

// lookahead holds a character looked at but not yet taken, or nothing.
constexpr int NOTHING_HELD = -2;
static_assert(NOTHING_HELD != END_OF_INPUT, "markers must differ");

std::FILE* input_stream = stdin;
std::FILE* output_stream = stdout;
int lookahead = NOTHING_HELD;

// Returns the next input character without taking it, or END_OF_INPUT.
// Once the input has ended it stays ended: the stream is never asked again,
// so a terminal's Ctrl-D is final.
int peek_char() {
  if (lookahead == NOTHING_HELD) {
    // The user must see every prompt before the program waits for an answer.
    // With nothing written since the last flush this costs no system call.
    std::fflush(output_stream);
    lookahead = std::getc(input_stream);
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
  input_stream = input;
  output_stream = output;
  lookahead = NOTHING_HELD;
}

void write_text(const char* text) { std::fputs(text, output_stream); }

void write_line(const char* text) {
  std::fputs(text, output_stream);
  std::fputc('\n', output_stream);
}

void write_formatted(const char* pattern, ...) {
  va_list values;
  va_start(values, pattern);
  std::vfprintf(output_stream, pattern, values);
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
