// The numbered message catalogue and show_message, the one way every failure,
// warning and question reaches the user. Where the message goes is decided by
// the installed sink: a message box in tovik, standard error in tovik-cli, a
// recording sink in tests.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text.hpp"
#include "shell/catalogue.hpp"
#include "shell/outcome.hpp"

namespace tovik {

// The window a message belongs to. Operations that run without an owner (the
// download worker, image downloads) fail silently: no owner, no message.
using Owner = const void*;
inline constexpr Owner kNoOwner = nullptr;
// An owner for callers that have no window but want their messages shown
// (tovik-cli, tests).
Owner console_owner();

enum class BoxStyle { Warning, Question, Information };
enum class BoxResult { Ok, Yes, No };

struct MessageSink {
  virtual ~MessageSink() = default;
  // Shows one message and returns the button that closed it. May be called from
  // any thread.
  virtual BoxResult show(Owner owner, int number, BoxStyle style, const std::u16string& text,
                         const std::u16string& caption) = 0;
};

// Installs the sink (not owned). nullptr restores the standard-error sink.
void set_message_sink(MessageSink* sink);
MessageSink* message_sink();

// Formats the argument with arg_format, puts it into text `number` in place of
// its "%s", and shows it under the caption text 1. Each of the texts is cut to
// 255 characters. Without an owner nothing is shown and the result is No (or Ok
// for a warning).
BoxResult show_message(Owner owner, int number, BoxStyle style, std::u16string_view arg_format,
                       std::initializer_list<FormatArg> args);

// A box with a text of its own, not from the catalogue (counts, results),
// under the caption text 1; shown as number 0. Without an owner nothing is
// shown.
BoxResult show_plain_text(Owner owner, BoxStyle style, std::u16string_view text);

// The text show_message would show (for tovik-cli message and tests).
std::u16string compose_message(int number, std::u16string_view arg_format, std::initializer_list<FormatArg> args);

// Shorthands for the usual cases.
inline bool fail(Owner owner, int number, std::u16string_view object) {
  show_message(owner, number, BoxStyle::Warning, u"[%s]", {object});
  return false;
}
inline bool ask(Owner owner, int number, std::u16string_view object) {
  return show_message(owner, number, BoxStyle::Question, u"[%s]", {object}) == BoxResult::Yes;
}

// Shows a failed step's message as a warning to the owner; says whether the
// step went well.
bool report(Owner owner, const Step& step);
template <class T>
std::optional<T> report(Owner owner, Checked<T> checked) {
  if (!report(owner, checked.step())) return std::nullopt;
  return std::move(*std::move(checked));
}

// Shows an outcome's message (a warning when it failed, else information);
// nothing for an outcome without one or whose message was already shown.
BoxResult show_outcome(Owner owner, const Outcome& outcome);

// Questions answered in a box of the owner (without one, No).
struct BoxQuestions : Questions {
  explicit BoxQuestions(Owner shown_to) : owner(shown_to) {}
  bool confirm(const Message& question) override;
  Owner owner;
};

// A sink that writes "Tovik: <number> <text>" to standard error and answers questions No.
struct StderrSink : MessageSink {
  BoxResult show(Owner, int number, BoxStyle style, const std::u16string& text, const std::u16string& caption) override;
};

}  // namespace tovik
