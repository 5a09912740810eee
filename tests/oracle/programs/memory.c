/* Loads and stores of every width, signed and unsigned, aligned and
   unaligned (through packed records, which give the left/right forms). */
#include "tests/oracle/programs/oracle.h"

static volatile unsigned char pattern[32] __attribute__((aligned(8))) = {
	0x01, 0x82, 0x73, 0xF4, 0x15, 0xA6, 0x37, 0xC8, 0x79, 0x8A, 0xFB, 0x0C, 0xED, 0x5E, 0x9F, 0x60,
	0x80, 0x7F, 0xFF, 0x00, 0x11, 0xEE, 0x22, 0xDD, 0x33, 0xCC, 0x44, 0xBB, 0x55, 0xAA, 0x66, 0x99,
};

struct __attribute__((packed)) unaligned16 { unsigned char pad; unsigned short v; };
struct __attribute__((packed)) unaligned32 { unsigned char pad; u32 v; };
struct __attribute__((packed)) unaligned64 { unsigned char pad; u64 v; };

static volatile unsigned char scratch[48] __attribute__((aligned(8)));

/* The address, hidden from the optimiser, so that each access below is the
   one load or store of its own width and signedness. */
static const void *opaque(const volatile void *p)
{
	const void *q = (const void *)p;

	__asm__("" : "+r"(q));
	return q;
}

static void put_scratch(Results *r)
{
	unsigned i;

	for (i = 0; i < sizeof scratch; i += 4)
		put(r, ((u32)scratch[i] << 24) | ((u32)scratch[i + 1] << 16) |
		       ((u32)scratch[i + 2] << 8) | scratch[i + 3]);
}

static void clear_scratch(void)
{
	unsigned i;

	for (i = 0; i < sizeof scratch; i++)
		scratch[i] = 0x5A;
}

static void aligned_loads(Results *r)
{
	const signed char *sb = opaque(pattern);
	const unsigned char *ub = opaque(pattern);
	const short *sh = opaque(pattern);
	const unsigned short *uh = opaque(pattern);
	const s32 *sw = opaque(pattern);
	const u32 *uw = opaque(pattern);
	const u64 *d = opaque(pattern);
	unsigned i;

	for (i = 0; i < 32; i++) {
		put(r, (u32)(s32)sb[i]);
		put(r, ub[i]);
	}
	for (i = 0; i < 16; i++) {
		put(r, (u32)(s32)sh[i]);
		put(r, uh[i]);
	}
	for (i = 0; i < 8; i++) {
		put64(r, (u64)(s64)sw[i]);	/* n32: lw sign-extends ... */
		put64(r, (u64)uw[i]);		/* ... lwu does not */
	}
	for (i = 0; i < 4; i++)
		put64(r, d[i]);
}

static void aligned_stores(Results *r)
{
	unsigned i;

	clear_scratch();
	for (i = 0; i < 8; i++)
		scratch[i * 3 % 16] = (unsigned char)(0xC0 + i);
	for (i = 0; i < 4; i++)
		*(volatile unsigned short *)(scratch + 16 + i * 2) = (unsigned short)(0xBEE0 + i);
	*(volatile u32 *)(scratch + 24) = 0xCAFEF00D;
	*(volatile u32 *)(scratch + 28) = 0x80000001;
	*(volatile u64 *)(scratch + 32) = 0x0123456789ABCDEFull;
	*(volatile u64 *)(scratch + 40) = 0xFEDCBA9876543210ull;
	put_scratch(r);
}

static void unaligned_access(Results *r)
{
	unsigned off;

	for (off = 0; off < 16; off++) {
		volatile struct unaligned16 *h = (volatile void *)(pattern + off);
		volatile struct unaligned32 *w = (volatile void *)(pattern + off);
		volatile struct unaligned64 *d = (volatile void *)(pattern + off);

		put(r, h->v);
		put(r, w->v);
		put64(r, d->v);
	}
	for (off = 0; off < 8; off++) {
		clear_scratch();
		((volatile struct unaligned16 *)(void *)(scratch + off))->v = 0xA1B2;
		((volatile struct unaligned32 *)(void *)(scratch + 8 + off))->v = 0xC3D4E5F6;
		((volatile struct unaligned64 *)(void *)(scratch + 24 + off))->v = 0x1122334455667788ull;
		put_scratch(r);
	}
}

void oracle_run(Results *r)
{
	aligned_loads(r);
	aligned_stores(r);
	unaligned_access(r);
}
