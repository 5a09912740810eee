/* Values that -O2 keeps in a register only while they are needed: after
   their last use the registers hold other values, and the parameters'
   registers move on in the loop. */
volatile int sink;
volatile unsigned long v_big = 4000000000u;
volatile long v_neg = -17;
const char text[] = "optimised";

int mix(const char *p, int n)
{
	unsigned long lu = v_big;
	long li = v_neg;
	int total = (int)(lu / 1000u) + (int)li;

	sink = total;
	for (int i = 0; i < n; i++)
		total += p[i] * 3;
	sink = ~total;
	return total;
}

int main(void)
{
	return mix(text, 5);
}
