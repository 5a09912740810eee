/* Stepping and running: a leaf, a recursive function, a loop that calls
   them (once through a pointer), and a loop without end. */
volatile int sink;
int stop_spinning;
int (*volatile through)(int);

int leaf(int x)
{
	return x + 3;
}

int fact(int n)
{
	if (n <= 1)
		return 1;
	return n * fact(n - 1);
}

void spin(void)
{
	while (!stop_spinning)
		sink++;
}

int main(void)
{
	int i;

	for (i = 0; i < 3; i++)
		sink += leaf(i);
	sink += fact(4);
	through = leaf;
	sink += through(5);
	spin();
	return sink;
}
