/* A structure of a pointer and a count that -O2 keeps in registers member
   by member: walk's c is a1 and, once step has returned, v0. */
volatile int g_sink;
volatile int g_seed = 75;

struct cursor {
	volatile int *at;
	int n;
};

__attribute__((noinline)) int step(int v)
{
	g_sink = v;
	return v + 1;
}

__attribute__((noinline)) struct cursor walk(int a)
{
	struct cursor c;
	c.at = a ? &g_seed : &g_sink;
	c.n = step(a);
	g_sink = *c.at + c.n;
	c.n = step(c.n);
	g_sink = c.n;
	return c;
}

int main(void)
{
	struct cursor c = walk(3);
	return c.n;
}
