/*
 * fold recurses down to zero first, then adds scaled(n) at each depth on the way back.
 */
#include "calls.h"

int fold(int n)
{
	if (n > 0)
		fold(n - 1);
	calls_seen += scaled(n);
	return n;
}

int scaled(int x)
{
	int y = x * 3;

	calls_seen += y;
	return y + 1;
}
