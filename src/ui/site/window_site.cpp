/*
 * Shows on the owner window how a site operation ended, and turns a plain success flag into an
 * Outcome.
 */
#include "ui/site/window_site.hpp"

namespace tovik {

// The session points at this object's own questions.
WindowSite::WindowSite(Owner shown_to) : owner(shown_to), questions(shown_to) { session.questions = &questions; }

bool WindowSite::report(bool ok) { return report(ok ? session.done() : session.failed()) && ok; }

bool WindowSite::report(const Outcome& outcome) {
  show_outcome(owner, outcome);
  if (!outcome.message_shown)
    for (const Message& m : outcome.problems)
      if (!(m == outcome.message))
        show_message(owner, m.number, BoxStyle::Warning, u"%s", {std::u16string_view(m.argument)});
  return outcome.ok();
}

}  // namespace tovik
