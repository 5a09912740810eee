/* The table: a static hash function, a static of the name the main unit
   has too, and a quicksort that gcc clones for its one constant array. */
#include "htab.h"

#define BUCKETS 16

static struct entry pool[32];
static struct entry *buckets[BUCKETS] = {0};
static int used = 0;
static int pick = 7;

static __attribute__((noinline)) unsigned int hash_fnv(const char *s)
{
    unsigned int h = 2166136261u;
    while (*s)
        h = (h ^ (unsigned char)*s++) * 16777619u;
    return h;
}

int table_put(const char *key, int value)
{
    /* BUCKETS is 16, so the bucket is the hash's low four bits. */
    unsigned int b = hash_fnv(key) % BUCKETS;
    struct entry *e = &pool[used++];
    e->key = key;
    e->value = value;
    /* The new entry goes at its bucket's head, so a later put of the same key hides the earlier
       one from table_get. */
    e->next = buckets[b];
    buckets[b] = e;
    pick += value;
    if (on_event)
        on_event(value, &uart0);
    return (int)b;
}

int table_get(const char *key)
{
    const char *k;
    const char *p;
    for (struct entry *e = buckets[hash_fnv(key) % BUCKETS]; e; e = e->next) {
        for (k = e->key, p = key; *k && *k == *p; k++, p++)
            ;
        /* The scan stops at the first difference or at e's key's end; the keys match only when
           both pointers then hold the same byte, as when both reach their terminators. */
        if (*k == *p)
            return e->value + pick;
    }
    return -1;
}

static void qsort_ll(int lo, int hi, long long *a)
{
    if (lo >= hi)
        return;
    long long pivot = a[(lo + hi) / 2];
    int i = lo, j = hi;
    /* The partition is around the middle value: once i and j cross, lo..j holds values no greater
       than the pivot and i..hi values no smaller. */
    while (i <= j) {
        while (a[i] < pivot)
            i++;
        while (a[j] > pivot)
            j--;
        if (i <= j) {
            long long t = a[i];
            a[i] = a[j];
            a[j] = t;
            i++;
            j--;
        }
    }
    qsort_ll(lo, j, a);
    qsort_ll(i, hi, a);
}

void sort_times(int n)
{
    /* n - 1 is the last index, so an n of 0 or 1 returns at once. */
    qsort_ll(0, n - 1, run_times);
}
