#include "text/text.h"

#include <algorithm>

int FindText(std::string_view needle, std::string_view text) {
  if (text.empty()) return 0;
  if (needle.empty()) return 1;
  std::size_t at = text.find(needle);
  if (at == std::string_view::npos) return 0;
  return static_cast<int>(at) + 1;
}

// Index and count arithmetic is done wide: any int is a valid argument.
Text255 CopyText(std::string_view text, int index, int count) {
  long long start = std::max(0LL, static_cast<long long>(index) - 1);
  long long remaining = static_cast<long long>(text.size()) - start;
  Text255 result;
  if (remaining <= 0 || count <= 0) return result;
  AssignText(result, text.substr(static_cast<std::size_t>(start),
                                 static_cast<std::size_t>(std::min<long long>(count, remaining))));
  return result;
}

void DeleteSpan(char* bytes, int& length, int index, int count) {
  long long start = static_cast<long long>(index) - 1;
  long long wanted = count;
  if (start < 0) {
    wanted += start;
    start = 0;
  }
  if (start >= length || wanted <= 0) return;
  int removed = static_cast<int>(std::min<long long>(wanted, length - start));
  std::memmove(bytes + start, bytes + start + removed, static_cast<std::size_t>(length - start - removed));
  length -= removed;
}

Text255 InsertedText(std::string_view source, std::string_view text, int capacity, int index) {
  std::size_t head = index <= 1 ? 0 : std::min(static_cast<std::size_t>(index - 1), text.size());
  Text255 joined;
  int cap = std::clamp(capacity, 0, Text255::kCapacity);
  auto append = [&](std::string_view piece) {
    int room = cap - joined.length;
    if (room <= 0) return;
    std::size_t n = std::min(piece.size(), static_cast<std::size_t>(room));
    std::memcpy(joined.bytes + joined.length, piece.data(), n);
    joined.length += static_cast<int>(n);
  };
  append(text.substr(0, head));
  append(source);
  append(text.substr(head));
  return joined;
}

Text255 CenterText(std::string_view text, int width) {
  Text255 result;
  int length = static_cast<int>(text.size());
  if (width <= length) {
    AssignText(result, text);
    return result;
  }
  int spare = width - length;
  int left = spare / 2;
  // Padding past the result's capacity would only be cut off again.
  for (int i = 0; i < left && result.length < Text255::kCapacity; ++i) AppendText(result, " ");
  AppendText(result, text);
  for (int i = 0; i < spare - left && result.length < Text255::kCapacity; ++i) AppendText(result, " ");
  return result;
}

Text255 FitText(std::string_view text, int width) {
  Text80 work = MakeText<80>(text);
  if (width > 0 && work.length > width) {
    work.length = width;
  } else if (work.length <= width) {
    long long pad = static_cast<long long>(width) - work.length + 1;
    for (long long i = 0; i < pad && work.length < Text80::kCapacity; ++i) AppendText(work, " ");
  }
  return MakeText<255>(work.View());
}

Text255 TwoDigits(unsigned n) {
  char digits[16];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  Text255 result;
  if (len == 1) AppendText(result, "0");
  while (len > 0) {
    char c = digits[--len];
    AppendText(result, std::string_view(&c, 1));
  }
  return result;
}
