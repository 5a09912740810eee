/* Frames whose descriptions advance far: a body of some hundred
   instructions and one of some thousand between the prologue and the
   epilogue, so that the assembler writes one- and two-byte advances, and a
   frame whose size the call decides, kept by its frame pointer. */
volatile int sink;

#define TOUCH4(n) sink = (n); sink = (n) + 1; sink = (n) + 2; sink = (n) + 3;
#define TOUCH16(n) TOUCH4(n) TOUCH4(n + 4) TOUCH4(n + 8) TOUCH4(n + 12)
#define TOUCH64(n) TOUCH16(n) TOUCH16(n + 16) TOUCH16(n + 32) TOUCH16(n + 48)

int sized(int n);
int medium(int x);

/* First, so that the functions the fuzz script looks at after main are
   these. */
int main(void)
{
	return sized(16) + medium(1);
}

int medium(int x)
{
	TOUCH64(x)
	return sink;
}

int large(int x)
{
	TOUCH64(x) TOUCH64(x + 64) TOUCH64(x + 128) TOUCH64(x + 192)
	TOUCH64(x + 256) TOUCH64(x + 320) TOUCH64(x + 384) TOUCH64(x + 448)
	return medium(sink);
}

int sized(int n)
{
	volatile char bytes[n];
	bytes[0] = (char)n;
	return large(bytes[0]);
}
