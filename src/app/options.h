// The options dayroll answers instead of making a bulletin: help and the
// version, spelled as the platform's users ask for them (OptionAnswer).
// Any other argument, even one that starts with "-", is the bulletin's path.
#pragma once

// For one of them, prints the answer and gives the exit code: 0, or 1 when
// it could not be written. -1 for any other argument.
int AnswerOption(const char* argument);
