// 64-bit division for a 386, which divides 64 bits by 32 at most: what the
// compiler's __udivdi3 and friends call. Pure: compiled on the host too, and
// tested there against the host's own division.
#pragma once

// The quotient of `n` by `d` (d != 0), with the remainder in `remainder`.
unsigned long long DivideUnsigned64(unsigned long long n, unsigned long long d, unsigned long long& remainder);
// As C++ divides: the quotient rounded toward zero, the remainder with the
// sign of `n`.
long long DivideSigned64(long long n, long long d, long long& remainder);
