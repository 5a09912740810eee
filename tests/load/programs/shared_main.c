/* The unit of the shared program that only declares the globals it uses:
   its debug information has their declarations, without a place. */
#include "tests/load/programs/shared.h"

volatile int sink;

/* Locals that hide globals of the header, and a block whose extern
   declaration names one of them again. -O2 keeps g_count only as a
   constant and g_index only as a computation on v: neither has a place. */
int shadowed(int v)
{
	int g_count = 3;
	int g_index = v * 7;

	sink = g_count;
	{
		extern int g_count;

		sink += g_count;
	}
	return sink;
}

int main(void)
{
	sink = pair_sum(&g_pair);
	sink += g_count * 2 + g_items[3] + *g_pp + g_codes[2];
	return shadowed(2) + sink;
}
