#include "events.h"

/* The running sum of the samples over a bias above 32 bits, lowered by a
   step after each sample. */
long long filt_run(const short *in, int n)
{
	long long acc = 0x300000000LL;
	int i;

	for (i = 0; i < n; i++) {
		acc += in[i];
		sink = (int)acc;
		if (acc > 1000)
			acc -= 999;
	}
	return acc;
}

volatile double g_level;

/* Keeps the level: code for a board without a floating-point unit holds
   the double in two registers. */
void filt_keep(int n, double level)
{
	int i;

	for (i = 0; i < n; i++)
		g_level = level;
}
