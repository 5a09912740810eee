/* Start of a bare-metal oracle program: stack, then main; BREAK when done. */
	.set	noreorder
	.text
	.globl	_start
	.ent	_start
_start:
	la	$sp, __stack_top
	jal	oracle_bare_main
	addiu	$sp, $sp, -32		/* (delay slot) argument save area */
1:	break
	b	1b
	nop
	.end	_start
