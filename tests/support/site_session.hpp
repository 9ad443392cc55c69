// Site sessions for tests that call the site operations directly:
//
//   EXPECT_FALSE(open_cache(test::site_for(&sink), 0, true).ok());
//   EXPECT_EQ(sink.numbers(), std::vector<int>{1081});
//
// The session lives until the end of the statement that made it, and then
// shows what the operation recorded to the owner (a recording sink of the
// test, or the console) as a window shows it: the failure first, then the
// warnings the operation went on after.
#pragma once

#include "shell/messages.hpp"
#include "site/transport.hpp"

namespace tovik::test {

class ShownSession {
 public:
  explicit ShownSession(Owner owner) : owner_(owner) {}
  ShownSession(const ShownSession&) = delete;
  ShownSession& operator=(const ShownSession&) = delete;
  ~ShownSession() {
    Outcome outcome = session_.failure ? session_.failed() : session_.done();
    show_outcome(owner_, outcome);
    for (const Message& m : outcome.problems)
      if (!(m == outcome.message))
        show_message(owner_, m.number, BoxStyle::Warning, u"%s", {std::u16string_view(m.argument)});
  }
  operator SiteSession&() & { return session_; }
  operator SiteSession&() && { return session_; }

 private:
  Owner owner_;
  SiteSession session_;
};

inline ShownSession site_for(Owner owner) { return ShownSession(owner); }

}  // namespace tovik::test
