/* Locals of a main that gcc puts in .text.startup, outside the range its
   unit gives with strict DWARF 2: main's frame base is a location list
   placed against that range, so it covers none of main. The structures
   live in main's frame, where keep reads the pairs, and so do the text
   and the result that scan writes; meet and keep move doubles without
   arithmetic, as the board has no floating-point unit. */
struct pair {
	double x, y;
};
struct hit {
	int ok;
	double t;
};
enum scan_err { SCAN_OK, SCAN_BAD_CHAR };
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

__attribute__((noinline)) void scan(char *bad, enum scan_err *err)
{
	bad[0] = 'Q';
	bad[1] = 'U';
	bad[2] = '*';
	bad[3] = '=';
	bad[4] = bad[5] = bad[6] = bad[7] = 0;
	*err = g_sink ? SCAN_BAD_CHAR : SCAN_OK;
}

int main(void)
{
	struct pair a = {1.0, 2.0};
	struct pair b = {3.0, 8.0};
	struct hit h = meet(a, b);
	char bad[8];
	enum scan_err err;
	g_sink = h.ok;
	keep(&a, &b);
	scan(bad, &err);
	g_level = h.t;
	return err;
}
