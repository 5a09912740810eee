/* Values in general registers and parameters at their functions' first
   instructions: floats and doubles of code for a board without a
   floating-point unit, 64-bit parameters in register pairs and on the
   stack, a structure passed by value over the argument registers and the
   caller's stack, a structure result, a static local. */
volatile float g_gain = -64067.25f;
volatile float g_level;
volatile double g_mix;
volatile long long g_total;
volatile int sink;
int ring[8];
struct stat {
	int min;
	int max;
	long long sum;
	int count;
} g_made;

float scale(int n)
{
	float scaled = g_gain;
	int i;

	for (i = 0; i < n; i++)
		g_level = scaled;
	sink = n;
	return scaled;
}

double mixd(double a, float b, int n)
{
	g_level = b;
	sink = n;
	return a;
}

long long apply_op(char op, long long a, long long b, int line, int col, unsigned char flags)
{
	long long r;

	if (op == '*')
		r = a * b;
	else
		r = a - b;
	sink = line + col + flags;
	return r;
}

void stat_add(struct stat s, short v)
{
	sink = s.min + s.max + (int)s.sum + s.count + v;
}

struct stat stat_make(int min, short v)
{
	struct stat s = {min, v, min, 1};

	return s;
}

void log_event(int code)
{
	static int pos;

	ring[pos] = code;
	pos = (pos + 1) & 7;
}

int main(void)
{
	struct stat st = {11701, 32767, 132786, 5};
	int i;

	g_level = scale(3);
	g_mix = mixd(2.0, 3.0f, 3);
	for (i = 0; i < 3; i++) {
		g_total += apply_op("+-*"[i], 27 + i, 27 - 2 * i, i + 1, 2 * i, (unsigned char)(6 - 3 * i));
		log_event(i + 40);
	}
	stat_add(st, -7);
	g_made = stat_make(-3, 9);
	return sink;
}
