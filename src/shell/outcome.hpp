// What an operation that a window or tovik-cli starts hands back: done or
// failed, the numbered message that says why, and the counts it knows. The
// operation itself shows nothing; the window shows the message
// (show_outcome), tovik-cli turns the outcome into its exit status and its
// standard-error line in one place (app/cli_main.cpp).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.hpp"

namespace tovik {

// One numbered message of the catalogue with the text that goes in place of
// its "%s", already formatted ("[HTTP 500 09_CacheDetail.html]").
struct Message {
  int number = 0;  // 0: no message
  std::u16string argument;

  // The message with the usual "[%s]" argument form.
  static Message of(int number, std::u16string_view object = {});
  // The message with an argument form of its own.
  static Message formatted(int number, std::u16string_view arg_format, std::initializer_list<FormatArg> args);
  // The whole text as a window shows it (catalogue text with the argument).
  std::u16string text() const;
  explicit operator bool() const { return number != 0; }
  bool operator==(const Message&) const = default;
};

// What one step of an operation (a store write, a file read) hands back:
// fine, or the numbered message that says why not. The step shows nothing;
// the operation that called it reports the message or passes it on.
class [[nodiscard]] Step {
 public:
  Step() = default;
  // Failed; a message of number 0 has nothing to tell (a record that simply
  // is not there, a request that names nothing).
  Step(Message why) : failed_(true), why_(std::move(why)) {}
  static Step refused(int number, std::u16string_view object = {}) { return Step(Message::of(number, object)); }
  static Step quiet_failure() { return Step(Message{}); }
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Message& why() const { return why_; }

 private:
  bool failed_ = false;
  Message why_;
};

// A step that gives a value when it went well.
template <class T>
class [[nodiscard]] Checked {
 public:
  Checked(T value) : value_(std::move(value)) {}
  Checked(Message why) : why_(std::move(why)) {}
  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  T value_or(T fallback) const { return value_ ? *value_ : std::move(fallback); }
  const Message& why() const { return why_; }
  Step step() const { return ok() ? Step() : Step(why_); }

 private:
  std::optional<T> value_;
  Message why_;
};

// What an operation counted. A count it does not know stays 0.
struct Counts {
  int stored = 0;         // caches, files or records written
  int skipped = 0;        // left alone on purpose (already stored, refused input)
  int failed = 0;         // could not be done
  int images_failed = 0;  // images of stored caches that could not be fetched
  bool operator==(const Counts&) const = default;
};

enum class OutcomeStatus {
  Done,     // everything the operation was asked to do
  Partial,  // some of it: the counts and the problems say what is missing
  Failed,   // nothing of consequence; the message says why
  Usage,    // the request itself was wrong (tovik-cli's usage error)
};

struct Outcome {
  OutcomeStatus status = OutcomeStatus::Done;
  Message message;                // why it failed or what was missing; may be set when done (1087)
  std::vector<Message> problems;  // each skip or failure named, in the order met
  Counts counts;
  // A failure whose message already reached the user through the message sink
  // (an operation that still shows its own boxes): nothing more to print.
  bool message_shown = false;

  static Outcome done(Counts counts = {});
  static Outcome failed(Message message, Counts counts = {});
  static Outcome failed(int number, std::u16string_view object = {});
  static Outcome partial(Message message, Counts counts = {});
  static Outcome usage();
  // Done when the step went well, else failed with its message.
  static Outcome of(const Step& step, Counts counts = {});
  static Outcome shown_failure();

  bool ok() const { return status == OutcomeStatus::Done; }
  // Adds a named problem; the first becomes the message when there is none.
  void add_problem(Message problem);
};

// The status of a command that did several things: Failed when nothing was
// done and something failed, Partial when some failed, else Done.
OutcomeStatus status_of(const Counts& counts);

// A question that a flow asks in the middle (1018 overwrite, 2030 submit, the
// Needs Maintenance confirmation). The window answers with a box, the command
// line from its options.
struct Questions {
  virtual ~Questions() = default;
  virtual bool confirm(const Message& question) = 0;
};

// Answers every question the same way (tovik-cli: yes with the option that
// allows it, else no; tests).
struct FixedAnswers : Questions {
  explicit FixedAnswers(bool yes) : answer(yes) {}
  bool confirm(const Message& question) override {
    asked.push_back(question);
    return answer;
  }
  bool answer;
  std::vector<Message> asked;
};

}  // namespace tovik
