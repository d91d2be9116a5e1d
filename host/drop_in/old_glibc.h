/* Included before every C++ file of the stand-in built against glibc 2.4
   (cmake/arm-linux-gnueabi-glibc-2.4.cmake; quarn_host_flags): what today's
   C++ headers name and those old C headers lack. Declared only; nothing
   here is called. */
#ifndef QUARN_OLD_GLIBC_H
#define QUARN_OLD_GLIBC_H

#include <fcntl.h>
#include <stddef.h>
#include <time.h>

/* Linux has had it since 2.6.23 and ignored unknown open flags before. */
#ifndef O_CLOEXEC
#define O_CLOEXEC 02000000
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* C11 */
void* aligned_alloc(size_t alignment, size_t size);
int at_quick_exit(void (*function)(void));
void quick_exit(int status) __attribute__((__noreturn__));
int timespec_get(struct timespec* ts, int base);

/* The long double functions: a long double is a double on this ABI, and
   glibc 2.4 declares none of them. */
long double acoshl(long double);
long double asinhl(long double);
long double atanhl(long double);
long double cbrtl(long double);
long double erfcl(long double);
long double erfl(long double);
long double exp2l(long double);
long double expm1l(long double);
long double lgammal(long double);
long double log1pl(long double);
long double log2l(long double);
long double logbl(long double);
long double nearbyintl(long double);
long double rintl(long double);
long double roundl(long double);
long double tgammal(long double);
long double truncl(long double);
long double copysignl(long double, long double);
long double fdiml(long double, long double);
long double fmaxl(long double, long double);
long double fminl(long double, long double);
long double hypotl(long double, long double);
long double nextafterl(long double, long double);
long double nexttowardl(long double, long double);
long double remainderl(long double, long double);
long double fmal(long double, long double, long double);
int ilogbl(long double);
long long llrintl(long double);
long long llroundl(long double);
long lrintl(long double);
long lroundl(long double);
long double nanl(const char*);
long double remquol(long double, long double, int*);
long double scalblnl(long double, long);
long double scalbnl(long double, int);

#ifdef __cplusplus
}
/* glibc 2.4's math.h declares the BSD int isinf(double) and isnan(double),
   which C++11's bool std::isinf and std::isnan may not meet: renamed away
   (its own macros of those names then replace these, and <cmath> drops
   them). */
#define isinf quarn_glibc_2_4_isinf
#define isnan quarn_glibc_2_4_isnan
#endif
#endif
