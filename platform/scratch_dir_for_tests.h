// A fresh directory for one platform test, removed with everything in it when
// the test ends. Helpers for the tests that run a second process.
#ifndef COMPRAS_PLATFORM_SCRATCH_DIR_FOR_TESTS_H_
#define COMPRAS_PLATFORM_SCRATCH_DIR_FOR_TESTS_H_

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

namespace compras::testing_support {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "compras-platform-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path operator/(const std::string& relative) const { return dir_ / relative; }

 private:
  std::filesystem::path dir_;
};

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A pair of pipes between this process and a forked child, to sequence them:
// each side sends one byte and the other waits for it.
class Rendezvous {
 public:
  Rendezvous() {
    if (::pipe(to_child_) != 0 || ::pipe(to_parent_) != 0) throw std::runtime_error("pipe");
  }
  ~Rendezvous() {
    for (int fd : {to_child_[0], to_child_[1], to_parent_[0], to_parent_[1]})
      if (fd >= 0) ::close(fd);
  }
  // Runs `body` in a child process, which exits with its return value (and
  // with 99 when it throws). Returns the child's pid.
  pid_t Fork(const std::function<int(Rendezvous&)>& body) {
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
      in_child_ = true;
      int code = 99;
      try {
        code = body(*this);
      } catch (...) {
      }
      ::_exit(code);
    }
    child_ = pid;
    return pid;
  }
  void Signal() {
    char c = 1;
    int fd = in_child_ ? to_parent_[1] : to_child_[1];
    if (::write(fd, &c, 1) != 1) throw std::runtime_error("rendezvous write");
  }
  // False when the other side went away.
  bool Wait() {
    char c;
    int fd = in_child_ ? to_child_[0] : to_parent_[0];
    return ::read(fd, &c, 1) == 1;
  }
  // The child's exit code (-1 when it did not exit normally).
  int Join() {
    int status = 0;
    if (::waitpid(child_, &status, 0) != child_) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int to_child_[2] = {-1, -1};
  int to_parent_[2] = {-1, -1};
  bool in_child_ = false;
  pid_t child_ = -1;
};

// The disk a file holds: its allocated blocks, room past its end included.
inline std::uint64_t AllocatedBytes(const std::filesystem::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_blocks) * 512 : 0;
}

// The most disk a complete file of `size` bytes may hold: its blocks and
// a few of the file system's own, no room past its end.
inline std::uint64_t MostAllocatedFor(std::uint64_t size) { return size + 64 * 1024; }

// Whether the file system of `dir` takes disk room ahead of a file's end
// (fallocate); where it does not, a test of that room has nothing to see.
inline bool TakesRoomAhead(const std::filesystem::path& dir) {
  const std::filesystem::path probe = dir / "room-probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool takes = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 1 << 20) == 0;
  ::close(fd);
  ::unlink(probe.c_str());
  return takes;
}

}  // namespace compras::testing_support

#endif  // COMPRAS_PLATFORM_SCRATCH_DIR_FOR_TESTS_H_
