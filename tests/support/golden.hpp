// Committed expectations: a result is compared with its file, and
// `TOVIK_BLESS=1` (that value only) writes the file anew after a deliberate
// change, to be reviewed like code.
#pragma once

#include <string>

namespace tovik::test {

// TOVIK_BLESS is "1".
bool blessing();

// Expects `bytes` to equal the file at `path`; while blessing, writes them
// there instead. A missing file fails with the way to make it.
void expect_golden(const std::string& path, const std::string& bytes);

}  // namespace tovik::test
