// The site session of an on-line operation that a window starts: the
// operation shows nothing itself; its questions are asked in a box of the
// window, and once it ends the window shows what it came to.
//
//   WindowSite site(this);
//   Outcome opened;
//   { WaitCursor wait; opened = open_cache(site.session, row, false); }
//   site.report(opened);
#pragma once

#include "shell/messages.hpp"
#include "shell/outcome.hpp"
#include "site/transport.hpp"

namespace tovik {

struct WindowSite {
  explicit WindowSite(Owner shown_to);
  WindowSite(const WindowSite&) = delete;
  WindowSite& operator=(const WindowSite&) = delete;

  // Shows the failure of the session when ok is false (with what went with
  // it), else the warnings the operation went on after. Returns ok.
  bool report(bool ok);
  // The same for an operation that gave its outcome.
  bool report(const Outcome& outcome);

  Owner owner;
  BoxQuestions questions;
  SiteSession session;
};

}  // namespace tovik
