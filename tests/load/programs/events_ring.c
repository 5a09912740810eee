/*
 * Stores a word and adds its second half, whichever bits byte order makes it, to total.
 */
#include "events.h"

struct ring g_ring = {1, 2, {0x12345678u}, 0x100000002ull};

void ring_put(struct ring *r, unsigned int word)
{
	r->word = word;
	r->total += r->lo;
	r->head++;
}
