// Tests of the console's hand-made "%d" and literal reads, and of its failures.
#include "matrix/console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "testing/console_capture.h"

namespace {

// What read_int should leave behind on a given input.
struct IntCase {
  std::string input;
  bool found;
  std::int32_t stored;  // UNTOUCHED when nothing may be stored
  int next;             // the character the next read starts with
};

constexpr std::int32_t UNTOUCHED = 777;

const IntCase INT_CASES[] = {
    {"42\n", true, 42, '\n'},
    // every white space character is skipped, line ends included
    {" \t\n\v\f\r-17x", true, -17, 'x'},
    {"+5", true, 5, END_OF_INPUT},
    {"12abc", true, 12, 'a'},
    {"007 ", true, 7, ' '},
    // values wrap modulo 2^32, however many digits
    {"2147483648", true, INT32_MIN, END_OF_INPUT},
    {"-2147483649", true, INT32_MAX, END_OF_INPUT},
    {"4294967298,", true, 2, ','},
    {"99999999999999999999999\n", true, -159383553, '\n'},
    // no digit: nothing stored, the stopping character stays, a sign is lost
    {"-x", false, UNTOUCHED, 'x'},
    {"- 5", false, UNTOUCHED, ' '},
    {"+-3", false, UNTOUCHED, '-'},
    {"abc", false, UNTOUCHED, 'a'},
    {"", false, UNTOUCHED, END_OF_INPUT},
    {"  \n", false, UNTOUCHED, END_OF_INPUT},
    // bytes that are neither white space nor digits stop the read
    {std::string(1, '\0') + "5", false, UNTOUCHED, 0},
    {"\xff", false, UNTOUCHED, 0xff},
};

TEST(ReadInt, StoresWhatTheInputHolds) {
  for (const IntCase& c : INT_CASES) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    CapturedConsole console(c.input);
    std::int32_t target = UNTOUCHED;
    EXPECT_EQ(read_int(target), c.found);
    EXPECT_EQ(target, c.stored);
    EXPECT_EQ(take_char(), c.next);
  }
}

TEST(ReadInt, ReadsNulBytesAsCharacters) {
  // A NUL in the input must not end it: the read stops on it like on any letter.
  CapturedConsole console(std::string(1, '\0') + "5");
  std::int32_t target = UNTOUCHED;
  EXPECT_FALSE(read_int(target));
  EXPECT_EQ(take_char(), 0);
  EXPECT_TRUE(read_int(target));
  EXPECT_EQ(target, 5);
}

TEST(ReadInt, RefusesEveryByteThatCannotStartANumber) {
  // Every byte but white space, a sign or a digit stops the read and is the
  // next character taken, with the number after it read whole. A marker of
  // the reader's own that equalled some byte would swallow what follows it.
  const std::string may_start_number = " \t\n\v\f\r+-0123456789";
  for (int byte = 0; byte <= UCHAR_MAX; ++byte) {
    if (may_start_number.find(static_cast<char>(byte)) != std::string::npos) continue;
    SCOPED_TRACE(byte);
    CapturedConsole console(std::string(1, static_cast<char>(byte)) + "5");
    std::int32_t target = UNTOUCHED;
    EXPECT_FALSE(read_int(target));
    EXPECT_EQ(target, UNTOUCHED);
    EXPECT_EQ(take_char(), byte);
    EXPECT_TRUE(read_int(target));
    EXPECT_EQ(target, 5);
  }
}

TEST(ReadLiteral, MatchesTheVeryNextByteOnly) {
  CapturedConsole console("xX x");
  EXPECT_TRUE(read_literal('x'));
  EXPECT_FALSE(read_literal('x'));  // an upper-case X is another byte
  EXPECT_EQ(take_char(), 'X');
  EXPECT_FALSE(read_literal('x'));  // no white space is skipped before it
  EXPECT_EQ(take_char(), ' ');
  EXPECT_TRUE(read_literal('x'));
}

TEST(TakeChar, TakesNothingOnceTheInputHasEnded) {
  CapturedConsole console("7");
  std::int32_t target = 0;
  EXPECT_TRUE(read_int(target));
  EXPECT_EQ(take_char(), END_OF_INPUT);
  EXPECT_EQ(take_char(), END_OF_INPUT);
  EXPECT_FALSE(read_int(target));
  EXPECT_EQ(target, 7);
}

TEST(DiscardLine, StopsAfterTheLineEndOrAtTheEnd) {
  CapturedConsole console("abc\ndef");
  discard_line();
  EXPECT_EQ(take_char(), 'd');
  discard_line();
  EXPECT_EQ(take_char(), END_OF_INPUT);
}

#if defined(__GLIBC__)
// Streams of the C library's own (glibc's fopencookie) that fail on demand.

// What a stream's every read or write does: WORKS, or fail with this errno,
// which may be 0, as a C library need not set one.
constexpr int WORKS = -1;

ssize_t read_or_fail(void* cookie, char* /*buffer*/, std::size_t /*size*/) {
  const int error = *static_cast<int*>(cookie);
  if (error == WORKS) return 0;  // the end of input
  errno = error;
  return -1;
}

ssize_t write_or_fail(void* cookie, const char* /*buffer*/, std::size_t size) {
  const int error = *static_cast<int*>(cookie);
  if (error == WORKS) return static_cast<ssize_t>(size);
  errno = error;
  return -1;
}

struct FirstFailure {
  const char* what;
  int read_error;
  int write_error;
  const char* reported;  // "read" or "write"
  int reported_error;
};

const FirstFailure FIRST_FAILURES[] = {
    // the later failure must not replace the one that came first
    {"a read error, then a write error", EISDIR, ENOSPC, "read standard input", EISDIR},
    // no error number: the line must still give a reason
    {"a read error without errno", 0, WORKS, "read standard input", EIO},
    {"a write error without errno", WORKS, 0, "write standard output", EIO},
};

// Reads once, writes once, then finishes: only the first failure is reported.
TEST(ConsoleFinish, ReportsTheFirstFailureWithItsReason) {
  for (const FirstFailure& f : FIRST_FAILURES) {
    SCOPED_TRACE(f.what);
    int read_error = f.read_error;
    int write_error = f.write_error;
    std::FILE* input = fopencookie(&read_error, "r", {read_or_fail, nullptr, nullptr, nullptr});
    std::FILE* output = fopencookie(&write_error, "w", {nullptr, write_or_fail, nullptr, nullptr});
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    console_use(input, output);
    EXPECT_EQ(take_char(), END_OF_INPUT);
    write_text("lost");
    testing::internal::CaptureStderr();
    EXPECT_EQ(console_finish(), EXIT_FAILURE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("detcheck: cannot ") +
                                                          f.reported + ": " +
                                                          std::strerror(f.reported_error) + "\n");
    console_use(stdin, stdout);
    // Streams whose every write fails may fail to close too; that is all.
    static_cast<void>(std::fclose(input));
    static_cast<void>(std::fclose(output));
  }
}
#endif

}  // namespace
