# Encodings for the disassembler's comparison with objdump.
# MIPS II: coprocessor 3 and the generic coprocessor operations.
	.set noreorder
	.set noat
	.text
L:
	bc3f	L
	bc3f	.+8
	bc3fl	L
	bc3fl	.+8
	bc3t	L
	bc3t	.+8
	bc3tl	L
	bc3tl	.+8
	cfc3	$2,$12
	cfc3	$31,$3
	ctc3	$2,$12
	ctc3	$31,$3
	c0	0x1234567
	c1	0x1ffffff
	c2	0x0123456
	c3	0x5
