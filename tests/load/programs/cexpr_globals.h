/* The globals of the C expression program, one of each integer type, a
   typedef, an enumeration tag, bit fields in one word and function
   pointers. The program defines them for the target; the tests define the
   same objects on the host, so that the host compiler gives what C makes
   of each expression the debugger evaluates. */
typedef unsigned char u8;
enum mode { MODE_IDLE, MODE_RUN = 4 };
struct bits {
	unsigned low : 3;
	unsigned mid : 5;
	int high : 8;
};
union overlay {
	unsigned nibble : 4;
	unsigned char byte;
	int word;
};

u8 g_u8 = 200;
char g_char = 'x';
short g_sh = -32768;
unsigned short g_ush = 40000;
unsigned char g_oct = 0177;
int g_int = 7;
int g_neg = -5;
unsigned g_uint = 0x123456EF;
long long g_ll = -5000000000LL;
unsigned long long g_ull = 0x123456789ABCDEF0ULL;
enum mode g_mode = MODE_RUN;
struct bits g_bits = {5, 17, -3};
union overlay g_overlay = {.word = 0x12345678};

int add(int a, int b)
{
	return a + b;
}

int sub(int a, int b)
{
	return a - b;
}

int (*g_ops[2])(int, int) = {add, sub};
