// A bulletin row made of any log line: whatever the line holds, the row
// keeps its frame of colour codes and columns and ends in CR LF.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "scan/caller_row.h"
#include "scan/log_scan.h"

namespace {

constexpr std::string_view kNameCode = "@0C@", kPlaceCode = "@0D@", kSpeedCode = "@0B@";

// The name column is cut to 34 or padded to 35, the location column cut to
// 38 or padded to 39; true when the codes stand where one of these layouts
// puts them.
bool CodesWhereColumnsEnd(std::string_view row) {
  for (std::size_t name : {34u, 35u}) {
    for (std::size_t place : {38u, 39u}) {
      std::size_t place_code = kNameCode.size() + name;
      std::size_t speed_code = place_code + kPlaceCode.size() + place;
      if (speed_code + kSpeedCode.size() + 1 + 2 > row.size()) continue;
      if (row.substr(place_code, kPlaceCode.size()) == kPlaceCode &&
          row.substr(speed_code, kSpeedCode.size()) == kSpeedCode) {
        std::size_t speed = row.size() - 2 - (speed_code + kSpeedCode.size());
        if (speed >= 1 && speed <= 5) return true;
      }
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, kLogLineLength));
  Text255 made = CallerRow(line);
  std::string_view row(made.View());

  FUZZ_REQUIRE(row.size() >= 11 && row.size() <= 93);
  FUZZ_REQUIRE(row.substr(0, kNameCode.size()) == kNameCode);
  FUZZ_REQUIRE(row.size() >= 2 && row.substr(row.size() - 2) == "\r\n");
  std::size_t place = row.find(kPlaceCode);
  FUZZ_REQUIRE(place != std::string_view::npos);
  FUZZ_REQUIRE(row.find(kSpeedCode, place + kPlaceCode.size()) != std::string_view::npos);
  FUZZ_REQUIRE(CodesWhereColumnsEnd(row));

  // The row opens with the time, the name colour right after it. A "["
  // past the first character takes 74 characters out of the name first.
  std::string name(line);
  std::size_t bracket = name.find('[');
  if (bracket != std::string::npos && bracket > 0) name.erase(bracket, 74);
  std::size_t time = std::min<std::size_t>(name.size(), 5);
  FUZZ_REQUIRE(row.substr(kNameCode.size(), time) == std::string_view(name).substr(0, time));
  FUZZ_REQUIRE(row.substr(kNameCode.size() + time, 4) == "@0F@");
  return 0;
}
