/* A machine's state indexes sm_table; each action returns the next state. */
struct machine {
    int state;
    int count;
};
typedef int (*action)(int ev, struct machine *m);
extern const action sm_table[2];
int sm_run(struct machine *m, const int *events, int n);
