// The command line: the options that come before the dialogue.
#ifndef DETCHECK_DIALOGUE_COMMAND_LINE_H
#define DETCHECK_DIALOGUE_COMMAND_LINE_H

// What a command line asks for.
enum class Request { RUN, HELP, VERSION, REFUSE };

struct CommandLine {
  Request request;
  bool show_terms;      // -t or --terms was given
  const char* refused;  // for REFUSE, the word that could not be taken
  bool refused_option;  // for REFUSE, whether that word is an option
};

// Reads the words after the program's name in order; the first of --help,
// --version or a word it cannot take decides, and -t or --terms only adds
// to a run. A long option may be shortened to any prefix (all differ in
// their first letter); after "--" every word is an argument. detcheck takes
// no argument, only standard input.
CommandLine parse_command_line(int argc, const char* const* argv);

// The whole program: does what the command line asks and returns the exit
// status, 0 when all went well, 1 when a stream failed, 2 for a command
// line it cannot take (after one line on standard error, and before
// anything is read).
int run_command_line(int argc, const char* const* argv);

#endif  // DETCHECK_DIALOGUE_COMMAND_LINE_H
