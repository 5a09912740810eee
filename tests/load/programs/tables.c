/* A static local structure of 40,000 bytes that gcc replaces by its value
   where it is read, kept in the debug information as a constant block far
   longer than a value the debugger shows, beside a constant int. */
struct table {
    int words[10000];
};

volatile int tables_sink;

__attribute__((noinline)) int pick(int i)
{
    static const struct table big = {{5, 6, 7, 8}};
    static const int scale = 3;
    tables_sink = i;
    return big.words[1] * scale + i;
}

int main(void)
{
    return pick(tables_sink);
}
