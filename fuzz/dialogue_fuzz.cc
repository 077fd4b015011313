// Fuzz target: the whole dialogue on arbitrary input bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arith/determinant_order.h"
#include "dialogue/dialogue.h"
#include "matrix/console.h"
#include "matrix/matrix_buffer.h"
#include "matrix/wrap.h"

// This target links a determinant of its own, so that the fuzzer spends its
// time on input handling rather than on up to 12! products a matrix. It
// refuses the same orders with the same line and, for the others, reads
// every element as the real one does, but forms only their sum.
std::int32_t determinant(const MatrixBuffer& matrix) {
  const std::int32_t n = shape_order(matrix[0]);
  if (!accept_order(n)) return 0;
  std::uint32_t sum = 0;
  for (std::int32_t cell = 1; cell <= n * n; ++cell) {
    sum += static_cast<std::uint32_t>(matrix[cell]);
  }
  return to_int32(sum);
}

namespace {

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Runs the dialogue on the input, without the terms and with them, and
// checks how it ended each time: with status 0, and with the prompt
// followed by one line end (the input ended) or by nothing at all (the
// user entered 0x0).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const bool show_terms : {false, true}) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::FILE* in = fmemopen(input.data(), input.size(), "r");
    char* written = nullptr;
    std::size_t written_size = 0;
    std::FILE* out = open_memstream(&written, &written_size);
    console_use(in, out);
    const int status = run_dialogue(show_terms);
    console_use(stdin, stdout);
    static_cast<void>(std::fclose(in));
    // The output is complete only once its stream is closed.
    if (std::fclose(out) != 0) std::abort();
    const std::string output(written, written_size);
    std::free(written);

    if (status != 0) std::abort();
    if (!ends_with(output, std::string(SIZE_PROMPT) + "\n") && !ends_with(output, SIZE_PROMPT))
      std::abort();
  }
  return 0;
}
