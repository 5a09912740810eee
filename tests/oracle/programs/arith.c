/* 32-bit integer arithmetic, logic, comparisons, shifts, multiply and
   divide over a table of operands chosen around the edges. */
#include "tests/oracle/programs/oracle.h"

static volatile u32 operands[] = {
	0, 1, 2, 3, 5, 7, 31, 32, 33, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF,
	0x12345678, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xDEADBEEF, 0xFFFFFFFE,
	0xFFFFFFFF, 0xFFFFFFF9, 0x55555555, 0xAAAAAAAA,
};
#define OPERANDS (sizeof operands / sizeof operands[0])

static void arithmetic(Results *r, u32 a, u32 b)
{
	s32 sa = (s32)a, sb = (s32)b;

	put(r, a + b);
	put(r, a - b);
	put(r, a & b);
	put(r, a | b);
	put(r, a ^ b);
	put(r, ~(a | b));
	put(r, sa < sb);
	put(r, a < b);
	put(r, sa < 100);
	put(r, a < 100u);
	put(r, a + 0x7FFF);
	put(r, a - 0x8000);
	put(r, a ^ 0xA5A5);
}

static void shifts(Results *r, u32 a, u32 b)
{
	u32 n = b & 31;

	put(r, a << n);
	put(r, a >> n);
	put(r, (u32)((s32)a >> n));
	put(r, a << 1);
	put(r, a << 31);
	put(r, a >> 16);
	put(r, (u32)((s32)a >> 31));
	put(r, (u32)((s32)a >> 7));
	put(r, (a << 24) | (a >> 8));
}

static void multiply_divide(Results *r, u32 a, u32 b)
{
	s32 sa = (s32)a, sb = (s32)b;
	s64 sp = (s64)sa * sb;
	u64 up = (u64)a * b;

	put(r, a * b);
	put64(r, (u64)sp);
	put64(r, up);
	if (b != 0) {
		put(r, a / b);
		put(r, a % b);
		/* The one overflowing quotient is left out: C leaves it undefined. */
		if (!(sa == (s32)0x80000000 && sb == -1)) {
			put(r, (u32)(sa / sb));
			put(r, (u32)(sa % sb));
		}
	}
}

void oracle_run(Results *r)
{
	unsigned i, j;

	for (i = 0; i < OPERANDS; i++)
		for (j = 0; j < OPERANDS; j++) {
			arithmetic(r, operands[i], operands[j]);
			shifts(r, operands[i], operands[j]);
			multiply_divide(r, operands[i], operands[j]);
		}
}
