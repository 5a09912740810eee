/* A packet built by an inlined helper whose loops fill it: a step over the
   line that calls it passes the whole body at once. */
struct packet {
	unsigned char type;
	unsigned char length;
	unsigned char sum;
	unsigned char data[16];
};

struct packet out;
const char greeting[] = "hello, board";
volatile int sent;

static inline void make_packet(struct packet *p, int type, const char *text)
{
	int n = 0;
	p->type = (unsigned char)type;
	while (text[n] && n < 16) { p->data[n] = (unsigned char)text[n]; n++; }
	p->length = (unsigned char)n;
	p->sum = 0;
	for (int i = 0; i < n; i++) p->sum += p->data[i];
}

int send_packet(int type)
{
	int before = sent;
	make_packet(&out, type, greeting);
	sent = before + out.length;
	return out.sum;
}

int main(void)
{
	return send_packet(3);
}
