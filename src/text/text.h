// Bounded single-byte texts and the position-based operations that every
// parser and layout routine of dayroll is built on.
//
// Positions are 1-based. The edges are deliberate and the bulletin's column
// layout depends on them: an empty needle is found at position 1, an index of
// 0 or less copies from the first character, and FitText pads one column
// further than it cuts.
//
// Nothing here needs a library: the same code runs on Linux and in a DOS
// program's one 64 KB segment.
#pragma once

#include <stddef.h>  // size_t: the compiler's own freestanding header

constexpr int CStringLength(const char* s) {
  int n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// Bytes that belong to someone else: a BoundedText, a literal, an argument.
struct TextView {
  const char* bytes = "";
  int length = 0;

  constexpr TextView() = default;
  constexpr TextView(const char* from, int count) : bytes(from), length(count) {}
  constexpr TextView(const char* cstring) : bytes(cstring), length(CStringLength(cstring)) {}
  // Anything with data() and size(), such as the host's string types.
  template <class S>
    requires requires(const S& s) {
      s.data();
      s.size();
    }
  constexpr TextView(const S& s) : bytes(s.data()), length(static_cast<int>(s.size())) {}
  // And back into one, said in so many words: std::string(view).
  template <class S>
    requires requires(const char* p, size_t n) { S(p, n); }
  explicit operator S() const {
    return S(bytes, static_cast<size_t>(length));
  }

  constexpr bool empty() const { return length == 0; }
  // The `count` bytes from offset `from` (0-based), clipped to the view.
  constexpr TextView Part(int from, int count) const {
    if (from < 0) from = 0;
    if (from > length) from = length;
    if (count > length - from) count = length - from;
    if (count < 0) count = 0;
    return {bytes + from, count};
  }
};

bool operator==(TextView a, TextView b);

template <int Capacity>
struct BoundedText {
  static constexpr int kCapacity = Capacity;
  int length = 0;
  char bytes[Capacity]{};

  constexpr TextView View() const { return {bytes, length}; }
};

using Text14 = BoundedText<14>;
using Text30 = BoundedText<30>;
using Text80 = BoundedText<80>;
using Text132 = BoundedText<132>;
using Text255 = BoundedText<255>;

// Assignment keeps the first Capacity characters and drops the rest.
template <int C>
void AssignText(BoundedText<C>& to, TextView from) {
  int n = from.length < C ? from.length : C;
  if (n > 0) __builtin_memmove(to.bytes, from.bytes, static_cast<size_t>(n));
  to.length = n;
}

template <int C>
BoundedText<C> MakeText(TextView from) {
  BoundedText<C> t;
  AssignText(t, from);
  return t;
}

// Appends as much of `tail` as still fits.
template <int C>
void AppendText(BoundedText<C>& to, TextView tail) {
  int room = C - to.length;
  int n = tail.length < room ? tail.length : room;
  if (n > 0) __builtin_memcpy(to.bytes + to.length, tail.bytes, static_cast<size_t>(n));
  to.length += n > 0 ? n : 0;
}

// Appends `count` copies of `byte`, as many as still fit.
template <int C>
void AppendRepeated(BoundedText<C>& to, char byte, int count) {
  while (count-- > 0 && to.length < C) to.bytes[to.length++] = byte;
}

// 1-based position of the first `needle` in `text`; 0 when absent or when
// `text` is empty, 1 for an empty needle in a non-empty text.
int FindText(TextView needle, TextView text);

// `count` characters from `index`; an index of 0 or less starts at the first.
Text255 CopyText(TextView text, int index, int count);

// Removes `count` characters from `index`. A negative start eats into the count.
void DeleteSpan(char* bytes, int& length, int index, int count);
template <int C>
void DeleteText(BoundedText<C>& text, int index, int count) {
  DeleteSpan(text.bytes, text.length, index, count);
}

// Puts `source` before position `index` of `text`, then cuts to `capacity`
// (never beyond the text's own capacity).
Text255 InsertedText(TextView source, TextView text, int capacity, int index);
template <int C>
void InsertText(TextView source, BoundedText<C>& text, int capacity, int index) {
  Text255 joined = InsertedText(source, text.View(), capacity < C ? capacity : C, index);
  AssignText(text, joined.View());
}

// Pads `text` with spaces to exactly `width`, the odd space on the right.
// A text as wide as `width` or wider comes back unchanged.
Text255 CenterText(TextView text, int width);

// Fits a bulletin column: cuts a longer text to `width`, pads a shorter one
// to `width` + 1; works on at most the first 80 characters.
Text255 FitText(TextView text, int width);

// Decimal text with a leading 0 for a single digit: 7 -> "07", 100 -> "100".
Text255 TwoDigits(unsigned n);

// The decimal text of `n`, a minus sign in front when it is negative.
BoundedText<20> DecimalText(long long n);
