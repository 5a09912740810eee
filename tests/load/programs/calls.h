/* The calls program: two units that call each other, for the back-trace,
   the print and the breakpoint tests. A record of many members and a list
   are summed in calls_main.c; calls_fold.c holds a recursion and a helper
   that -O2 inlines into it while keeping its own copy for the other unit. */
struct record {
	int identifier;
	int category;
	int population;
	int threshold;
	int remainder;
	int generation;
	int allowance;
	int elevation;
	int magnitude;
	int frequency;
	int reference;
	int tolerance;
	int sequence;
	int direction;
	int checksum;
};

struct item {
	int value;
	int weight;
	struct item *next;
};

extern volatile int calls_seen;

int fold(int n);
int scaled(int x);
int tally(const struct record *r);
int walk(const struct item *it);
