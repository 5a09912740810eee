#include "events.h"

struct machine g_mach;

/* Logs the event in the machine's ring of recent events. */
static inline void note_event(struct machine *m, int ev)
{
	m->log[m->count & 7] = (unsigned char)ev;
	m->count++;
}

int act_reset(int ev, void *ctx)
{
	struct machine *m = ctx;

	note_event(m, ev);
	m->state = 0;
	m->last = ev;
	return m->count;
}

int act_step(int ev, void *ctx)
{
	struct machine *m = ctx;

	note_event(m, ev);
	m->state += ev;
	return m->state;
}
