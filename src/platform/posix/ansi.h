// The PC's colour attributes as ANSI SGR sequences, for everything that
// writes colour to a terminal or a text file.
#pragma once

#include <string>

// "\x1b[0;<fg>;<bg>m": foreground 30-37 or, for the bright half, 90-97;
// background 40-47. The PC orders its colours blue-green-red, ANSI
// red-green-blue. The blink bit is ignored.
void AppendAnsiSgr(std::string& out, unsigned char attribute);
std::string AnsiSgr(unsigned char attribute);
