// The program at a real terminal: a pseudo-terminal, typed into like a person.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "dialogue/program_runner.h"

namespace {

// Ctrl-D at the start of a line: the terminal's end of input.
const std::string CTRL_D = "\x04";
// How long the program may take to show what it is expected to show.
constexpr int WAIT_MS = 10000;

// The program running on a pseudo-terminal, and what it has shown so far.
// The terminal echoes what is typed and shows each line end as "\r\n".
class Terminal {
 public:
  Terminal() {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      execvp(PROGRAM_COMMAND[0], const_cast<char* const*>(PROGRAM_COMMAND));
      _exit(127);
    }
  }
  ~Terminal() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Waits until text appears on the screen after everything waited for so
  // far; returns false if it does not appear in time.
  bool shows(const std::string& text) {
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

  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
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
  // Waits up to 100 ms for output and adds it to the screen; false if none came.
  bool read_some() {
    pollfd ready = {master_, POLLIN, 0};
    if (poll(&ready, 1, 100) < 0) return false;
    read_some_now();
    return true;
  }

  bool read_some_now() {
    pollfd ready = {master_, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) return false;
    char chunk[4096];
    const ssize_t got = read(master_, chunk, sizeof chunk);
    if (got <= 0) return false;
    screen_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string screen_;
  std::size_t seen_ = 0;
};

TEST(Terminal, ShowsThePromptBeforeAnythingIsTyped) {
  Terminal terminal;
  EXPECT_TRUE(terminal.shows(PROMPT));
  terminal.type("0x0\n");
  EXPECT_EQ(terminal.exit_status(), 0);
}

TEST(Terminal, ShowsEveryPromptBeforeItsNumberIsTyped) {
  Terminal terminal;
  ASSERT_TRUE(terminal.shows(PROMPT));
  terminal.type("2x2\n");
  const char* const numbers[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
  int typed = 0;
  for (const char* heading : {"Input first matrix", "Input second matrix"}) {
    ASSERT_TRUE(terminal.shows(heading));
    for (int row = 1; row <= 2; ++row) {
      ASSERT_TRUE(terminal.shows("Prepare to enter 2 numbers in row " + std::to_string(row)));
      for (const char* position : {"first number\r\n", "last number\r\n"}) {
        ASSERT_TRUE(terminal.shows(position)) << "before typing " << numbers[typed];
        terminal.type(std::string(numbers[typed++]) + "\n");
      }
    }
  }
  EXPECT_TRUE(terminal.shows("Determinant value of product matrix = 4\r\n"));
  EXPECT_TRUE(terminal.shows("-2 x -2 = 4\r\n\r\n\r\n" + PROMPT));
  terminal.type("0x0\n");
  EXPECT_EQ(terminal.exit_status(), 0);
}

TEST(Terminal, CtrlDAtThePromptEndsTheProgram) {
  Terminal terminal;
  ASSERT_TRUE(terminal.shows(PROMPT));
  terminal.type(CTRL_D);
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_EQ(terminal.rest(), "\r\n");
}

TEST(Terminal, CtrlDInsideAMatrixEndsTheInputForGood) {
  // Nothing more is typed after Ctrl-D: the pass must run to its end on its
  // own, and the next question must meet the end of input at once.
  Terminal terminal;
  ASSERT_TRUE(terminal.shows(PROMPT));
  terminal.type("2x2\n");
  ASSERT_TRUE(terminal.shows("first number\r\n"));
  terminal.type("1\n");
  ASSERT_TRUE(terminal.shows("last number\r\n"));
  terminal.type(CTRL_D);
  EXPECT_TRUE(terminal.shows("Product of determinant values of first two matrices:\r\n"));
  EXPECT_TRUE(terminal.shows(PROMPT));
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_EQ(terminal.rest(), "\r\n");
}

}  // namespace
