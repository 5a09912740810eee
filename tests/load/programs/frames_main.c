#include "frames.h"

volatile double main_mix;
volatile double main_level;
int main_late;

/* Keeps the level and converts the pass's ticks: the level stays in the
   registers that it saves for its caller across the call. */
double keep_level(double level, int i)
{
	main_level = level;
	main_late += ts_from_ticks((unsigned long long)i << 20, i);
	return level;
}

int main(void)
{
	main_late = ts_from_ticks(33000000000ull, 2);
	main_mix = mixd(1.5, 0.25f, 3);
	main_late += ts_from_ticks(5, -1);
	return main_late;
}
