// The search result page and the LOC file as the site builds them, for the
// benchmarks of the readers.
#pragma once

#include <string>
#include <vector>

#include "fake_site/site_fixture.hpp"

namespace tovik::site {

// The result page of a session's list at its current page.
std::string result_page(const Session& session);
// The LOC file of the caches with these ids.
std::string loc_file(const std::vector<std::string>& cids, const std::string& base);

}  // namespace tovik::site
