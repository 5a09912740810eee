/* Start of a load-test program: stack, then main; BREAK when it returns. */
	.set	noreorder
	.text
	.globl	_start
	.ent	_start
_start:
	la	$sp, __stack_top
	la	$gp, _gp
	jal	main
	addiu	$sp, $sp, -16		/* (delay slot) argument save area */
1:	break
	b	1b
	nop
	.end	_start

/* The target's system-call entry: the debugger serves calls here. A
   program with calls of its own brings its entry (console_calls.S). */
	.weak	tolva_syscall
	.ent	tolva_syscall
tolva_syscall:
	jr	$ra
	nop
	.end	tolva_syscall
