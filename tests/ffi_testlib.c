/* Functions for the foreign-function tests, for the cases the C library cannot show:
   packed struct arguments and results, struct-pointer fields, sixteen arguments, text
   the callee changes in place and a returned null text. */
#include <ctype.h>
#include <stddef.h>
#include <string.h>

#pragma pack(push, 1)
/* Laid out like the struct [tag [char] n [int] d [double] name [string]]. */
struct qt_rec {
    char tag;
    int n;
    double d;
    char* name;
};
/* Laid out like the struct [v [int] next [struct!]]. */
struct qt_node {
    int v;
    struct qt_node* next;
};
#pragma pack(pop)

/* Wraps like the machine does (no signed overflow). */
int qt_add(int a, int b) { return (int)((unsigned)a + (unsigned)b); }

static int calls;
int qt_count(void) { return ++calls; }
void qt_nothing(void) { ++calls; }

/* Each argument has its own weight, so a dropped, swapped or cut argument shows. */
long qt_sum16(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9,
              int a10, int a11, int a12, int a13, int a14, int a15, int a16) {
    int a[16] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16};
    long sum = 0;
    for (int i = 0; i < 16; ++i) sum += (long)(i + 1) * a[i];
    return sum;
}

double qt_mix16(int a1, double d1, int a2, double d2, int a3, double d3, int a4, double d4,
                int a5, double d5, int a6, double d6, int a7, double d7, int a8, double d8) {
    int a[8] = {a1, a2, a3, a4, a5, a6, a7, a8};
    double d[8] = {d1, d2, d3, d4, d5, d6, d7, d8};
    double sum = 0;
    for (int i = 0; i < 8; ++i) sum += (i + 1) * a[i] + (i + 1) * 100 * d[i];
    return sum;
}

float qt_halve(float x) { return x / 2; }
long qt_twice(long x) { return x * 2; }
char qt_next_char(char c) { return (char)(c + 1); }
int qt_is_positive(int x) { return x > 0; }

char* qt_upcase(char* s) {
    for (char* p = s; *p; ++p) *p = (char)toupper((unsigned char)*p);
    return s;
}
const char* qt_null_text(void) { return NULL; }
int qt_text_len2(const char* a, const char* b) { return (int)(strlen(a) + strlen(b)); }

int qt_rec_sum(const struct qt_rec* r) {
    if (!r) return -1;
    return r->tag + r->n + (int)r->d + (r->name ? (int)strlen(r->name) : 0);
}
void qt_rec_fill(struct qt_rec* r) {
    r->tag = 'Z';
    r->n = 77;
    r->d = 2.5;
    r->name = "filled";
}
struct qt_rec* qt_rec_make(int n) {
    static struct qt_rec rec;
    rec.tag = 'M';
    rec.n = n;
    rec.d = n / 2.0;
    rec.name = "made";
    return &rec;
}
struct qt_rec* qt_rec_null(void) { return NULL; }

int qt_node_sum(const struct qt_node* n) {
    int sum = 0;
    for (; n; n = n->next) sum += n->v;
    return sum;
}
