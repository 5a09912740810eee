/* The console test program's system-call entry: the debugger keeps a
   break on the entry's first word, serves the call from R1 and R2 there,
   and lets the program run on from it. It stands in for the weak entry of
   the start-up code. */
	.set	noreorder
	.text

/* int tolva_call(int number, unsigned argument): the call's result. */
	.globl	tolva_call
	.ent	tolva_call
tolva_call:
	.set	noat
	ori	$1, $a0, 0xFE00
	.set	at
	j	tolva_syscall		/* returns to the caller */
	move	$v0, $a1		/* (delay slot) */
	.end	tolva_call

	.globl	tolva_syscall
	.ent	tolva_syscall
tolva_syscall:
	nop				/* the debugger serves the call here */
	jr	$ra
	nop
	.end	tolva_syscall
