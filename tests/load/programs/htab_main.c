/* The main unit: puts four keys with an event callback that counts them,
   sorts the times and reads one key back; its static pick is its own. */
#include "htab.h"

long long run_times[8] = {900000000007LL, -3, 42, 1LL << 40, 17, -900000000000LL, 5, 0};
struct uart_regs uart0;
uart_hook on_event;

static int pick = 3;
static int events = 0;

static void count_event(int value, struct uart_regs *regs)
{
    regs->data = (unsigned int)value;
    events += value;
    pick++;
}

static const char *const keys[] = {"alpha", "beta", "gamma", "delta"};

int main(void)
{
    int tick = 0;
    on_event = count_event;
    for (int i = 0; i < 4; i++)
        tick += table_put(keys[i], i + 1) + pick;
    sort_times(8);
    tick += table_get("gamma");
    uart0.status = (unsigned int)tick;
    return tick;
}
