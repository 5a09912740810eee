/* Types of every kind the reader describes. */
typedef unsigned char byte;

/* Bit fields on four base types, whose widths add up to 3 + 5 + 4 + 2 + 16 = 30 bits. */
struct flags {
	unsigned mode : 3;
	unsigned level : 5;
	int sign : 4;
	byte small : 2;
	unsigned short wide : 16;
};

union word {
	int i;
	float f;
	byte b[4];
};

/* BLUE follows GREEN and so is 6; DEEP gives the enumeration a negative value. */
enum colour { RED, GREEN = 5, BLUE, DEEP = -2 };

struct node {
	int key;
	char name[7];
	short grid[3][4];
	struct node *next;
	union word value;
	enum colour colour;
	struct flags flags;
	const volatile long long big;
	void *opaque;
};

typedef struct node node_t;
struct incomplete;

node_t nodes[2];
struct incomplete *dangling;
enum colour palette = BLUE;
union word scratch;
unsigned long long counter64;
double ratio = 0.5;
_Bool ready;

int (*handler)(int, char);

/* Counts nodes by following next until it is null, so a null list gives 0. */
int count_nodes(const node_t *list)
{
	int n = 0;
	for (; list; list = list->next)
		n++;
	return n;
}
