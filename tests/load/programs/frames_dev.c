#include "frames.h"

unsigned long long dev_rate = 33;
unsigned long long dev_bias = 7;
unsigned long long dev_skew = 3;
int dev_seen;
struct ts dev_now;

/* Works out the clock's drift before it knows that it needs its frame: at
   -O2 the stack adjustment is not its first instruction, and it saves its
   return address more than thirty instructions later. */
int ts_from_ticks(unsigned long long t, int zone)
{
	unsigned long long base = t + (dev_bias << (zone & 3));
	unsigned long long drift = (base >> 9) ^ (dev_skew << (zone & 7));
	unsigned long long adj = base - drift + ((base + dev_skew) >> 3);

	if (zone < 0)
		return (int)adj;
	unsigned long long us = adj / dev_rate;
	dev_now.sec = (unsigned)(us / 1000000u);
	dev_now.usec = (unsigned)(us % 1000000u);
	dev_now.zone = zone;
	dev_seen += zone;
	return dev_now.sec > 10;
}
