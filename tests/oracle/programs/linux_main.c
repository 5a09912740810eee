/* Linux side for qemu-user: writes the result count and the results to
   standard output with raw system calls, then exits. No C library. */
#include "tests/oracle/programs/linux_syscall.h"
#include "tests/oracle/programs/oracle.h"

#if _MIPS_SIM == _ABIN32
#define SYS_write    6001
#define SYS_mprotect 6010
#define SYS_exit     6058
#else
#define SYS_write    4004
#define SYS_mprotect 4125
#define SYS_exit     4001
#endif
#define PROT_READ_WRITE_EXEC 7

static void write_all(const void *data, unsigned long size)
{
	const char *p = data;

	while (size > 0) {
		long done = raw_syscall3(SYS_write, 1, (long)p, (long)size);
		if (done <= 0)
			raw_syscall3(SYS_exit, 3, 0, 0);
		p += done;
		size -= (unsigned long)done;
	}
}

void oracle_make_executable(void *buffer, unsigned long size)
{
	unsigned long start = (unsigned long)buffer & ~4095ul;
	unsigned long end = ((unsigned long)buffer + size + 4095) & ~4095ul;

	if (raw_syscall3(SYS_mprotect, (long)start, (long)(end - start), PROT_READ_WRITE_EXEC) != 0)
		raw_syscall3(SYS_exit, 4, 0, 0);
}

static u32 results[ORACLE_MAX_RESULTS];

void _start(void)
{
	Results r = { results, 0 };
	u32 count;

	oracle_run(&r);
	count = r.count;
	write_all(&count, sizeof count);
	write_all(results, (r.count < ORACLE_MAX_RESULTS ? r.count : ORACLE_MAX_RESULTS) * sizeof(u32));
	raw_syscall3(SYS_exit, 0, 0, 0);
	for (;;)
		;
}
