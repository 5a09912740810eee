/* 64-bit operations (n32: doubleword registers): arithmetic, logic,
   shifts by constants and by registers, multiply, divide, and 32-bit
   results widened to 64 bits, which must arrive sign-extended. */
#include "tests/oracle/programs/oracle.h"

static volatile u64 operands[] = {
	0, 1, 3, 0x7F, 0xFFFF, 0x80000000ull, 0xFFFFFFFFull, 0x100000000ull,
	0x123456789ABCDEF0ull, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull,
	0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFF80000000ull, 0x00000000DEADBEEFull, 63, 64, 33,
};
#define OPERANDS (sizeof operands / sizeof operands[0])

static void wide_ops(Results *r, u64 a, u64 b)
{
	s64 sa = (s64)a, sb = (s64)b;
	unsigned n = (unsigned)b & 63;

	put64(r, a + b);
	put64(r, a - b);
	put64(r, a & b);
	put64(r, a | ~b);
	put64(r, a ^ b);
	put(r, sa < sb);
	put(r, a < b);
	put64(r, a << n);
	put64(r, a >> n);
	put64(r, (u64)(sa >> n));
	put64(r, a << 8);
	put64(r, a << 40);
	put64(r, a >> 36);
	put64(r, (u64)(sa >> 32));
	put64(r, (u64)(sa >> 47));
	put64(r, a * b);
	if (b != 0) {
		put64(r, a / b);
		put64(r, a % b);
		if (!(sa == (s64)0x8000000000000000ull && sb == -1)) {
			put64(r, (u64)(sa / sb));
			put64(r, (u64)(sa % sb));
		}
	}
}

static void widened_32bit(Results *r, u64 a, u64 b)
{
	s32 x = (s32)a, y = (s32)b;

	put64(r, (u64)(s64)(s32)((u32)x + (u32)y));
	put64(r, (u64)(s64)(s32)((u32)x << ((unsigned)y & 31)));
	put64(r, (u64)(s64)(x >> ((unsigned)y & 31)));
	put64(r, (u64)(u32)x * (u32)y);
	put64(r, (u64)(s64)(s32)(u32)(a >> 16));
}

void oracle_run(Results *r)
{
	unsigned i, j;

	for (i = 0; i < OPERANDS; i++)
		for (j = 0; j < OPERANDS; j++) {
			wide_ops(r, operands[i], operands[j]);
			widened_32bit(r, operands[i], operands[j]);
		}
}
