// The words for DOS's errors: each one dayroll can meet says what it is.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/dos/dos_errors.h"
#include "platform/platform.h"

namespace {

TEST(DosErrors, EachCodeHasItsOwnText) {
  const int codes[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x0F, 0x13, 0x15, 0x1D, 0x1E, 0x1F, kDosDiskFull, kDosNotEmptied, kDosWildcardName, kDosIsDirectory};
  std::string unknown = ErrorText(0x7FFF);
  std::set<std::string> seen;
  for (int code : codes) {
    std::string text = ErrorText(code);
    EXPECT_NE(text, unknown) << code;
    EXPECT_TRUE(seen.insert(text).second) << code << ": " << text;
  }
  EXPECT_NE(std::string(ErrorText(kDosDiskFull)).find("full"), std::string::npos);
  EXPECT_EQ(std::string(ErrorText(0x02)), "File not found");
}

// The int 24h handler notes DI's code (0-0Ch); the reason shown is the
// extended error DOS gives that code.
TEST(DosErrors, CriticalErrorCodesAreDosNames) {
  const struct {
    int code;
    const char* text;
  } rows[] = {
      {0x00, "Disk is write-protected"}, {0x02, "Drive not ready"},  {0x04, "Data error (CRC)"},
      {0x08, "Sector not found"},        {0x0A, "Write fault"},      {0x0B, "Read fault"},
      {0x0C, "General failure"},
  };
  for (const auto& row : rows) EXPECT_EQ(std::string(ErrorText(kDosCriticalErrors + row.code)), row.text) << row.code;
}

}  // namespace
