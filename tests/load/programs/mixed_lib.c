/* The unit of the mixed-version programs built with a DWARF version other
   than 2: its functions keep their ELF symbols. */
int factor = 2;

int scale(int value)
{
    return value * factor;
}
