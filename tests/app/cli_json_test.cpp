// One --json shape of a cache across commands: what show prints of a stored
// cache and what list prints of the same cache after its download.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "support/cli_runner.hpp"
#include "support/fake_site_runner.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

using nlohmann::json;

std::vector<json> json_lines(const std::string& out) {
  std::vector<json> objects;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) objects.push_back(json::parse(line));
  return objects;
}

TEST(CliJson, ShowAndListNameAndValueTheSharedFieldsAlike) {
  test::FakeSite site;
  ASSERT_TRUE(site.running());
  test::CliRunner cli(site);
  ASSERT_TRUE(cli.log_in_as_demo());
  ASSERT_EQ(cli.run({"search", "near", "35.6945", "139.8290"}).exit_code, 0);
  auto r = cli.run({"download", "--all", "--skip-description-images", "--skip-log-images", "--logs", "5"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  r = cli.run({"--json", "list"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<json> entries = json_lines(r.out);
  ASSERT_GE(entries.size(), 10u) << r.out;

  // The fields of a list entry that a record knows too, with the types a
  // script relies on.
  const std::map<std::string, json::value_t> shared = {{"code", json::value_t::string},
                                                       {"title", json::value_t::string},
                                                       {"type", json::value_t::number_integer},
                                                       {"type_name", json::value_t::string},
                                                       {"size", json::value_t::number_integer},
                                                       {"difficulty", json::value_t::number_float},
                                                       {"terrain", json::value_t::number_float},
                                                       {"latitude", json::value_t::number_float},
                                                       {"longitude", json::value_t::number_float},
                                                       {"owner", json::value_t::string},
                                                       {"guid", json::value_t::string},
                                                       {"placed", json::value_t::string},
                                                       {"found", json::value_t::boolean},
                                                       {"struck", json::value_t::boolean}};
  std::size_t compared = 0;
  std::set<std::string> kinds_seen;  // found, struck, half ratings: the table reaches each
  for (const json& entry : entries) {
    const std::string code = entry.at("code");
    r = cli.run({"--json", "show", code});
    if (r.exit_code == 1 && r.err.find("Tovik: 1015 ") == 0) continue;  // member only: not downloaded
    ASSERT_EQ(r.exit_code, 0) << code << ": " << r.err;
    ++compared;
    std::vector<json> shown = json_lines(r.out);
    ASSERT_EQ(shown.size(), 1u) << "one object for the cache: " << r.out;
    const json& cache = shown[0];
    std::set<std::string> common;
    for (auto& [name, value] : cache.items())
      if (entry.contains(name)) common.insert(name);
    std::set<std::string> expected;
    for (auto& [name, type] : shared) expected.insert(name);
    EXPECT_EQ(common, expected) << code;
    for (auto& [name, type] : shared) {
      SCOPED_TRACE(code + " " + name);
      ASSERT_TRUE(cache.contains(name));
      // A list of a search near a point has no placed date and a record
      // whose page has no gallery no guid; where both know one, it is the same.
      if ((name == "placed" || name == "guid") && (cache[name] == "" || entry[name] == ""))
        EXPECT_TRUE(cache[name].is_string() && entry[name].is_string());
      else
        EXPECT_EQ(cache[name], entry[name]);
      if (type == json::value_t::number_float)
        EXPECT_TRUE(cache[name].is_number());  // a whole rating is written as 2.0 by both
      else if (type == json::value_t::number_integer)
        EXPECT_TRUE(cache[name].is_number_integer());
      else
        EXPECT_EQ(cache[name].type(), type);
    }
    if (cache["found"] == true) kinds_seen.insert("found");
    if (cache["struck"] == true) kinds_seen.insert("struck");
    if (cache["difficulty"].get<double>() != static_cast<int>(cache["difficulty"].get<double>()))
      kinds_seen.insert("half");
    // What only the record has, in the same style.
    EXPECT_TRUE(cache["logs"].is_array());
    EXPECT_TRUE(cache["waypoints"].is_array());
    EXPECT_TRUE(cache["inventory"].is_array());
    EXPECT_TRUE(cache["description"].is_string());
    EXPECT_TRUE(cache["logs_total"].is_number_integer());
    EXPECT_TRUE(cache["marked_found"].is_boolean());
  }
  EXPECT_GE(compared, 10u);
  EXPECT_EQ(kinds_seen, (std::set<std::string>{"found", "half", "struck"}));

  // A log and a waypoint in show are what logs and waypoints print; the
  // device's own mark is the record's.
  ASSERT_EQ(cli.run({"mark", "GC3VWRT", "found"}).exit_code, 0);
  r = cli.run({"--json", "show", "GC3VWRT"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  json cache = json::parse(r.out);
  EXPECT_EQ(cache["marked_found"], true);
  EXPECT_EQ(cache["marked_dnf"], false);
  std::vector<json> logs = json_lines(cli.run({"--json", "logs", "GC3VWRT"}).out);
  ASSERT_FALSE(logs.empty());
  EXPECT_EQ(cache["logs"], json(logs));
  std::vector<json> waypoints = json_lines(cli.run({"--json", "waypoints", "GC3VWRT"}).out);
  ASSERT_FALSE(waypoints.empty());
  EXPECT_EQ(cache["waypoints"], json(waypoints));
  EXPECT_TRUE(cache["waypoints"][0]["latitude"].is_number());
}

}  // namespace
}  // namespace tovik
