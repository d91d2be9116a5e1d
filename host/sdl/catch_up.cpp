#include "catch_up.h"

#include <algorithm>

#include "inkview/host.h"

namespace desktop {

void catch_up(key_repeater& keys, int64_t target, const std::function<void(int code)>& repeat) {
    for (int guard = 0; guard < 100000 && ivhost::app_running(); ++guard) {
        int64_t host = ivhost::now_ms();
        int64_t timer_due = ivhost::next_due_ms();
        int64_t repeat_due = keys.next_due();
        // On a tie the timer goes first: a repeat must be strictly earlier.
        if (repeat_due >= 0 && repeat_due <= target && (timer_due < 0 || repeat_due < timer_due)) {
            if (repeat_due > host) ivhost::advance_ms(repeat_due - host);
            if (!ivhost::app_running()) return;
            int code = keys.fire(ivhost::now_ms());
            if (code >= 0) repeat(code);
            continue;
        }
        if (timer_due >= 0 && timer_due <= target) {
            // An overdue timer advances by 0, never by a negative step.
            ivhost::advance_ms(std::max<int64_t>(timer_due - host, 0));
            // A timer due now that advancing did not run would spin forever.
            if (ivhost::now_ms() == host && ivhost::next_due_ms() == timer_due) break;
            continue;
        }
        break;
    }
    if (ivhost::app_running() && target > ivhost::now_ms())
        ivhost::advance_ms(target - ivhost::now_ms());
}

}  // namespace desktop
