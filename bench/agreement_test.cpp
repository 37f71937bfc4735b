// The benchmark compares this library with the peer on the same data; the
// comparison means something only if both judge the data alike.

#include <gtest/gtest.h>

#include "generator.h"
#include "libvalidator/libvalidator.h"
#include "peer.h"
#include "workload.h"

namespace {

using libvalidator::Cause;

// Our verdict on a configuration text; `why` receives path and reason.
bool ours(bench::Workload const& w, std::string const& text, std::string* why,
          std::string* path = nullptr) {
  lcw_data_t* config = cfg_parse_buffer(text.c_str());
  if (!config) {
    *why = "does not parse";
    return false;
  }
  Cause cause;
  bool const valid = libvalidator::validate_config_json(config, nullptr, w.spec(), cause);
  *why = cause.path_string + ": " + cause.reason;
  if (path) *path = cause.path_string;
  cfg_release(config);
  return valid;
}

TEST(BenchAgreement, BothAcceptTheGeneratedConfigurationAtEverySize) {
  bench::Peer peer(bench::source_dir());
  ASSERT_TRUE(peer.ok());
  for (int n : {1, 2, 4, 8}) {
    SCOPED_TRACE("N=" + std::to_string(n));
    bench::Workload w(n);
    w.use_limits();
    std::string why;
    EXPECT_TRUE(ours(w, w.data().config, &why)) << why;
    EXPECT_TRUE(peer.check(w.data().peer, &why)) << why;
  }
}

TEST(BenchAgreement, BothRejectEveryBrokenVariant) {
  bench::Peer peer(bench::source_dir());
  ASSERT_TRUE(peer.ok());
  bench::Workload w(1);
  w.use_limits();
  for (bench::BrokenCase const& c : bench::make_broken_cases()) {
    SCOPED_TRACE(c.name);
    std::string why, path;
    EXPECT_FALSE(ours(w, c.config, &why, &path)) << "accepted by this library";
    EXPECT_EQ(path, c.path) << why;
    EXPECT_FALSE(peer.check(c.peer, &why)) << "accepted by the peer";
  }
}

TEST(BenchData, SameSeedGivesTheSameBytesAndSizeScalesLinearly) {
  bench::Dataset const a = bench::make_dataset(2, 7), b = bench::make_dataset(2, 7);
  EXPECT_EQ(a.config, b.config);
  EXPECT_EQ(a.limits, b.limits);
  EXPECT_NE(a.config, bench::make_dataset(2, 8).config);
  int const one = bench::make_dataset(1).parameters;
  EXPECT_GT(one, 2000);
  EXPECT_LT(one, 5000);
  // Only the fixed single objects (system, web, ssh, addresses) do not grow.
  EXPECT_NEAR(bench::make_dataset(8).parameters, 8.0 * one, 0.01 * 8 * one);
}

}  // namespace
