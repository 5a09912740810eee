/* Functions, their locals, blocks, statics and recursion. */
int count_nodes(const void *list);

static int hits;
int total;

static int square(int x)
{
	return x * x;
}

int depth(int n)
{
	/* Kept across calls, so depth(4) recursing down to depth(0) returns 5 there, one for each
	   call. */
	static int calls;
	int here = n * 3;
	calls++;
	if (n <= 0)
		return calls;
	{
		int inner = here + square(n);
		volatile int seen = inner;
		total += seen;
		return depth(n - 1) + inner;
	}
}

int main(void)
{
	int result = depth(4);
	/* count_nodes gets a null list here, so it adds 0. */
	hits += result + count_nodes(0);
	return hits;
}
