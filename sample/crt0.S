/*
 * Start-up code of the bare-metal program.  _start is the first
 * instruction of .text.  It asks the debugger's system-call stub for the
 * memory layout, takes the defaults when nothing answered (a3 still set),
 * sets the stack and global pointers, clears the zero-initialised sections
 * listed in .secinfo and calls main.
 */
	.set	noreorder
	.set	noat

	.section .text.startup_code, "ax", @progbits
	.globl	_start
	.type	_start, @function
	.ent	_start
_start:
	li	$a0, 0x14		/* ask for the memory layout */
	jal	__dotsyscall
	li	$a3, 1			/* (delay slot) 1: nobody answered */

	la	$sp, __stack_end
	beqz	$a3, 1f			/* answered: v0 holds the stack end */
	nop
	b	2f
	nop
1:	move	$sp, $v0
2:
	la	$gp, __sdabase		/* small-data base ... */
	li	$t0, 0x8000
	addu	$gp, $gp, $t0		/* ... reached with signed 16-bit offsets */

	la	$t0, __secinfo_start
	la	$t1, __secinfo_end
3:	beq	$t0, $t1, 6f
	nop
	lw	$t2, 0($t0)		/* {start, 0, size} */
	lw	$t3, 8($t0)
	addiu	$t0, $t0, 12
	addu	$t3, $t2, $t3
4:	beq	$t2, $t3, 3b
	nop
	sb	$zero, 0($t2)
	b	4b
	addiu	$t2, $t2, 1
6:
	addiu	$sp, $sp, -16		/* argument save area of main */
	jal	main
	nop
	jal	_exit
	move	$a0, $v0
	.end	_start
	.size	_start, . - _start

/* The system-call stub: the debugger's service works at another entry,
   so it returns at once and leaves a3 alone. */
	.section .syscall, "ax", @progbits
	.globl	__dotsyscall
	.type	__dotsyscall, @function
	.ent	__dotsyscall
__dotsyscall:
	nop
	jr	$ra
	nop
	.end	__dotsyscall
	.size	__dotsyscall, . - __dotsyscall
