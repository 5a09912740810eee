/* The other unit of the C expression program: a static of the name the
   first unit uses too. */
static int counter = 2;

int unit_count(void)
{
	return counter;
}
