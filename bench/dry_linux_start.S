/* Start of the sample built as a Linux program for qemu-mips: the global
   pointer and main's argument save area, then main; exit with its value
   should it return (it does not). */
	.set	noreorder
	.text
	.globl	_start
	.ent	_start
_start:
	la	$gp, _gp
	addiu	$sp, $sp, -16
	jal	main
	nop
	move	$a0, $v0
	li	$v0, 4001		/* exit */
	syscall
	.end	_start
