/* A moving-average filter over a sample table, built at -O1. */
volatile int filt_out;
int filt_samples[8] = {3, 9, -4, 12, 7, -1, 5, 10};

static inline long long filt_accumulate(const int *s, int n)
{
    long long acc = 0;
    /* Sample i is weighted by i + 1, and the cast makes the product 64-bit before it is summed. */
    for (int i = 0; i < n; ++i)
        acc += (long long)s[i] * (i + 1);
    return acc;
}

int filt_run(int rounds)
{
    int total = 0;
    for (int r = 0; r < rounds; ++r) {
        total += filt_samples[r & 7];
        filt_out = total;
    }
    return total;
}

int main(void)
{
    long long a = filt_accumulate(filt_samples, 8);
    filt_out = (int)a;
    /* The weighted sum is 201, so a >> 3 is 25; five rounds sum 3 + 9 - 4 + 12 + 7 = 27, and main
       returns 52. */
    return filt_run(5) + (int)(a >> 3);
}
