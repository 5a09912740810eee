/* The unit of the shared program that defines the globals of its header. */
#include "tests/load/programs/shared.h"

struct pair g_pair = {11, 22};
int g_count = 5;
int g_items[4] = {1, 2, 3, 4};
int g_index[3] = {7, 8, 9};
int *g_pp = &g_index[1];
int g_codes[3] = {4, 5, 6};

int pair_sum(const struct pair *p)
{
	return p->a + p->b;
}
