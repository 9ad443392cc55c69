// tovik-cli as a test runs it: a home of its own (configuration and data
// folders), optionally pointed at the test listing site and logged in with its
// demo account.
#pragma once

#include <string>
#include <vector>

#include "support/fake_site_runner.hpp"
#include "support/test_support.hpp"

namespace tovik::test {

class CliRunner {
 public:
  CliRunner() = default;
  // Against the site (not owned; it must outlive the runner): every run gets
  // its installation settings file.
  explicit CliRunner(const FakeSite& site) : site_(&site) {}
  void use_site(const FakeSite& site) { site_ = &site; }

  // The demo account in the settings; false when a step failed.
  bool log_in_as_demo() const;

  // Runs tovik-cli with "--data-root" (and "--config" with a site) before the
  // arguments, the home's XDG folders, TZ=UTC and no proxy for 127.0.0.1.
  ProcessResult run(std::vector<std::string> args, const std::string& input = "") const;

  std::string data_root() const { return home_.file("data"); }
  std::string file(const std::string& name) const { return home_.file(name); }
  // Extra environment for every run ("NAME=value").
  std::vector<std::string> extra_env;
  // A configuration file of the test's own instead of the site's.
  std::string config;

 private:
  const FakeSite* site_ = nullptr;
  TempDir home_;
};

}  // namespace tovik::test
