/* The state machine's driver, built at -Os. */
#include "sm.h"

struct machine g_mach;
static const int events[6] = {1, 4, 9, 2, 7, 3};

int sm_run(struct machine *m, const int *ev, int n)
{
    int steps = 0;
    while (n-- > 0) {
        m->state = sm_table[m->state](*ev++, m);
        steps++;
    }
    return steps;
}

int main(void)
{
    return sm_run(&g_mach, events, 6);
}
