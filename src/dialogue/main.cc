// detcheck: shows that det(AB) = det(A) x det(B) on matrices typed in by hand.
#include "dialogue/command_line.h"

int main(int argc, char** argv) { return run_command_line(argc, argv); }
