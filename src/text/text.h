// Bounded single-byte texts and the position-based operations that every
// parser and layout routine of dayroll is built on.
//
// Positions are 1-based. The edges are deliberate and the bulletin's column
// layout depends on them: an empty needle is found at position 1, an index of
// 0 or less copies from the first character, and FitText pads one column
// further than it cuts.
#pragma once

#include <cstring>
#include <string_view>

template <int Capacity>
struct BoundedText {
  static constexpr int kCapacity = Capacity;
  int length = 0;
  char bytes[Capacity]{};

  std::string_view View() const { return {bytes, static_cast<std::size_t>(length)}; }
};

using Text14 = BoundedText<14>;
using Text30 = BoundedText<30>;
using Text80 = BoundedText<80>;
using Text132 = BoundedText<132>;
using Text255 = BoundedText<255>;

// Assignment keeps the first Capacity characters and drops the rest.
template <int C>
void AssignText(BoundedText<C>& to, std::string_view from) {
  std::size_t n = from.size() < static_cast<std::size_t>(C) ? from.size() : static_cast<std::size_t>(C);
  if (n > 0) std::memmove(to.bytes, from.data(), n);
  to.length = static_cast<int>(n);
}

template <int C>
BoundedText<C> MakeText(std::string_view from) {
  BoundedText<C> t;
  AssignText(t, from);
  return t;
}

// Appends as much of `tail` as still fits.
template <int C>
void AppendText(BoundedText<C>& to, std::string_view tail) {
  std::size_t room = static_cast<std::size_t>(C - to.length);
  std::size_t n = tail.size() < room ? tail.size() : room;
  if (n > 0) std::memcpy(to.bytes + to.length, tail.data(), n);
  to.length += static_cast<int>(n);
}

// 1-based position of the first `needle` in `text`; 0 when absent or when
// `text` is empty, 1 for an empty needle in a non-empty text.
int FindText(std::string_view needle, std::string_view text);

// `count` characters from `index`; an index of 0 or less starts at the first.
Text255 CopyText(std::string_view text, int index, int count);

// Removes `count` characters from `index`. A negative start eats into the count.
void DeleteSpan(char* bytes, int& length, int index, int count);
template <int C>
void DeleteText(BoundedText<C>& text, int index, int count) {
  DeleteSpan(text.bytes, text.length, index, count);
}

// Puts `source` before position `index` of `text`, then cuts to `capacity`
// (never beyond the text's own capacity).
Text255 InsertedText(std::string_view source, std::string_view text, int capacity, int index);
template <int C>
void InsertText(std::string_view source, BoundedText<C>& text, int capacity, int index) {
  Text255 joined = InsertedText(source, text.View(), capacity < C ? capacity : C, index);
  AssignText(text, joined.View());
}

// Pads `text` with spaces to exactly `width`, the odd space on the right.
// A text as wide as `width` or wider comes back unchanged.
Text255 CenterText(std::string_view text, int width);

// Fits a bulletin column: cuts a longer text to `width`, pads a shorter one
// to `width` + 1; works on at most the first 80 characters.
Text255 FitText(std::string_view text, int width);

// Decimal text with a leading 0 for a single digit: 7 -> "07", 100 -> "100".
Text255 TwoDigits(unsigned n);
