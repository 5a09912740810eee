/*
 * main calls each unit once: two machine actions, a ring put, then the filter's run and keep.
 */
#include "events.h"

volatile int sink;
static const short samples[6] = {120, -7, 3000, 45, -260, 9};

int main(void)
{
	sink = act_step(3, &g_mach);
	sink = act_reset(-128, &g_mach);
	ring_put(&g_ring, 0xCAFE0042u);
	sink = (int)filt_run(samples, 6);
	filt_keep(2, 0.75);
	return 0;
}
