/*
 * A Workload generates its dataset first, because the limits file is written from it, then loads
 * the specification; on destruction the specification is released before the temporary file goes.
 */
#include "workload.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace bench {

std::string source_dir() { return LIBVALIDATOR_BENCH_SOURCE_DIR; }

LimitsFile::LimitsFile(std::string const& text) {
  char pattern[] = "/tmp/libvalidator-bench-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot create a temporary directory");
  directory_ = pattern;
  path_ = directory_ + "/limits.json";
  FILE* file = std::fopen(path_.c_str(), "w");
  if (!file) throw std::runtime_error("cannot write " + path_);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

LimitsFile::~LimitsFile() {
  // The file goes first, since rmdir removes only an empty directory.
  std::remove(path_.c_str());
  rmdir(directory_.c_str());
}

// Replaces an earlier LIMIT_FILE, so the object must outlive whatever reads the variable.
void LimitsFile::use() const { setenv("LIMIT_FILE", path_.c_str(), 1); }

Workload::Workload(int n, uint64_t seed)
    : n_(n), data_(make_dataset(n, seed)), limits_(data_.limits) {
  spec_ = cfg_load_config_file((source_dir() + "/bench-spec.json").c_str());
  if (!spec_) throw std::runtime_error("cannot load bench-spec.json");
}

Workload::~Workload() { cfg_release(spec_); }

}  // namespace bench
