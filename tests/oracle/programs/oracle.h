/* Shared by the oracle test programs: each fills a table of 32-bit results
   that the test compares between the simulator and qemu-user. */
#ifndef ORACLE_H
#define ORACLE_H

typedef unsigned int       u32;
typedef int                s32;
typedef unsigned long long u64;
typedef long long          s64;

#define ORACLE_MAX_RESULTS 32768

typedef struct {
	u32 *words;
	u32  count;
} Results;

static inline void put(Results *r, u32 value)
{
	if (r->count < ORACLE_MAX_RESULTS)
		r->words[r->count] = value;
	r->count++;
}

static inline void put64(Results *r, u64 value)
{
	put(r, (u32)(value >> 32));
	put(r, (u32)value);
}

/* Makes a buffer that the program writes code into executable: a no-op on
   the board, mprotect under Linux. */
void oracle_make_executable(void *buffer, unsigned long size);

/* Each program defines it; it returns with r->count words written. */
void oracle_run(Results *r);

#endif
