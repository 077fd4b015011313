// The input may end anywhere: the program must always end cleanly by itself.
#include <gtest/gtest.h>

#include <string>

#include "testing/program_runner.h"

namespace {

const std::string FINAL_SIZE = "0x0";

// Recorded sessions that end with 0x0, cut at every byte offset.
const char* const SESSIONS[] = {
    "full_pass",             // cuts inside sizes, numbers and line ends of a pass
    "malformed_sizes",       // cuts inside lines being dropped after a bad size
    "failed_element_reads",  // cuts right after a sign or a letter
};

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(EndOfInput, AtEveryByteEndsTheProgramCleanly) {
  for (const char* name : SESSIONS) {
    const std::string session = session_input(name);
    const std::size_t final_size = session.rfind(FINAL_SIZE);
    ASSERT_NE(final_size, std::string::npos);
    for (std::size_t cut = 0; cut <= session.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << name << " cut after " << cut << " bytes");
      const ProgramRun run = run_program(session.substr(0, cut));
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.errors, "");
      // After the whole 0x0 the program ends as the user asked, writing
      // nothing more; before it, the end of input adds one line end.
      const bool ended_by_user = cut >= final_size + FINAL_SIZE.size();
      EXPECT_TRUE(ends_with(run.output, ended_by_user ? PROMPT : PROMPT + "\n")) << run.output;
    }
  }
}

}  // namespace
