// Preloaded into dayroll: a file size limit of FILE_SIZE_LIMIT bytes set
// before main, as `ulimit -f` does, with SIGXFSZ left as the process got it
// (its default ends the process).
#include <sys/resource.h>

namespace {

__attribute__((constructor)) void LimitFileSize() {
  rlimit limit{FILE_SIZE_LIMIT, FILE_SIZE_LIMIT};
  setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace
