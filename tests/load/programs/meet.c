/* Locals of a main that gcc puts in .text.startup, outside the range its
   unit gives with strict DWARF 2: main's frame base is a location list
   placed against that range, so it covers none of main. The structures
   live in main's frame, where keep reads the pairs; meet and keep move
   doubles without arithmetic, as the board has no floating-point unit. */
struct pair {
	double x, y;
};
struct hit {
	int ok;
	double t;
};
volatile int g_sink;
volatile double g_level;

__attribute__((noinline)) struct hit meet(struct pair a, struct pair b)
{
	struct hit h;
	h.ok = g_sink + 1;
	h.t = b.y;
	g_level = a.x;
	return h;
}

__attribute__((noinline)) void keep(const struct pair *a, const struct pair *b)
{
	g_level = a->y;
	g_level = b->x;
}

int main(void)
{
	struct pair a = {1.0, 2.0};
	struct pair b = {3.0, 8.0};
	struct hit h = meet(a, b);
	g_sink = h.ok;
	keep(&a, &b);
	g_level = h.t;
	return 0;
}
