/*
 * dry built for the host: the benchmark's own source, with main renamed and
 * a hook at the end of each Proc0 run that counts the runs and, after the
 * requested number, prints the globals and both records (while Proc0's frame
 * still holds them) and exits.
 *
 * Usage: dry_host <runs of Proc0>
 */
#include <stdio.h>
#include <stdlib.h>

static long RunsWanted = 1;
static long RunsDone;
static void dry_run_done(void);

#define main dry_main
#define DRY_RUN_DONE dry_run_done
#include "sample/dry.c"
#undef main

static void print_record(const char *name, RecordPtr r)
{
	printf("%s.PtrComp %s\n", name,
	       r->PtrComp == PtrGlb ? "PtrGlb" : r->PtrComp == PtrGlbNext ? "PtrGlbNext" : "other");
	printf("%s.Discr %d\n", name, (int)r->Discr);
	printf("%s.EnumComp %d\n", name, (int)r->EnumComp);
	printf("%s.IntComp %d\n", name, r->IntComp);
	printf("%s.StringComp %.30s\n", name, r->StringComp);
}

static void dry_run_done(void)
{
	if (++RunsDone < RunsWanted)
		return;
	printf("Version %s\n", Version);
	printf("ChkData %d\n", ChkData);
	printf("IntGlob %d\n", IntGlob);
	printf("BoolGlob %d\n", BoolGlob);
	printf("Char1Glob %c\n", Char1Glob);
	printf("Char2Glob %c\n", Char2Glob);
	print_record("PtrGlb", PtrGlb);
	print_record("PtrGlbNext", PtrGlbNext);
	exit(0);
}

int main(int argc, char **argv)
{
	if (argc > 1)
		RunsWanted = strtol(argv[1], NULL, 10);
	if (RunsWanted < 1) {
		fprintf(stderr, "dry_host: the number of runs must be at least 1\n");
		return 2;
	}
	dry_main();
	return 1;
}
