// Tests of the command line: which words run the dialogue, and which are refused.
#include "dialogue/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

struct Words {
  std::initializer_list<const char*> words;  // after the program's name
  Request request;
  bool show_terms;
  const char* refused;  // nullptr where nothing is
  bool refused_option;
};

const Words WORDS[] = {
    {{}, Request::RUN, false, nullptr, false},
    {{"-t"}, Request::RUN, true, nullptr, false},
    {{"--terms"}, Request::RUN, true, nullptr, false},
    // a long option shortened, as getopt_long takes it
    {{"--te"}, Request::RUN, true, nullptr, false},
    {{"--h"}, Request::HELP, false, nullptr, false},
    {{"--vers"}, Request::VERSION, false, nullptr, false},
    // longer than the option is not a prefix of it
    {{"--termsx"}, Request::REFUSE, false, "--termsx", true},
    // no option takes a value
    {{"--terms=1"}, Request::REFUSE, false, "--terms=1", true},
    // short options do not run together, and only -t is one
    {{"-tt"}, Request::REFUSE, false, "-tt", true},
    {{"-h"}, Request::REFUSE, false, "-h", true},
    // the first word that decides wins, in order
    {{"--help", "--bogus"}, Request::HELP, false, nullptr, false},
    {{"--bogus", "--help"}, Request::REFUSE, false, "--bogus", true},
    {{"-t", "--version"}, Request::VERSION, true, nullptr, false},
    // a file name is not read: the dialogue reads standard input
    {{"matrices.txt"}, Request::REFUSE, false, "matrices.txt", false},
    {{"-t", "-"}, Request::REFUSE, true, "-", false},
    {{""}, Request::REFUSE, false, "", false},
    // after "--" every word is an argument, even one that looks like an option
    {{"--"}, Request::RUN, false, nullptr, false},
    {{"--", "-t"}, Request::REFUSE, false, "-t", false},
    // a lone "--" is no prefix of a long option
    {{"-t", "--", "--"}, Request::REFUSE, true, "--", false},
};

TEST(CommandLine, TakesTheOptionsAndRefusesTheRest) {
  for (const Words& w : WORDS) {
    std::vector<const char*> argv = {"detcheck"};
    argv.insert(argv.end(), w.words.begin(), w.words.end());
    std::string trace;
    for (const char* word : w.words) trace += std::string(" '") + word + "'";
    SCOPED_TRACE(trace);
    const CommandLine line = parse_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.request, w.request);
    EXPECT_EQ(line.show_terms, w.show_terms);
    if (w.refused == nullptr) {
      EXPECT_EQ(line.refused, nullptr);
    } else {
      ASSERT_NE(line.refused, nullptr);
      EXPECT_STREQ(line.refused, w.refused);
      EXPECT_EQ(line.refused_option, w.refused_option);
    }
  }
}

}  // namespace
