/* Calls into the other unit from a function written on one line, the
   last of its unit. */
int f(int x);

int log_str(const char *s)
{
    int n = 0;
    while (s[n])
        n++;
    return n;
}

int main(void) { int r = f(3); return r + log_str("done"); }
