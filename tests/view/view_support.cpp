/*
 * Feeds display bytes through ShowDisplayFile and turns the resulting ANSI text back into cells
 * that tests can compare. Input goes into a temporary file because the reading loop takes a
 * descriptor; output lands in a TextRows or on a Console. Parsing is separate, working on any text
 * passed to it. Problems are recorded as non-fatal gtest failures, so helpers still return to
 * their caller.
 */
#include "view_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "support/ansi_reader.h"
#include "terminal/cp437.h"

namespace view_test {

namespace {

// The PC colour of a terminal's colour index (0-7 ANSI, 8-15 bright).
int PcOfIndex(int index) {
  // ANSI puts red in bit 0 and blue in bit 2, the PC the reverse, so the table swaps those bits.
  // Index 9 gives 4 + 8 = 12.
  constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPcOfAnsi[index % 8] + (index >= 8 ? 8 : 0);
}

// The viewer's only SGR forms: "0", and "0;FG;BG" with a foreground of
// 30-37 or 90-97 and a background of 40-47.
bool ViewerSgr(const std::vector<int>& p) {
  if (p.size() == 1) return p[0] == 0;
  return p.size() == 3 && p[0] == 0 && ((p[1] >= 30 && p[1] <= 37) || (p[1] >= 90 && p[1] <= 97)) && p[2] >= 40 &&
         p[2] <= 47;
}

// A display file in an unnamed temporary file, positioned at its start.
std::FILE* TempFileWith(std::string_view bytes) {
  std::FILE* f = std::tmpfile();
  if (f == nullptr) return nullptr;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // The bytes must leave the stdio buffer, and the offset return to 0, before a reader uses the
  // raw descriptor.
  std::fflush(f);
  std::rewind(f);
  return f;
}

}  // namespace

std::vector<std::vector<TextCell>> ParseAnsiText(std::string_view text) {
  std::vector<std::vector<TextCell>> lines(1);
  unsigned char attribute = kStartupAttribute;
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      EXPECT_EQ(attribute, kStartupAttribute) << "every line ends in the reader's own colours";
      lines.emplace_back();
      ++i;
      continue;
    }
    if (b == 0x1B) {
      std::size_t m = text.find('m', i);
      EXPECT_NE(m, std::string_view::npos);
      // EXPECT_NE doesn't stop the function, so an unterminated sequence has to leave the loop
      // here.
      if (m == std::string_view::npos) break;
      std::string_view params = text.substr(i + 2, m - i - 2);
      EXPECT_EQ(text.substr(i, 2), "\x1b[");
      std::vector<int> numbers = ansi::SgrParameters(params);
      if (ViewerSgr(numbers)) {
        ansi::SgrState sgr;
        ansi::ApplySgr(sgr, numbers);
        // Background fills the high nibble, foreground the low: "0;33;44" becomes 0x16.
        attribute = numbers.size() == 1 ? kStartupAttribute
                                        : static_cast<unsigned char>(PcOfIndex(sgr.bg) << 4 | PcOfIndex(sgr.fg));
      } else {
        ADD_FAILURE() << "unexpected SGR: " << params;
      }
      i = m + 1;
      continue;
    }
    EXPECT_GE(b, 0x20) << "control byte " << int{b} << " in the text";
    std::size_t n = ansi::Utf8Length(b);
    lines.back().push_back(TextCell{std::string(text.substr(i, n)), attribute});
    i += n;
  }
  // A final newline has already opened an empty line, which is dropped: "a\nb\n" yields two lines,
  // and empty text none.
  EXPECT_TRUE(lines.back().empty()) << "the text ends with a line end";
  lines.pop_back();
  return lines;
}

std::string AsAnsiText(std::string_view bytes, std::size_t buffer_size) {
  TextRows text;
  return AsFormat(text, OutputFormat::kUtf8Text, bytes, buffer_size);
}

std::string AsFormat(TextRows& text, OutputFormat format, std::string_view bytes, std::size_t buffer_size) {
  std::FILE* f = TempFileWith(bytes);
  if (f == nullptr) {
    ADD_FAILURE() << "tmpfile failed";
    return {};
  }
  UseFormat(text, format);
  ViewTarget target;
  target.text = &text;
  EXPECT_EQ(ShowDisplayFile(target, fileno(f), buffer_size), 0);
  // Closing the stream also closes the descriptor from fileno, so it must follow ShowDisplayFile.
  std::fclose(f);
  RowsFinish(text);
  return text.out;
}

void ShowOnConsole(Console& c, std::string_view bytes, std::size_t buffer_size) {
  std::FILE* f = TempFileWith(bytes);
  if (f == nullptr) {
    ADD_FAILURE() << "tmpfile failed";
    return;
  }
  ViewTarget target;
  target.console = &c;
  EXPECT_EQ(ShowDisplayFile(target, fileno(f), buffer_size), 0);
  std::fclose(f);
}

}  // namespace view_test
