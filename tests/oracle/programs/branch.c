/* Branches and jumps: comparisons against zero and between registers,
   loops, a jump table, calls through pointers and recursion. */
#include "tests/oracle/programs/oracle.h"

static volatile s32 values[] = {
	0, 1, -1, 2, -2, 100, -100, 0x7FFFFFFF, (s32)0x80000000, 12345, -54321,
};
#define VALUES (sizeof values / sizeof values[0])

static u32 compare_bits(s32 a, s32 b)
{
	u32 bits = 0;

	if (a == 0) bits |= 1u << 0;
	if (a != 0) bits |= 1u << 1;
	if (a < 0)  bits |= 1u << 2;
	if (a <= 0) bits |= 1u << 3;
	if (a > 0)  bits |= 1u << 4;
	if (a >= 0) bits |= 1u << 5;
	if (a == b) bits |= 1u << 6;
	if (a != b) bits |= 1u << 7;
	if (a < b)  bits |= 1u << 8;
	if (a >= b) bits |= 1u << 9;
	if ((u32)a < (u32)b)  bits |= 1u << 10;
	if ((u32)a >= (u32)b) bits |= 1u << 11;
	return bits;
}

static __attribute__((noinline)) u32 dispatch(u32 selector, u32 x)
{
	switch (selector) {
	case 0: return x + 1;
	case 1: return x * 3;
	case 2: return x ^ 0xFFFF;
	case 3: return x << 4;
	case 4: return x >> 3;
	case 5: return ~x;
	case 6: return x - 77;
	case 7: return x | 0x80000000;
	case 8: return x & 0xF0F0F0F0;
	default: return 0xDEAD;
	}
}

static __attribute__((noinline)) u32 twice(u32 x) { return x * 2; }
static __attribute__((noinline)) u32 negate(u32 x) { return 0 - x; }
static __attribute__((noinline)) u32 rotate(u32 x) { return (x << 5) | (x >> 27); }
static u32 (*const volatile functions[])(u32) = { twice, negate, rotate };

static __attribute__((noinline)) u32 fibonacci(u32 n)
{
	return n < 2 ? n : fibonacci(n - 1) + fibonacci(n - 2);
}

static __attribute__((noinline)) u32 collatz_steps(u32 n)
{
	u32 steps = 0;

	while (n != 1) {
		n = (n & 1) ? 3 * n + 1 : n / 2;
		steps++;
	}
	return steps;
}

void oracle_run(Results *r)
{
	unsigned i, j;

	for (i = 0; i < VALUES; i++)
		for (j = 0; j < VALUES; j++)
			put(r, compare_bits(values[i], values[j]));
	for (i = 0; i < 11; i++)
		put(r, dispatch(i, (u32)values[i % VALUES]));
	for (i = 0; i < 3 * VALUES; i++)
		put(r, functions[i % 3]((u32)values[i / 3]));
	put(r, fibonacci(20));
	for (i = 1; i < 40; i++)
		put(r, collatz_steps(i));
}
