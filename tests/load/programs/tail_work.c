/* A unit whose last function ends its code: the code of f's closing brace
   is the last of the unit. The reload test rebuilds it with retired()
   taken away and a function of three lines in its place, two lines more
   above f(). */
int g_calls;

int retired(int v) { return v - g_calls; }
int f(int x)
{
    int y = x * 3 + g_calls;
    g_calls = y;
    return y - 1;
}
