// Where `tovik --demo` finds the test listing site: beside the program in a
// build tree, in <prefix>/<libexec>/tovik once installed. The site comes in
// its own package, so a plain install has none; the outcome then names the
// package to install.
#pragma once

#include <string>
#include <string_view>

#include "shell/outcome.hpp"

namespace tovik {

// Done with `site` set to the program to start, or Failed with 1193 and the
// place an installed site would be.
Outcome find_demo_site(std::string_view program_dir, std::string_view libexec_dir, std::string& site);

}  // namespace tovik
