#include "key_repeat.h"

#include <algorithm>
#include <cstddef>

namespace frontend {

bool key_repeater::press(int key_id, int code, int64_t now) {
    for (const held_key& k : held_)
        if (k.id == key_id) return false;
    held_.push_back({key_id, code});
    repeating_ = key_id;
    due_ = now + repeat_delay_ms;
    return true;
}

int key_repeater::release(int key_id) {
    for (size_t i = 0; i < held_.size(); ++i) {
        if (held_[i].id != key_id) continue;
        int code = held_[i].code;
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
        // Like a keyboard, an older key still held does not start repeating again.
        if (repeating_ == key_id) {
            repeating_ = -1;
            due_ = -1;
        }
        return code;
    }
    return -1;
}

std::vector<int> key_repeater::release_all() {
    std::vector<int> codes;
    for (const held_key& k : held_) codes.push_back(k.code);
    held_.clear();
    repeating_ = -1;
    due_ = -1;
    return codes;
}

bool key_repeater::holds(int key_id) const {
    return std::any_of(held_.begin(), held_.end(),
                       [key_id](const held_key& k) { return k.id == key_id; });
}

int64_t key_repeater::next_due() const {
    return due_;
}

int key_repeater::fire(int64_t now) {
    if (repeating_ < 0) return -1;
    for (const held_key& k : held_) {
        if (k.id == repeating_) {
            // Counting from the later of the two times drops missed repeats: due at 600 but taken
            // at 1000, the next comes at 1150, not 750.
            due_ = std::max(due_, now) + repeat_interval_ms;
            return k.code;
        }
    }
    return -1;
}

}  // namespace frontend
