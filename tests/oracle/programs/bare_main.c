/* Bare-metal side: the results stay in memory, where the test reads them
   through the symbols oracle_results and oracle_count. */
#include "tests/oracle/programs/oracle.h"

u32 oracle_results[ORACLE_MAX_RESULTS];
u32 oracle_count;

void oracle_make_executable(void *buffer, unsigned long size)
{
	(void)buffer;
	(void)size;
}

void oracle_bare_main(void)
{
	Results r = { oracle_results, 0 };

	oracle_run(&r);
	oracle_count = r.count;
}
