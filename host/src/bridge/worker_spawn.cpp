#include "bridge/worker_spawn.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

namespace pelbrook {
namespace {

// Writing to a worker that has died must fail with an error, not end the
// host: a SIGPIPE that would kill the process is ignored instead (a handler
// someone else installed is left in place).
void ignore_broken_pipes() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
  });
}

std::error_code last_error() { return {errno, std::system_category()}; }

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

std::expected<Pipe, std::error_code> make_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::unexpected(last_error());
  return Pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A descriptor that becomes readable when the process ends (none on kernels
// without pidfd support, which then get no timed wait).
UniqueFd open_pidfd(pid_t pid) { return UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))); }

}  // namespace

std::expected<SpawnedWorker, SpawnFailure> spawn_worker(const WorkerLaunchSpec& spec,
                                                        const boost::asio::any_io_executor& executor) {
  ignore_broken_pipes();
  // The child's chdir fails with the same errors as a missing program would:
  // try the folder first, so that its failure is told as what it is.
  if (UniqueFd folder(::open(spec.cwd.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); !folder) {
    return std::unexpected(SpawnFailure{last_error(), true});
  }
  auto input = make_pipe();
  if (!input) return std::unexpected(SpawnFailure{input.error()});
  auto output = make_pipe();
  if (!output) return std::unexpected(SpawnFailure{output.error()});
  auto errors = make_pipe();
  if (!errors) return std::unexpected(SpawnFailure{errors.error()});
  if (::fcntl(input->write.get(), F_SETFL, O_NONBLOCK) != 0) return std::unexpected(SpawnFailure{last_error()});

  SpawnSetup setup;
  ::posix_spawn_file_actions_adddup2(&setup.actions, input->read.get(), 0);
  ::posix_spawn_file_actions_adddup2(&setup.actions, output->write.get(), 1);
  ::posix_spawn_file_actions_adddup2(&setup.actions, errors->write.get(), 2);
  ::posix_spawn_file_actions_addchdir_np(&setup.actions, spec.cwd.c_str());
  // Its own process group, default signal handling and no blocked signals,
  // whatever the host itself has set.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  ::posix_spawnattr_setpgroup(&setup.attributes, 0);
  ::posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  ::posix_spawnattr_setsigmask(&setup.attributes, &unblocked);

  std::vector<std::string> argv_texts{spec.program};
  argv_texts.insert(argv_texts.end(), spec.args.begin(), spec.args.end());
  std::vector<std::string> env_texts = worker_environment(environ, spec.envs);
  std::vector<char*> argv = pointers_to(argv_texts);
  std::vector<char*> envp = pointers_to(env_texts);

  pid_t pid = -1;
  int result;
  if (spec.program.find('/') != std::string::npos) {
    // A relative path names a file from the host's folder, not the worker's.
    std::error_code error;
    const std::string program = std::filesystem::absolute(spec.program, error).string();
    if (error) return std::unexpected(SpawnFailure{error});
    result = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
  } else {
    result = ::posix_spawnp(&pid, spec.program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
  }
  if (result != 0) return std::unexpected(SpawnFailure{std::error_code(result, std::system_category())});
  WorkerChild child(pid, open_pidfd(pid));
  // The readers get copies of the read ends; the originals close with their pipes.
  const int stdout_copy = ::fcntl(output->read.get(), F_DUPFD_CLOEXEC, 0);
  const int stderr_copy = ::fcntl(errors->read.get(), F_DUPFD_CLOEXEC, 0);
  if (stdout_copy < 0 || stderr_copy < 0) {
    const std::error_code error = last_error();
    if (stdout_copy >= 0) ::close(stdout_copy);
    if (stderr_copy >= 0) ::close(stderr_copy);
    return std::unexpected(SpawnFailure{error});  // dropping the child kills it
  }
  boost::asio::posix::stream_descriptor stdout_pipe(executor, stdout_copy);
  boost::asio::posix::stream_descriptor stderr_pipe(executor, stderr_copy);
  return SpawnedWorker{std::move(child), std::move(input->write), std::move(stdout_pipe), std::move(stderr_pipe)};
}

}  // namespace pelbrook
