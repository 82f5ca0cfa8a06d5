/*
 * Turns one argument into an exit code, printing its answer if there is one.
 */
#include "app/options.h"

#include "platform/platform.h"
#include "text/text.h"

int AnswerOption(const char* argument) {
  const char* answer = OptionAnswer(argument);
  if (answer == nullptr) return -1;
  return WriteStandardOutput(answer, CStringLength(answer)) ? 0 : 1;
}
