/* Names and types of every length and nesting a user's program may have. */
typedef struct a_structure_whose_tag_is_longer_than_most_people_would_ever_type_in_a_debugger_session_but_that_the_compiler_keeps_whole_in_its_debug_information {
	unsigned a_bit_field_of_one_bit : 1;
	unsigned a_bit_field_of_thirty_one_bits : 31;
	signed char negative : 3;
	/* A 40-bit field, wider than any int field, in a long long. */
	long long wide : 40;
} long_named_t;

/* Enumerators at both ends of a 32-bit int; -0x7FFFFFFF - 1 reaches the lowest value without an
   out-of-range literal. */
enum named_states { STATE_IDLE, STATE_RUNNING = 0x7FFFFFFF, STATE_BACK = -0x7FFFFFFF - 1 };

struct outer {
	struct {
		int x, y;
	} point;
	/* Anonymous union: its members are reached straight from the outer structure, as o->u. */
	union {
		float f;
		unsigned u;
		unsigned char bytes[4];
	};
	struct outer *self;
	long_named_t names[2][3];
	enum named_states state;
	int (*callbacks[4])(struct outer *, const char *);
	/* Flexible array member, with no size of its own. */
	char text[];
};

static struct outer the_outer_object_with_a_name_long_enough_to_cross_the_reader_buffers_and_the_line_of_the_screen_and_then_some_more_characters_still;
long_named_t a_global_array_of_long_named_structures[5];
volatile const unsigned short *const pointer_to_volatile = 0;
enum named_states current_state = STATE_RUNNING;

static int helper_with_static_local(int n)
{
	static int calls;
	int total = 0;
	for (int i = 0; i < n; i++) {
		int square = i * i;
		total += square + calls;
	}
	return total + calls++;
}

int main(void)
{
	struct outer *o = &the_outer_object_with_a_name_long_enough_to_cross_the_reader_buffers_and_the_line_of_the_screen_and_then_some_more_characters_still;
	o->self = o;
	/* With calls at 0, n = 4 sums the squares 0+1+4+9 = 14, stored into wide. */
	o->names[1][2].wide = helper_with_static_local(4);
	a_global_array_of_long_named_structures[3].negative = -2;
	current_state = o->state;
	/* The static object starts zeroed, so this returns 0. */
	return o->point.x + (int)o->u;
}
