/* Start of the loops on the simulated board: the loop number in a0 and the
   round count in a1 as the benchmark set them; the result in v0 at the
   BREAK that ends the run. */
	.set	noreorder
	.text
	.globl	_start
	.ent	_start
_start:
	la	$sp, __stack_top
	jal	peer_run
	addiu	$sp, $sp, -32		/* (delay slot) argument save area */
1:	break
	b	1b
	nop
	.end	_start
