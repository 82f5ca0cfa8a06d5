// The answers to --help and --version on Linux: exactly those two
// spellings, in the words of an installed package.
#include <cstring>

#include "dayroll_version.h"
#include "platform/platform.h"

namespace {

// Adjacent literals join into one string that carries its own line ends, the last included.
constexpr const char kHelp[] =
    "Usage: dayroll BULLETIN\n"
    "Write BULLETIN, the board's bulletin of today's callers, from the\n"
    "activity log that dayroll.cfg in the current directory names, and\n"
    "create calls.dat there.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status: 0 when the bulletin is complete; 1 when no bulletin was\n"
    "named, a file is missing or a read or write failed; 255 when\n"
    "interrupted by Ctrl-C.\n"
    "\n"
    "Full documentation: man dayroll\n";

// DAYROLL_VERSION must expand to a string literal, as it is joined to its neighbours at compile
// time; a bare number would not compile.
constexpr const char kVersion[] =
    "dayroll " DAYROLL_VERSION "\n"
    "Copyright (c) 2026 The dayroll authors\n"
    "License MIT: see /usr/share/doc/dayroll/copyright.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace

// The result points to static text, valid for the whole run and not to be freed. The argument must
// not be null, since strcmp reads it unchecked.
const char* OptionAnswer(const char* argument) {
  if (std::strcmp(argument, "--help") == 0) return kHelp;
  if (std::strcmp(argument, "--version") == 0) return kVersion;
  // Null means no match: the comparison is whole and case-sensitive, so "--Help" or "--help=x"
  // ends here.
  return nullptr;
}
