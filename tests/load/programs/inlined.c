/* A function whose lines lie in several places when optimised: its
   out-of-line copy and its copies inlined into main. */
volatile int sink;
int table[8];

int scale(int x)
{
	int y = x * 3;
	table[x & 7] = y;
	sink = y;
	return y + 1;
}

int main(void)
{
	int total = 0;
	int i;

	for (i = 0; i < 4; i++)
		total += scale(i);
	sink = total;
	table[1] = total * 2;
	return total;
}
