/* 64-bit unsigned division and remainder, as the compiler's run-time
   library gives them: built without debug information, so that only the
   prologue tells where their frames are. */
static unsigned long long divide(unsigned long long n, unsigned long long d, int remainder)
{
	unsigned long long q = 0, bit = 1;

	if (d == 0)
		return ~0ull;
	while ((long long)d >= 0 && d < n) {
		d <<= 1;
		bit <<= 1;
	}
	while (bit) {
		if (n >= d) {
			n -= d;
			q |= bit;
		}
		d >>= 1;
		bit >>= 1;
	}
	return remainder ? n : q;
}

unsigned long long __udivdi3(unsigned long long n, unsigned long long d) { return divide(n, d, 0); }

unsigned long long __umoddi3(unsigned long long n, unsigned long long d) { return divide(n, d, 1); }
