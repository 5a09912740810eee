/*
 * The small run-time of the bare-metal program: the string and memory
 * functions it calls, and _exit, which stops the CPU with BREAK.
 */
#include "sample/runtime.h"

char *strcpy(char *dest, const char *src)
{
	char *d = dest;

	while ((*d++ = *src++) != 0)
		;
	return dest;
}

int strcmp(const char *a, const char *b)
{
	while (*a != 0 && *a == *b) {
		a++;
		b++;
	}
	return (int)(unsigned char)*a - (int)(unsigned char)*b;
}

void *memcpy(void *dest, const void *src, size_t count)
{
	unsigned char *d = dest;
	const unsigned char *s = src;

	while (count-- > 0)
		*d++ = *s++;
	return dest;
}

void *memset(void *dest, int value, size_t count)
{
	unsigned char *d = dest;

	while (count-- > 0)
		*d++ = (unsigned char)value;
	return dest;
}

void _exit(int status)
{
	/* Status in a0 for whoever looks at the stopped CPU. */
	register int code __asm__("a0") = status;

	for (;;)
		__asm__ volatile("break" : : "r"(code));
}
