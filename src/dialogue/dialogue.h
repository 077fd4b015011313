// The dialogue: ask for a size, read two matrices, show the determinants.
#ifndef DETCHECK_DIALOGUE_DIALOGUE_H
#define DETCHECK_DIALOGUE_DIALOGUE_H

// The question that starts every pass.
constexpr char SIZE_PROMPT[] = "input size of (square) matrix nxn or 0x0 to terminate ";

// Runs passes until the user enters 0x0 or the input ends, then returns the
// exit status: 0 when every byte was written and every read succeeded,
// otherwise 1, after one line on standard error. With `show_terms`, each
// determinant's terms come before its value, and each pass ends with a
// line on the identity.
int run_dialogue(bool show_terms);

#endif  // DETCHECK_DIALOGUE_DIALOGUE_H
