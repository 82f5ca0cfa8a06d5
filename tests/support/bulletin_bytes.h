// The bulletin's fixed parts as strings, to compare whole files with.
#pragma once

#include <string>
#include <string_view>

#include "bulletin/bulletin.h"

inline std::string HeaderBytes() { return std::string(BulletinHeader().View()); }

inline std::string FooterBytes(long long rows, std::string_view today, std::string_view board_name) {
  return std::string(BulletinFooter(rows, today, board_name).View());
}
