/* The C expression program: its globals, a call through each function
   pointer, a structure whose members' types have long tags (watch lines
   that reach the end of their buffer), and a static of the same name as
   one in the other unit. */
#include "tests/load/programs/cexpr_globals.h"

volatile int sink;
static int counter = 1;

struct a_member_type_whose_tag_is_long_enough_to_push_the_equals_sign_of_its_watch_line_to_the_last_columns_of_the_line_buffer_so_that_nothing_fits_after_it {
	int value;
};
typedef struct a_member_type_whose_tag_is_long_enough_to_push_the_equals_sign_of_its_watch_line_to_the_last_columns_of_the_line_buffer_so_that_nothing_fits_after_it long_tag;

struct holder {
	long_tag first_member_of_the_holder_abcde;
	long_tag second_member_of_the_holder_abcd;
};

int unit_count(void);

void hold(void)
{
	struct holder h = {{1}, {2}};

	sink = h.first_member_of_the_holder_abcde.value + h.second_member_of_the_holder_abcd.value;
}

int main(void)
{
	hold();
	sink = g_ops[0](g_int, 1) + g_ops[1](2, 1);
	sink += counter + unit_count();
	return sink;
}
