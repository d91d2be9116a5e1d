// A minimal InkView program for planted bad binaries: built as quarn.app
// is, it passes the binary check; each planting breaks one rule.
#include <time.h>

#include "platform/inkview_app.h"

#ifdef PLANT_UNKNOWN_IMPORT
extern "C" void NotAnInkViewOperation(void) __attribute__((weak));
#endif

static int handler(int type, int, int) {
#ifdef PLANT_UNKNOWN_IMPORT
    if (NotAnInkViewOperation != nullptr) NotAnInkViewOperation();
#endif
    return type == static_cast<int>(time(nullptr));
}

int main() {
#ifdef PLANT_ARMV7
    // An instruction ARMv5TE lacks, run before anything else.
    __asm__ volatile("movw r0, #0" ::: "r0");
#endif
    InkViewMain(handler);
    return 0;
}
