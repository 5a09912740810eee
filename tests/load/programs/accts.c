/* Accounts on a list, sorted by balance at -O2: the walk's step and its
   test are two statement rows of one line, and the loop comes back to the
   second. */
struct acct {
	int id;
	int balance;
	struct acct *next;
};

struct acct accts[6] = {{1, 40, &accts[1]}, {2, 10, &accts[2]}, {3, 30, &accts[3]},
			{4, 20, &accts[4]}, {5, 60, &accts[5]}, {6, 50, 0}};
volatile int total;

int count_below(struct acct *list, int limit)
{
	int n = 0;
	for (struct acct *a = list; a; a = a->next) {
		const char *k;
		for (k = (const char *)&a->balance; *k == 0; k++)
			;
		if (a->balance < limit)
			n++;
	}
	return n;
}

void sort_accts(struct acct *a, int n)
{
	int i, j;
	for (i = 1; i < n; i++) {
		struct acct key = a[i];
		for (j = i - 1; j >= 0 && a[j].balance > key.balance; j--)
			a[j + 1] = a[j];
		a[j + 1] = key;
	}
}

int main(void)
{
	total = count_below(accts, 35);
	sort_accts(accts, 6);
	return total;
}
