// The site's pages written to files, as the golden page tests read them:
// `tovik-test-site --write-pages DIR` writes them with the base address
// https://site.test, so that they do not change with the port of a run.
#pragma once

#include <string>

namespace tovik::site {

inline constexpr const char* kSamplePagesBase = "https://site.test";

// Writes every sample page into the folder; false when one could not be written.
bool write_sample_pages(const std::string& folder);

}  // namespace tovik::site
