/* A hash table of named counts with an event callback, over two units:
   each unit has a static of the same name, the table's hash function is
   a static of its unit, and its sort of 64-bit times is called with one
   constant array. */
#ifndef HTAB_H
#define HTAB_H

struct uart_regs {
    volatile unsigned int data;
    volatile unsigned int status;
};

/* A callback that returns nothing, told of each value put. */
typedef void (*uart_hook)(int, struct uart_regs *);

struct entry {
    const char *key;
    int value;
    struct entry *next;
};

extern long long run_times[8];
extern struct uart_regs uart0;
extern uart_hook on_event;

int table_put(const char *key, int value);
int table_get(const char *key);
void sort_times(int n);

#endif
