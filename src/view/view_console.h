// A display file on the console, the 80 x 25 screen dayroll draws on: the
// whole screen is the window and scrolls when the text reaches the bottom.
#pragma once

#include <string_view>

#include "screen/console.h"
#include "view/display_file.h"

struct ViewPause {
  bool wait = false;  // false: "@PAUSE@" is passed over
  int key_fd = 0;     // where the key is read from
};

// The prompt "@PAUSE@" shows while it waits.
inline constexpr std::string_view kPausePrompt = "-- press any key --";

// Shows the prompt at the cursor, waits for one key on `key_fd` (in
// non-canonical mode when it is a terminal), then puts the screen back as
// it was. A break while waiting is taken as at any console write. In the
// background (`dayroll-view FILE &`) it neither shows nor waits.
void PauseForKey(Console& c, int key_fd);

// A token of a display file; `bytes` are the ones it stands for.
void ConsoleApply(Console& c, const DisplayToken& token, std::string_view bytes, const ViewPause& pause);
