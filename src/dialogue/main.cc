// detcheck: shows that det(AB) = det(A) x det(B) on matrices typed in by hand.
#include "dialogue/dialogue.h"

int main() { return run_dialogue(); }
