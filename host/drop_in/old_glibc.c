/* What a static libstdc++ of today asks of the C library and glibc 2.4
   lacks, for the stand-in built against that C library
   (cmake/arm-linux-gnueabi-glibc-2.4.cmake), by the kernel's own calls. */
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

/* 0 is "not known to be single-threaded": libstdc++ then always uses its
   atomic operations, which is right in any case. */
char __libc_single_threaded = 0;

int utimensat(int dirfd, const char* path, const struct timespec times[2], int flags) {
    return (int)syscall(__NR_utimensat, dirfd, path, times, flags);
}

int getentropy(void* buffer, size_t length) {
    unsigned char* p = buffer;
    if (length > 256) {
        errno = EIO;
        return -1;
    }
    while (length > 0) {
        long n = syscall(__NR_getrandom, p, length, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        p += n;
        length -= (size_t)n;
    }
    return 0;
}

uint32_t arc4random(void) {
    uint32_t value;
    /* It cannot fail by its contract: a kernel without getrandom ends the
       program rather than give a guessable number. */
    if (getentropy(&value, sizeof value) != 0) abort();
    return value;
}
