/* Values without a place of their own, as an optimising gcc leaves them:
   parameters that its constant-propagation clones drop (an int, an
   unsigned and a double, the same constant at every call), structures
   passed by value in the argument registers (one over the four of them
   and the caller's stack, one with a pointer), a file static that it
   removes, and static locals of functions inlined where they are called,
   one of them called through a pointer as well. */
volatile unsigned sink;
volatile double dsink;
volatile unsigned x = 0x1234, y = 0x123b;
volatile double dx = 2.5, dy = 15.5;
static int last_match;

struct packet {
	int id;
	int len;
	int flags;
	char text[24];
};

struct tagged {
	const char *name;
	int weight;
};

static __attribute__((noinline)) unsigned spread(unsigned v, int bits, int step)
{
	unsigned r = 0;
	int i;

	for (i = 0; i < bits; i += step)
		r ^= v >> i;
	return r;
}

static __attribute__((noinline)) unsigned hash(const char *s, unsigned seed)
{
	unsigned h = seed;

	while (*s)
		h = h * 33 + *s++;
	return h;
}

static __attribute__((noinline)) double weigh(double w, double scale)
{
	dsink = scale;
	return w;
}

__attribute__((noinline)) int pkt_score(struct packet p)
{
	int score = p.id + p.len + p.flags;
	const char *c;

	for (c = p.text; *c; c++)
		score += *c;
	last_match = score;
	return score;
}

__attribute__((noinline)) int tag_weight(struct tagged t)
{
	return t.name[0] + t.weight;
}

static void note_solution(int n)
{
	static int seen;

	seen++;
	sink = seen * 100 + n;
}

static inline void count_hit(int n)
{
	static int hits;

	hits += n;
	sink = hits;
}

void (*volatile hook)(int) = count_hit;

__attribute__((noinline)) void place(int n)
{
	if (n & 1)
		note_solution(n);
	count_hit(n);
	sink += n;
}

struct packet packet = {7, 24, 1, "Sphinx of black quartz,"};
struct tagged tag = {"judge", 3};

int main(void)
{
	sink = spread(x, 16, 1) + spread(y, 8, 1);
	sink = hash("ab", 5381) + hash("cd", 5381);
	dsink = weigh(dx, 1.0);
	dsink = weigh(dy, 1.0);
	sink = pkt_score(packet);
	sink = tag_weight(tag);
	place(1);
	place(2);
	place(3);
	hook(10);
	return 0;
}
