// SCRDUMP.COM: writes what the text screen shows to a file, for the DOSBox
// tests to read after a program has run: the 80 x 25 cells of the active
// page (glyph, attribute; 4000 bytes), then the cursor's column and row
// (0-based), the cursor's start and end lines (bit 5 of the start line
// set: hidden), the video mode and its columns (int 10h AH=0Fh), and the
// cursor's start and end lines when BREAKIN broke in (0040:00F0, 0 0 when
// it did not). It touches neither the screen nor the cursor.
//
// Usage: SCRDUMP FILE
#include "platform/dos/dos_calls.h"
#include "platform/platform.h"

namespace {

unsigned char g_dump[80 * 25 * 2 + 8];

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  DosRegisters r;
  r.eax = 0x0F00;
  DosInt10(&r);
  unsigned segment = (r.eax & 0x7Fu) == 7 ? 0xB000 : 0xB800;
  unsigned page = (r.ebx >> 8) & 0xFFu;
  unsigned short page_offset = 0;
  FarRead(0x0040, 0x004E, &page_offset, sizeof page_offset);
  FarRead(segment, page_offset, g_dump, 4000);
  unsigned char position[2] = {0, 0};  // column, row
  FarRead(0x0040, 0x0050 + page * 2, position, sizeof position);
  unsigned char shape[2] = {0, 0};  // end line, start line
  FarRead(0x0040, 0x0060, shape, sizeof shape);
  g_dump[4000] = position[0];
  g_dump[4001] = position[1];
  g_dump[4002] = shape[1];
  g_dump[4003] = shape[0];
  g_dump[4004] = static_cast<unsigned char>(r.eax & 0xFFu);
  g_dump[4005] = static_cast<unsigned char>((r.eax >> 8) & 0xFFu);
  unsigned char at_break[2] = {0, 0};  // end line, start line, as BREAKIN saw them
  FarRead(0x0040, 0x00F0, at_break, sizeof at_break);
  g_dump[4006] = at_break[1];
  g_dump[4007] = at_break[0];
  int error = 0;
  int h = OpenFile(argv[1], FileMode::kCreate, error);
  if (h < 0) return 1;
  bool ok = WriteFile(h, reinterpret_cast<const char*>(g_dump), sizeof g_dump, error);
  return CloseFile(h, error) && ok ? 0 : 1;
}
