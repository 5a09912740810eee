/* The DWARF 2 unit of the mixed-version programs: a global and a function
   whose symbols and lines stay when another unit's DWARF is not read. */
int counter = 7;
int scale(int);

int bump(int by)
{
    counter += by;
    return counter;
}

int main(void)
{
    int total = bump(3);
    return scale(total);
}
