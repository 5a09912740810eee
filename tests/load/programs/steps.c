/* Line steps over loops of each form, a switch, calls and a recursion,
   built unoptimised and optimised: where P stops is where gdb's next
   stops on the same code. */
volatile int sink;

int twice(int x)
{
	return 2 * x;
}

int fact(int n)
{
	if (n <= 1)
		return 1;
	return n * fact(n - 1);
}

int main(void)
{
	int i = 0, total = 0;

	for (i = 0; i < 3; i++)
		total += twice(i);
	while (i > 0) {
		i--;
		sink = i;
	}
	do {
		total++;
	} while (total < 10);
	while (i < 4) i++;
	switch (total) {
	case 10:
		sink = 1;
		break;
	default:
		sink = 2;
	}
	total += fact(3);
	if (total > 5)
		sink = total;
	else
		sink = 0;
	return total;
}
