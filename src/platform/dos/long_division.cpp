#include "platform/dos/long_division.h"

unsigned long long DivideUnsigned64(unsigned long long n, unsigned long long d, unsigned long long& remainder) {
  if (d > n) {
    remainder = n;
    return 0;
  }
  // Shift and subtract, one quotient bit a step, starting where the divisor's
  // top bit meets the dividend's.
  int shift = 0;
  while ((d << shift) <= (n >> 1) && shift < 63) ++shift;
  unsigned long long quotient = 0;
  unsigned long long rest = n;
  for (int i = shift; i >= 0; --i) {
    unsigned long long part = d << i;
    quotient <<= 1;
    if (rest >= part) {
      rest -= part;
      quotient |= 1;
    }
  }
  remainder = rest;
  return quotient;
}

long long DivideSigned64(long long n, long long d, long long& remainder) {
  // Magnitudes in unsigned arithmetic, where the most negative value has one.
  unsigned long long un = n < 0 ? 0 - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  unsigned long long ud = d < 0 ? 0 - static_cast<unsigned long long>(d) : static_cast<unsigned long long>(d);
  unsigned long long urem = 0;
  unsigned long long uq = DivideUnsigned64(un, ud, urem);
  bool negative = (n < 0) != (d < 0);
  remainder = n < 0 ? static_cast<long long>(0 - urem) : static_cast<long long>(urem);
  return negative ? static_cast<long long>(0 - uq) : static_cast<long long>(uq);
}
