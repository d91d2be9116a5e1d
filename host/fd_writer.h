// An output stream on a file descriptor that keeps the reason of the first
// failed write (a full disk, a closed descriptor), which a stream's state
// alone loses: a program whose output went nowhere must not end as if it
// had been written.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <streambuf>

namespace ivhost {

class fd_writer : public std::streambuf {
  public:
    explicit fd_writer(int fd) : fd_(fd) { setp(buf_, buf_ + sizeof buf_); }
    fd_writer(const fd_writer&) = delete;
    fd_writer& operator=(const fd_writer&) = delete;
    // errno of the first write that failed, 0 while none has.
    int error() const { return err_; }

  protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    int sync() override { return drain() ? 0 : -1; }

  private:
    // Writes what is buffered. After a failure the rest is dropped: it
    // cannot reach its reader any more in the order it was written.
    bool drain() {
        const char* at = pbase();
        while (err_ == 0 && at < pptr()) {
            const ssize_t n = write(fd_, at, static_cast<size_t>(pptr() - at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                err_ = n < 0 ? errno : EIO;
                break;
            }
            at += n;
        }
        setp(buf_, buf_ + sizeof buf_);
        return err_ == 0;
    }

    int fd_;
    int err_ = 0;
    char buf_[65536];
};

}  // namespace ivhost
