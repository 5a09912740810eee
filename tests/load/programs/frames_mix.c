#include "frames.h"

float mix_last;

double mixd(double a, float b, int n)
{
	mix_last = b;
	for (int i = 0; i < n; ++i)
		a = keep_level(a, i);
	return a;
}
