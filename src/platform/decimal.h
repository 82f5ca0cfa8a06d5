// The one integer formatter, in plain code that the core and the platforms
// share: no library, no allocation, so it is safe in a signal handler and
// in the DOS program alike.
#pragma once

// The most bytes DecimalText writes: a minus sign and 19 digits.
constexpr int kDecimalTextMax = 20;

// Writes `n` in decimal at `out` (room for kDecimalTextMax bytes), a minus
// sign in front when it is negative; the count of bytes written.
constexpr int DecimalText(long long n, char* out) {
  char digits[kDecimalTextMax];
  int len = 0;
  // Worked on the negative side, where every long long has a value.
  long long rest = n < 0 ? n : -n;
  do {
    digits[len++] = static_cast<char>('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  int count = 0;
  if (n < 0) out[count++] = '-';
  while (len > 0) out[count++] = digits[--len];
  return count;
}
