/* Breakpoints: a loop that counts its rounds and calls a function in each
   one, so that a breakpoint's passes can be checked against the count. */
volatile int rounds;
volatile int sink;

int bump(int x)
{
	return x + 1;
}

int main(void)
{
	int i;

	for (i = 0; i < 5000; i++) {
		rounds++;
		/* a global label inside a function, where no line starts */
		__asm__ volatile("nop\n.globl mid_loop\nmid_loop: nop");
		sink = bump(sink);
	}
	return sink;
}
