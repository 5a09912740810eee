/* The shared program's header: globals that one unit defines and every
   unit that includes this declares, and a function declared the same way. */
struct pair {
	int a, b;
};

extern struct pair g_pair;
extern int g_count;
extern int g_items[4];
extern int g_index[3];
extern int *g_pp;
extern int g_codes[];   /* its size only where it is defined */

int pair_sum(const struct pair *p);
