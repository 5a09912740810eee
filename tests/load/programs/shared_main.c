/* The unit of the shared program that only declares the globals it uses:
   its debug information has their declarations, without a place. */
#include "tests/load/programs/shared.h"

volatile int sink;

int main(void)
{
	sink = pair_sum(&g_pair);
	sink += g_count * 2 + g_items[3] + *g_pp;
	return sink;
}
