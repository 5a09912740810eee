/* The loops as a Linux program for qemu-mips, without a C library:
   `loops <loop number> <rounds>` writes the result in hex and a newline. */
#include "bench/peer/loops.h"
#include "tests/oracle/programs/linux_syscall.h"

#define SYS_exit  4001
#define SYS_write 4004

static unsigned int decimal(const char *text)
{
	unsigned int v = 0;

	while (text && *text >= '0' && *text <= '9')
		v = v * 10 + (unsigned int)(*text++ - '0');
	return v;
}

/* stack: argc, then the argument pointers, as the kernel starts a program. */
void peer_linux_main(long *stack)
{
	char **argv = (char **)(stack + 1);
	unsigned int result, i;
	char text[9];

	if (stack[0] < 3)
		raw_syscall3(SYS_exit, 2, 0, 0);
	result = peer_run(decimal(argv[1]), decimal(argv[2]));
	for (i = 0; i < 8; i++)
		text[i] = "0123456789abcdef"[(result >> (28 - 4 * i)) & 15];
	text[8] = '\n';
	raw_syscall3(SYS_write, 1, (long)text, 9);
	raw_syscall3(SYS_exit, 0, 0, 0);
}
