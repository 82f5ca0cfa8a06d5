// The probe's console model: the fields of dayroll's console that the DOS
// platform layer uses, laid out as the core's. Only the probe (PROBE.COM)
// builds with it, so the runtime can be proven on its own.
#pragma once

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

struct Cell {
  unsigned char glyph = ' ';
  unsigned char attribute = 0x07;
};

enum class ConsoleOutput { kModelOnly, kScreen, kPlain };

struct Console {
  Cell cells[kScreenRows][kScreenColumns]{};
  int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;
  int x = 1, y = 1;
  unsigned char attribute = 0x07;
  bool cursor_visible = true;
  int bells = 0;
  bool dirty = true;
  ConsoleOutput output = ConsoleOutput::kModelOnly;
};

int CursorColumn(const Console& c);
int CursorRow(const Console& c);
