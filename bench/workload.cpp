#include "workload.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace bench {

std::string source_dir() { return LIBVALIDATOR_BENCH_SOURCE_DIR; }

Workload::Workload(int n, uint64_t seed) : n_(n), data_(make_dataset(n, seed)) {
  char pattern[] = "/tmp/libvalidator-bench-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot create a temporary directory");
  directory_ = pattern;
  limits_path_ = directory_ + "/limits.json";
  FILE* file = std::fopen(limits_path_.c_str(), "w");
  if (!file) throw std::runtime_error("cannot write " + limits_path_);
  std::fwrite(data_.limits.data(), 1, data_.limits.size(), file);
  std::fclose(file);
  spec_ = cfg_load_config_file((source_dir() + "/bench-spec.json").c_str());
  if (!spec_) throw std::runtime_error("cannot load bench-spec.json");
}

Workload::~Workload() {
  cfg_release(spec_);
  std::remove(limits_path_.c_str());
  rmdir(directory_.c_str());
}

void Workload::use_limits() const { setenv("LIMIT_FILE", limits_path_.c_str(), 1); }

}  // namespace bench
