/* The two loops the simulator's speed is measured on, run the same way on
   the simulated board and under qemu-mips: an integer loop (ALU operations
   and a branch) and a table-driven CRC-32 (byte loads, table loads, shifts).
   peer_run returns a value that depends on every round, so that both sides
   can be checked to have done the same work. */
#include "bench/peer/loops.h"

static unsigned int crc_table[256];
static unsigned char crc_data[4096];

static unsigned int integer_loop(unsigned int rounds)
{
	unsigned int a = 1, b = 2, c = 3, i;

	for (i = 0; i < rounds; i++) {
		a += b ^ i;
		b = (b << 3) - a;
		c += (a & b) | (c >> 5);
		a ^= c + 0x9E3779B9u;
	}
	return a ^ b ^ c;
}

static void crc_setup(void)
{
	unsigned int n, k, c;

	for (n = 0; n < 256; n++) {
		c = n;
		for (k = 0; k < 8; k++)
			c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
		crc_table[n] = c;
	}
	for (n = 0; n < sizeof crc_data; n++)
		crc_data[n] = (unsigned char)(n * 7 + (n >> 3));
}

/* CRC-32 of the data block, `rounds` times over, each round seeded with
   the one before. */
static unsigned int crc_loop(unsigned int rounds)
{
	unsigned int crc = 0, r, n;

	crc_setup();
	for (r = 0; r < rounds; r++) {
		crc = ~crc;
		for (n = 0; n < sizeof crc_data; n++)
			crc = crc_table[(crc ^ crc_data[n]) & 0xFF] ^ (crc >> 8);
		crc = ~crc;
	}
	return crc;
}

unsigned int peer_run(unsigned int loop, unsigned int rounds)
{
	return loop == PEER_LOOP_CRC32 ? crc_loop(rounds) : integer_loop(rounds);
}
