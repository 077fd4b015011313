// Fuzz target: the console reader on arbitrary input and calls in any order.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "matrix/console.h"

namespace {

constexpr int MAX_CALLS = 64;

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

// The first bytes choose a series of reader calls; the rest is the input
// they read. Checks the reader's promises on every call: a failed "%d"
// stores nothing, and the end of input, once met, is final.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const int calls = provider.ConsumeIntegralInRange<int>(0, MAX_CALLS);
  const std::vector<std::uint8_t> choices =
      provider.ConsumeBytes<std::uint8_t>(static_cast<std::size_t>(calls));
  std::vector<char> input = provider.ConsumeRemainingBytes<char>();
  std::FILE* in = fmemopen(input.data(), input.size(), "r");
  std::FILE* out = std::fopen("/dev/null", "w");
  console_use(in, out);

  bool ended = false;
  for (std::uint8_t choice : choices) {
    switch (choice % 4) {
      case 0: {
        std::int32_t target = choice;
        const bool found = read_int(target);
        check(found || target == choice);
        check(!(ended && found));
        break;
      }
      case 1:
        check(!(ended && read_literal('x')));
        break;
      case 2: {
        const int c = take_char();
        check(!ended || c == END_OF_INPUT);
        check(c == END_OF_INPUT || (c >= 0 && c <= 255));
        ended = ended || c == END_OF_INPUT;
        break;
      }
      default:
        discard_line();
        break;
    }
  }
  console_use(stdin, stdout);
  // What was written is not looked at, so a failed close changes nothing.
  static_cast<void>(std::fclose(in));
  static_cast<void>(std::fclose(out));
  return 0;
}
