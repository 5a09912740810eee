#include "frames.h"

float mix_last;

/* Its last call is a jump that leaves keep_level to return to main: the
   epilogue runs before the call. */
double mixd(double a, float b, int n)
{
	mix_last = b;
	for (int i = 0; i < n; ++i)
		a = keep_level(a, i);
	return keep_level(a, n);
}
