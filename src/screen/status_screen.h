// The status screen: the title, the shaded display with its framed bars, the
// red clock box and the framed two-row progress window, and the closing
// screen. All drawn through the console.
#pragma once

#include "screen/console.h"
#include "text/clock.h"

enum BoxStyle { kNoBox = 0, kSingleLine = 1, kDoubleLine = 2 };

// The window in which the scan's echoes and the writers' lines appear.
constexpr int kProgressLeft = 15, kProgressTop = 14, kProgressRight = 65, kProgressBottom = 15;

// Writes `text` on `row`, centred on column 40, then a line break.
void CenterLine(Console& c, int row, TextView text);

// A frame in the current attribute; the inside is left alone.
void DrawBox(Console& c, int x1, int y1, int x2, int y2, BoxStyle style);

void ShowTitle(Console& c);
void DrawStatusScreen(Console& c, const Clock& clock);
void CloseStatusScreen(Console& c);
