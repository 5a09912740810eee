#include "calls.h"

struct record rec = {1001, 2, 30000, 400, 5, 60, 7000, 800, 9, 10,
		     11000, 12, 130, 14, 15000};
struct item items[3] = {{1, 10, &items[1]}, {2, 20, &items[2]}, {3, 30, 0}};
int history[100];
volatile int calls_seen;
int result;

int tally(const struct record *r)
{
	calls_seen++;
	return r->identifier + r->population + r->checksum;
}

int walk(const struct item *it)
{
	int sum = 0;

	while (it) {
		sum += scaled(it->value) + it->weight;
		it = it->next;
	}
	return sum;
}

/* Started by start.S or entered directly; the break ends the run either way. */
int main(void)
{
	int total;

	total = tally(&rec);
	fold(6);
	total += walk(items);
	result = total;
	__asm__ volatile("break");
	return total;
}
