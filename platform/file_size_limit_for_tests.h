// A limit on the size of the files this process writes (RLIMIT_FSIZE), as a
// disk that fills at a given byte: a write past it fails with EFBIG (the
// signal the kernel would send is ignored meanwhile). The limit and the
// signal are put back when the object goes; Lift() raises the limit at once,
// as a user who makes room.
#ifndef COMPRAS_PLATFORM_FILE_SIZE_LIMIT_FOR_TESTS_H_
#define COMPRAS_PLATFORM_FILE_SIZE_LIMIT_FOR_TESTS_H_

#include <signal.h>
#include <sys/resource.h>

#include <stdexcept>

namespace compras::testing_support {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &before_) != 0) throw std::runtime_error("getrlimit");
    previous_signal_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit");
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    ::signal(SIGXFSZ, previous_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  void Lift() { ::setrlimit(RLIMIT_FSIZE, &before_); }

 private:
  rlimit before_{};
  sighandler_t previous_signal_ = SIG_DFL;
};

}  // namespace compras::testing_support

#endif  // COMPRAS_PLATFORM_FILE_SIZE_LIMIT_FOR_TESTS_H_
