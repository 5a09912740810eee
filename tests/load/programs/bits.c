/* A bit writer whose byte output is inlined into its flush: a step over
   the flush's lines passes the inlined body as one call. */
struct bitwriter {
	unsigned char *out;
	int pos;
	int limit;
	unsigned acc;
	int count;
};

unsigned char buffer[64];
struct bitwriter writer;
volatile int overflowed;


/* The output of one byte, inlined where it is called: its body is a block
   of bw_flush's code. */

static void bw_byte(struct bitwriter *bw, unsigned b)
{
	if (bw->pos >= bw->limit) {
		overflowed = 1;
		return;
	}
	bw->out[bw->pos++] = (unsigned char)b;
}

void bw_put(struct bitwriter *bw, unsigned bits, int n)
{
	bw->acc = (bw->acc << n) | (bits & ((1u << n) - 1));
	bw->count += n;
	while (bw->count >= 8) {
		bw->count -= 8;
		bw_byte(bw, bw->acc >> bw->count);
	}
}

/* Writes what is left of the accumulator, padded with zero bits. */




int bw_flush(struct bitwriter *bw)
{
	int padded = 0;
	if (bw->count > 0) {
		padded = 8 - bw->count;
		bw_byte(bw, bw->acc << padded);
		bw->count = 0;
	}
	bw->acc = 0;
	return padded;
}

int main(void)
{
	writer.out = buffer;
	writer.limit = sizeof buffer;
	bw_put(&writer, 5, 3);
	bw_put(&writer, 0x1ff, 9);
	return bw_flush(&writer);
}
