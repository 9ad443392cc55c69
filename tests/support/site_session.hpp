// Site sessions for tests that call the site operations directly: each call
// gives a fresh session whose messages go to the owner (a recording sink of
// the test, or the console), and which lives until the test program ends.
#pragma once

#include <deque>

#include "site/transport.hpp"

namespace tovik::test {

inline SiteSession& site_for(Owner owner) {
  static std::deque<SiteSession> sessions;
  return sessions.emplace_back(owner);
}

}  // namespace tovik::test
