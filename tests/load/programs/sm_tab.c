/* The state table of a small state machine, built at -Os. */
#include "sm.h"

int g_log[8];
int g_log_count;

static void log_it(int value)
{
    g_log[g_log_count & 7] = value;
    g_log_count++;
}

int act_idle(int ev, struct machine *m)
{
    log_it(ev);
    m->count++;
    return ev > 0 ? 1 : 0;
}

int act_run(int ev, struct machine *m)
{
    m->count += ev;
    log_it(m->count);
    return m->count > 20 ? 0 : 1;
}

const action sm_table[2] = {act_idle, act_run};
