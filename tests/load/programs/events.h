/* An event-driven program of four units: a state machine whose actions
   begin with an inlined helper, a ring of recent events whose word shares
   its place with its halves and bytes, and a filter with a 64-bit sum. */
typedef unsigned long long u64;

struct machine {
	int state;
	int count;
	int last;
	unsigned char log[8];
};

struct ring {
	unsigned short head;
	unsigned short tail;
	union {
		unsigned int word;
		struct {
			unsigned short hi, lo;
		};
		unsigned char b[4];
	};
	u64 total;
};

extern struct machine g_mach;
extern struct ring g_ring;
extern volatile int sink;

int act_reset(int ev, void *ctx);
int act_step(int ev, void *ctx);
void ring_put(struct ring *r, unsigned int word);
long long filt_run(const short *in, int n);
void filt_keep(int n, double level);
