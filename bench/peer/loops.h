/* The benchmark loops shared by the simulated board and qemu-mips. */
#ifndef PEER_LOOPS_H
#define PEER_LOOPS_H

#define PEER_LOOP_INTEGER 0
#define PEER_LOOP_CRC32   1

unsigned int peer_run(unsigned int loop, unsigned int rounds);

#endif
