// The console: line-writes, formatted writes and hand-made formatted reads.
#ifndef DETCHECK_MATRIX_CONSOLE_H
#define DETCHECK_MATRIX_CONSOLE_H

#include <cstdint>
#include <cstdio>

// What take_char returns once the input has ended.
constexpr int END_OF_INPUT = EOF;

// Points the console at other streams (tests and fuzzing) and forgets any
// character held back, end of input or failure met on the old ones.
void console_use(std::FILE* input, std::FILE* output);

// A failing stream never stops the routines that read and write; the console
// stops instead. A read error counts as the end of input. After a write error
// nothing more is written and nothing more is read: every read meets the end
// of input, so the dialogue runs out at once. The failure is kept for
// console_finish to report.

// Flushes the output. Returns EXIT_SUCCESS when every byte was written and no
// read failed; otherwise writes one line naming the first failure on standard
// error and returns EXIT_FAILURE.
int console_finish();

void write_text(const char* text);

// Writes text followed by exactly one line end.
void write_line(const char* text);

// Writes a printf pattern with its placeholders filled; adds nothing.
[[gnu::format(printf, 1, 2)]] void write_formatted(const char* pattern, ...);

// One "%d": skips white space, takes an optional sign and every digit after
// it, and stores the number modulo 2^32 in target. Returns false and leaves
// target alone when no digit follows; the character met stays unread and a
// sign taken before it is lost.
bool read_int(std::int32_t& target);

// One literal character of a pattern: takes it and returns true when it is
// the very next input character, byte for byte; otherwise leaves it unread.
bool read_literal(char expected);

// Takes the next character and returns it; at the end of input takes nothing
// and returns END_OF_INPUT.
int take_char();

// Takes characters up to and including the next line end, or to the end of input.
void discard_line();

#endif  // DETCHECK_MATRIX_CONSOLE_H
