/*
 * Builds the command line and environment of a tovik-cli process and hands both to run_program;
 * logging in is two such runs, each of which must exit with 0.
 */
#include "support/cli_runner.hpp"

namespace tovik::test {

bool CliRunner::log_in_as_demo() const {
  // The password travels on standard input, and only once the id was stored.
  return run({"settings", "set", "REG_LOGIN_ID", "tovik-demo"}).exit_code == 0 &&
         run({"settings", "set", "REG_LOGIN_PW"}, "demo-pass-42\n").exit_code == 0;
}

ProcessResult CliRunner::run(std::vector<std::string> args, const std::string& input) const {
  std::vector<std::string> all = {"--data-root", data_root()};
  // The test's own file wins over the site's; with neither, no "--config" is passed.
  if (!config.empty())
    all.insert(all.begin(), {"--config", config});
  else if (site_)
    all.insert(all.begin(), {"--config", site_->config_path()});
  all.insert(all.end(), args.begin(), args.end());
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + home_.file("config"), "XDG_DATA_HOME=" + home_.file("xdg"),
                                  "TZ=UTC", "no_proxy=127.0.0.1,localhost", "TOVIK_CONFIG="};
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  return run_program("tovik-cli", all, input, env);
}

}  // namespace tovik::test
