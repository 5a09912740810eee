/* Recursive functions that test their arguments before they make their
   frames, built at -O1. */
struct node {
    int value;
    struct node *next;
};

static struct node cells[5];
volatile int list_seen;

int list_sum(const struct node *n)
{
    if (!n)
        return 0;
    list_seen += n->value;
    return n->value + list_sum(n->next);
}

unsigned gcd(unsigned a, unsigned b)
{
    if (b == 0)
        return a;
    list_seen++;
    return gcd(b, a % b);
}

int main(void)
{
    for (int i = 0; i < 5; ++i) {
        cells[i].value = i + 1;
        cells[i].next = i < 4 ? &cells[i + 1] : 0;
    }
    int s = list_sum(&cells[0]);
    return s + (int)gcd(1071, 462);
}
