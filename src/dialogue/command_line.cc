// How the options are taken: GNU's long options and their prefixes, --help and --version.
#include "dialogue/command_line.h"

#include <cstdio>
#include <cstring>

#include "dialogue/dialogue.h"
#include "matrix/console.h"

#ifndef DETCHECK_VERSION
#error "DETCHECK_VERSION must name the version, as the build does"
#endif

namespace {

// The status for a command line that cannot be taken, as GNU programs have it.
constexpr int USAGE_STATUS = 2;

constexpr char HELP_TEXT[] =
    "Usage: detcheck [OPTION]...\n"
    "Check by hand that det(AB) = det(A) x det(B). detcheck asks for a size such as\n"
    "3x3 (up to 12x12; 0x0 ends it), reads two integer matrices of that size from\n"
    "standard input, and shows each with its determinant, then their product with\n"
    "its determinant and the product of the first two determinants. All arithmetic\n"
    "is signed 32-bit and wraps modulo 2^32.\n"
    "\n"
    "  -t, --terms    list each determinant's terms in plain-changes order (above\n"
    "                 5x5, count them), and say whether the identity held\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and licence and exit\n"
    "\n"
    "Exit status: 0 when all went well, 1 when standard input could not be read or\n"
    "standard output could not be written, 2 for a command line it cannot take.\n"
    "\n"
    "Report problems to <maintainers@detcheck.org>.\n"
    "detcheck home page: <https://detcheck.org/>\n";

constexpr char VERSION_TEXT[] =
    "detcheck " DETCHECK_VERSION
    "\n"
    "Copyright (c) 2026 the detcheck developers\n"
    "License MIT: <https://opensource.org/license/mit>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// True when `name` is a prefix of the long option `option`; never empty, as
// a lone "--" ends the options.
bool shortens(const char* name, const char* option) {
  const std::size_t length = std::strlen(name);
  return length <= std::strlen(option) && std::strncmp(name, option, length) == 0;
}

// Writes a word to standard error, each control character as \xHH, so
// that a word typed by mistake cannot move the cursor or change colours.
void write_word_safely(const char* word) {
  for (const char* c = word; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7f) {
      static_cast<void>(std::fprintf(stderr, "\\x%02x", byte));
    } else {
      static_cast<void>(std::fputc(byte, stderr));
    }
  }
}

// The one line for a command line that cannot be taken.
int refuse(const CommandLine& line) {
  static_cast<void>(std::fputs(
      line.refused_option ? "detcheck: unrecognized option '" : "detcheck: unexpected argument '",
      stderr));
  write_word_safely(line.refused);
  static_cast<void>(std::fputs(line.refused_option
                                   ? "'; try 'detcheck --help'\n"
                                   : "': detcheck reads standard input; try 'detcheck --help'\n",
                               stderr));
  return USAGE_STATUS;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine line{Request::RUN, false, nullptr, false};
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* const word = argv[i];
    const bool is_option = !options_ended && word[0] == '-' && word[1] != '\0';
    if (!is_option) {
      return CommandLine{Request::REFUSE, line.show_terms, word, false};
    }
    const bool is_long = std::strncmp(word, "--", 2) == 0;
    if (std::strcmp(word, "--") == 0) {
      options_ended = true;
    } else if (std::strcmp(word, "-t") == 0 || (is_long && shortens(word + 2, "terms"))) {
      line.show_terms = true;
    } else if (is_long && shortens(word + 2, "help")) {
      line.request = Request::HELP;
      return line;
    } else if (is_long && shortens(word + 2, "version")) {
      line.request = Request::VERSION;
      return line;
    } else {
      return CommandLine{Request::REFUSE, line.show_terms, word, true};
    }
  }
  return line;
}

int run_command_line(int argc, const char* const* argv) {
  const CommandLine line = parse_command_line(argc, argv);
  switch (line.request) {  // GCOVR_EXCL_BR_LINE: no Request takes the default edge
    case Request::HELP:
      write_text(HELP_TEXT);
      return console_finish();
    case Request::VERSION:
      write_text(VERSION_TEXT);
      return console_finish();
    case Request::REFUSE:
      return refuse(line);
    case Request::RUN:
      return run_dialogue(line.show_terms);
  }
  return USAGE_STATUS;  // GCOVR_EXCL_LINE: the switch returns for every Request
}
