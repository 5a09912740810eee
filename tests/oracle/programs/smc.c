/* Code written at run time: small functions stored into a buffer and
   called, then rewritten in place (whole words, single bytes, one word of
   a longer sequence) and called again, in the same loop. */
#include "tests/oracle/programs/oracle.h"

typedef u32 (*function)(u32);

static volatile u32 code[64] __attribute__((aligned(4096)));

#define JR_RA 0x03E00008u
#define NOP   0x00000000u

/* addiu v0, a0, imm */
static u32 addiu_v0_a0(unsigned imm) { return 0x24820000u | (imm & 0xFFFF); }
/* sll v0, v0, sa */
static u32 sll_v0(unsigned sa) { return 0x00021000u | ((sa & 31) << 6); }
/* xori v0, v0, imm */
static u32 xori_v0(unsigned imm) { return 0x38420000u | (imm & 0xFFFF); }

static u32 call(u32 x)
{
	function f = (function)(unsigned long)code;

	__asm__ volatile("" ::: "memory");
	return f(x);
}

void oracle_run(Results *r)
{
	volatile unsigned char *bytes = (volatile unsigned char *)code;
	unsigned i;

	oracle_make_executable((void *)code, sizeof code);
	code[0] = addiu_v0_a0(0);
	code[1] = JR_RA;
	code[2] = NOP;
	for (i = 0; i < 40; i++) {
		code[0] = addiu_v0_a0(i * 3);
		put(r, call(1000 + i));
		bytes[3] = (unsigned char)(i * 7);   /* the immediate's low byte (big-endian) */
		put(r, call(5));
	}
	/* A longer function: one word in the middle rewritten each round. */
	code[0] = addiu_v0_a0(1);
	code[1] = sll_v0(0);
	code[2] = xori_v0(0x55);
	code[3] = JR_RA;
	code[4] = NOP;
	for (i = 0; i < 32; i++) {
		code[1] = sll_v0(i);
		put(r, call(i));
		code[2] = xori_v0(i * 0x101);
		put(r, call(i));
	}
	/* The delay slot of the return rewritten. */
	for (i = 0; i < 16; i++) {
		code[4] = addiu_v0_a0(i);   /* v0 = a0 + i as the function returns */
		put(r, call(0x100 * i));
		code[4] = NOP;
		put(r, call(0x100 * i));
	}
}
