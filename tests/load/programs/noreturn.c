/* A failure handler that never returns, called as the last instruction of
   its caller: main, or with THROUGH_RUN a function main calls, ends with the
   call and its delay slot, so that the return address lies past its end. */
volatile int fail_code;

__attribute__((noreturn, noinline)) void fail(int code)
{
    fail_code = code;
    for (;;)
        fail_code++;
}

static int check(int v)
{
    if (v > 2)
        fail(v);
    return v * 2;
}

#ifdef THROUGH_RUN
__attribute__((noinline)) int run(int v)
{
    return check(v);
}

int main(void)
{
    return run(3) + 1;
}
#else
int main(void)
{
    return check(3);
}
#endif
