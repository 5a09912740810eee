/* Values whose places -O1 computes. offset's o is its return value plus
   one and k eight minus a value read back, each computed from a register
   where neither has a register of its own; shift's parameter n is a saved
   register minus five, the register holding n + 5. find's m lies in
   registers member by member, its gain nowhere while it is not known. */
volatile int g_sink;
volatile int g_seed = 75;

struct match {
	int dist;
	int len;
	int gain;
};

__attribute__((noinline)) int step(int v)
{
	g_sink = v;
	return v + 1;
}

__attribute__((noinline)) int offset(int n)
{
	int t = step(n);
	int o = t + 1;
	g_sink = o * 4;
	int u = g_sink;
	int k = 8 - u;
	g_sink = k * 8;
	g_sink = t;
	return u;
}

__attribute__((noinline)) int shift(int n)
{
	int up = n + 5;
	step(up);
	g_sink = 0;
	step(up);
	return up;
}

__attribute__((noinline)) struct match find(int a)
{
	struct match m;
	m.dist = step(a);
	m.len = step(a - 2);
	g_sink = m.dist;
	m.gain = step(m.dist * m.len);
	g_sink = m.len;
	return m;
}

int main(void)
{
	struct match m = find(11);
	g_sink = m.gain;
	g_sink = offset(g_seed) + shift(g_seed);
	return 0;
}
