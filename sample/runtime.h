/* The bare-metal run-time of the sample and test programs. */
#ifndef SAMPLE_RUNTIME_H
#define SAMPLE_RUNTIME_H

#include <stddef.h>

char *strcpy(char *dest, const char *src);
int   strcmp(const char *a, const char *b);
void *memcpy(void *dest, const void *src, size_t count);
void *memset(void *dest, int value, size_t count);
void  _exit(int status) __attribute__((noreturn));

#endif
