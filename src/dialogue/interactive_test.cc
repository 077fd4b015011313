// The program driven as it is used: at a real terminal, typed into like a
// person, and through pipes, answered by another program.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(DETCHECK_HAVE_FORKPTY)
#include <pty.h>
#endif

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "testing/program_runner.h"

namespace {

// How long the program may take to show what it is expected to show.
constexpr int WAIT_MS = 10000;

// TERMINAL: a pseudo-terminal, which echoes what is typed, shows each line
// end as "\r\n", and takes Ctrl-D at the start of a line as the end of input.
// PIPES: one pipe to the program's standard input and one from its standard
// output; the program's output is then fully buffered unless it flushes, and
// the end of input is the pipe being closed.
enum class Connection { TERMINAL, PIPES };

// Names a connection in test output.
void PrintTo(Connection connection, std::ostream* out) {
  *out << (connection == Connection::TERMINAL ? "TERMINAL" : "PIPES");
}

// Starts the program in the child of a fork.
[[noreturn]] void exec_program() {
  // The test ignores it; the program gets the default. Should this fail, the
  // program still runs, only with SIGPIPE ignored.
  static_cast<void>(signal(SIGPIPE, SIG_DFL));
  execvp(PROGRAM_COMMAND[0], const_cast<char* const*>(PROGRAM_COMMAND));
  _exit(127);
}

// The program running on a connection, and what it has shown so far.
class Driven {
 public:
  explicit Driven(Connection connection) : connection_(connection) {
    // Typing into a program that has ended must fail, not kill the test;
    // the tests after this one get SIGPIPE back as it was.
    previous_sigpipe_ = signal(SIGPIPE, SIG_IGN);
    if (connection == Connection::TERMINAL) {
#if defined(DETCHECK_HAVE_FORKPTY)
      int terminal = -1;
      pid_ = forkpty(&terminal, nullptr, nullptr, nullptr);
      if (pid_ == 0) exec_program();
      to_program_ = terminal;
      from_program_ = terminal;
#endif
      return;
    }
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(input[0], STDIN_FILENO);
      dup2(output[1], STDOUT_FILENO);
      for (const int end : {input[0], input[1], output[0], output[1]}) close(end);
      exec_program();
    }
    close(input[0]);
    close(output[1]);
    to_program_ = input[1];
    from_program_ = output[0];
  }
  ~Driven() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      static_cast<void>(waitpid(pid_, nullptr, 0));  // only to reap it
    }
    if (to_program_ >= 0 && to_program_ != from_program_) close(to_program_);
    if (from_program_ >= 0) close(from_program_);
    static_cast<void>(signal(SIGPIPE, previous_sigpipe_));  // as it was set, it can be again
  }
  Driven(const Driven&) = delete;
  Driven& operator=(const Driven&) = delete;

  bool started() const { return pid_ > 0; }

  // The line end as the program's output shows it here.
  std::string line_end() const { return connection_ == Connection::TERMINAL ? "\r\n" : "\n"; }

  // Waits until text appears after everything waited for so far; returns
  // false if it does not appear in time.
  [[nodiscard]] bool shows(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
      const std::size_t found = screen_.find(text, seen_);
      if (found != std::string::npos) {
        seen_ = found + text.size();
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline || !read_some()) return false;
    }
  }

  // Sends keys to the program; returns false if they could not all be sent.
  [[nodiscard]] bool type(const std::string& keys) const {
    return write(to_program_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }

  // Ends the program's input: Ctrl-D at the start of a line at a terminal,
  // the pipe closed otherwise.
  [[nodiscard]] bool end_input() {
    if (to_program_ < 0) return false;
    if (connection_ == Connection::TERMINAL) return type("\x04");
    close(to_program_);
    to_program_ = -1;
    return true;
  }

  // Waits for the program to end; returns its exit status, or -1 if it does
  // not end by itself in time.
  int exit_status() {
    for (int waited = 0; waited < WAIT_MS; waited += 10) {
      read_some_now();
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        while (read_some_now()) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  // Everything shown after the last text waited for.
  std::string rest() const { return screen_.substr(seen_); }

 private:
  // Waits up to 100 ms for output and adds what came to the screen; false
  // once the program's output has ended (it closed it, or ended itself), so
  // that nothing waits for text that can no longer come.
  bool read_some() {
    pollfd ready = {from_program_, POLLIN, 0};
    const int events = poll(&ready, 1, 100);
    if (events < 0) return false;
    if (events == 0) return true;
    return read_chunk();
  }

  // Adds output that is there now to the screen; false if there is none.
  bool read_some_now() {
    pollfd ready = {from_program_, POLLIN, 0};
    return poll(&ready, 1, 0) > 0 && read_chunk();
  }

  // Reads what one read gives; false at the end of the output. A terminal
  // whose program has ended gives an error (EIO) rather than an end.
  bool read_chunk() {
    char chunk[4096];
    const ssize_t got = read(from_program_, chunk, sizeof chunk);
    if (got <= 0) return false;
    screen_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  Connection connection_;
  int to_program_ = -1;
  int from_program_ = -1;
  pid_t pid_ = -1;
  void (*previous_sigpipe_)(int) = SIG_DFL;
  std::string screen_;
  std::size_t seen_ = 0;
};

// Each test starts with the program running on the connection it names.
class Interactive : public testing::TestWithParam<Connection> {
 protected:
  void SetUp() override { ASSERT_TRUE(program.started()); }

  Driven program{GetParam()};
};

TEST_P(Interactive, ShowsThePromptBeforeAnythingIsTyped) {
  EXPECT_TRUE(program.shows(PROMPT));
  ASSERT_TRUE(program.type("0x0\n"));
  EXPECT_EQ(program.exit_status(), 0);
}

TEST_P(Interactive, ShowsEveryPromptBeforeItsNumberIsTyped) {
  const std::string end = program.line_end();
  ASSERT_TRUE(program.shows(PROMPT));
  ASSERT_TRUE(program.type("2x2\n"));
  const char* const numbers[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
  int typed = 0;
  for (const char* heading : {"Input first matrix", "Input second matrix"}) {
    ASSERT_TRUE(program.shows(heading));
    for (int row = 1; row <= 2; ++row) {
      ASSERT_TRUE(program.shows("Prepare to enter 2 numbers in row " + std::to_string(row)));
      for (const char* position : {"first number", "last number"}) {
        ASSERT_TRUE(program.shows(position + end)) << "before typing " << numbers[typed];
        ASSERT_TRUE(program.type(std::string(numbers[typed++]) + "\n"));
      }
    }
  }
  EXPECT_TRUE(program.shows("Determinant value of product matrix = 4" + end));
  EXPECT_TRUE(program.shows("-2 x -2 = 4" + end + end + end + PROMPT));
  ASSERT_TRUE(program.type("0x0\n"));
  EXPECT_EQ(program.exit_status(), 0);
}

TEST_P(Interactive, EndOfInputAtThePromptEndsTheProgram) {
  ASSERT_TRUE(program.shows(PROMPT));
  ASSERT_TRUE(program.end_input());
  EXPECT_EQ(program.exit_status(), 0);
  EXPECT_EQ(program.rest(), program.line_end());
}

TEST_P(Interactive, EndOfInputInsideAMatrixEndsTheInputForGood) {
  // Nothing more is typed after the end of input: the pass must run to its
  // end on its own, and the next question must meet the end of input at once.
  const std::string end = program.line_end();
  ASSERT_TRUE(program.shows(PROMPT));
  ASSERT_TRUE(program.type("2x2\n"));
  ASSERT_TRUE(program.shows("first number" + end));
  ASSERT_TRUE(program.type("1\n"));
  ASSERT_TRUE(program.shows("last number" + end));
  ASSERT_TRUE(program.end_input());
  EXPECT_TRUE(program.shows("Product of determinant values of first two matrices:" + end));
  EXPECT_TRUE(program.shows(PROMPT));
  EXPECT_EQ(program.exit_status(), 0);
  EXPECT_EQ(program.rest(), end);
}

#if defined(DETCHECK_HAVE_FORKPTY)
INSTANTIATE_TEST_SUITE_P(Connections, Interactive,
                         testing::Values(Connection::TERMINAL, Connection::PIPES),
                         testing::PrintToStringParamName());
#else
INSTANTIATE_TEST_SUITE_P(Connections, Interactive, testing::Values(Connection::PIPES),
                         testing::PrintToStringParamName());
#endif

}  // namespace
