#ifndef LIBVALIDATOR_BENCH_WORKLOAD_H_
#define LIBVALIDATOR_BENCH_WORKLOAD_H_

// One benchmark size: the generated data, its limits file written to a
// temporary directory, and the specification of bench/bench-spec.json.

#include <string>

#include "generator.h"
#include "libvalidator/config_tree.h"

namespace bench {

// A limits file in a temporary directory of its own, removed with it.
class LimitsFile {
 public:
  explicit LimitsFile(std::string const& text);
  ~LimitsFile();
  LimitsFile(LimitsFile const&) = delete;
  LimitsFile& operator=(LimitsFile const&) = delete;

  std::string const& path() const { return path_; }
  // Points LIMIT_FILE at this file (the walk reads it there).
  void use() const;

 private:
  std::string directory_;
  std::string path_;
};

class Workload {
 public:
  explicit Workload(int n, uint64_t seed = 1);
  ~Workload();
  Workload(Workload const&) = delete;
  Workload& operator=(Workload const&) = delete;

  // Points LIMIT_FILE at this size's limits file.
  void use_limits() const { limits_.use(); }

  int n() const { return n_; }
  Dataset const& data() const { return data_; }
  std::string const& limits_path() const { return limits_.path(); }
  lcw_data_t* spec() const { return spec_; }

 private:
  int n_;
  Dataset data_;
  LimitsFile limits_;
  lcw_data_t* spec_ = nullptr;
};

using libvalidator::Tree;

// Directory of bench-spec.json and bench-ap.yang.
std::string source_dir();

}  // namespace bench

#endif  // LIBVALIDATOR_BENCH_WORKLOAD_H_
