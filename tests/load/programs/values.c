/* Values of every C type that the print commands show, set by the program
   itself, and the calls that the back-trace walks: a recursion that ends in
   a leaf, and a function whose locals change from line to line. */
typedef unsigned char byte;

struct flags {
	unsigned mode : 3;
	unsigned level : 5;
	int sign : 4;
	byte small : 2;
	unsigned short wide : 16;
};

enum colour { RED, GREEN = 5, BLUE, DEEP = -2 };

struct point {
	short x;
	short y;
};

struct record {
	int key;
	char name[8];
	struct point at;
	int grid[2][3];
	struct record *next;
	enum colour colour;
};

/* Bit fields that start one byte into a word. */
struct shifted {
	char pad;
	struct flags f;
} __attribute__((packed));

union word {
	int i;
	byte b[4];
};

char letter;
char newline;
unsigned char small_byte;
short short_neg;
unsigned short ushort_max;
int int_neg;
unsigned uint_big;
long long wide_neg;
unsigned long long wide_big;
/* The board has no floating-point unit: these are set when loaded. */
float single = 1.5f;
double twice = -0.25;
_Bool yes;
enum colour named;
enum colour unnamed;
char text[8];
int numbers[3];
char *string;
int *pointer;
struct record first;
struct record second;
union word word;
struct flags bits;
struct shifted odd;
int got_mode, got_level, got_sign, got_small, got_wide, got_odd_level, got_odd_sign;
int total;

void set_values(void)
{
	letter = 'A';
	newline = '\n';
	small_byte = 200;
	short_neg = -1;
	ushort_max = 65535;
	int_neg = -1;
	uint_big = 3000000000u;
	wide_neg = -5000000000ll;
	wide_big = 0x123456789abcdefull;
	yes = 1;
	named = GREEN;
	unnamed = (enum colour)7;
	text[0] = 'a';
	text[1] = 'b';
	numbers[0] = 1;
	numbers[1] = 2;
	numbers[2] = 3;
	string = "abc";
	pointer = &numbers[1];
	first.key = 10;
	first.name[0] = 'x';
	first.at.x = -3;
	first.at.y = 4;
	first.grid[1][2] = 12;
	first.next = &second;
	first.colour = BLUE;
	second.key = 20;
	word.i = 0x01020304;
	bits.mode = 5;
	bits.level = 17;
	bits.sign = -3;
	bits.small = 2;
	bits.wide = 0xBEEF;
	odd.f.level = 21;
	odd.f.sign = -2;
}

/* The fields as gcc reads them. */
void read_bits(void)
{
	got_mode = bits.mode;
	got_level = bits.level;
	got_sign = bits.sign;
	got_small = bits.small;
	got_wide = bits.wide;
	got_odd_level = odd.f.level;
	got_odd_sign = odd.f.sign;
}

int leaf(int n)
{
	struct point here;

	here.x = n;
	here.y = 2;
	return n + total + here.x - here.y;
}

int fact(int n)
{
	int r;

	if (n <= 1)
		r = leaf(n);
	else
		r = n * fact(n - 1);
	return r;
}

int steps(int a)
{
	int x = a * 2;
	int y = x + 1;

	x = x + y;
	y = x * 3;
	return x + y;
}

int main(void)
{
	set_values();
	read_bits();
	total = fact(4) + steps(5);
	total += leaf(0);
	read_bits();
	return total;
}
