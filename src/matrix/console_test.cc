// Tests of the console's hand-made "%d" and literal reads.
#include "matrix/console.h"

#include <gtest/gtest.h>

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

}  // namespace
