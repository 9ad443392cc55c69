/*
 * Makes messages and outcomes, and shows them through show_message. A message keeps its number and
 * an already formatted argument, so the catalogue text is looked up when it is displayed. The
 * factories set status, message and counts together; report and show_outcome later turn these into
 * boxes for an owner.
 */
#include "shell/outcome.hpp"

#include "shell/messages.hpp"

namespace tovik {

Message Message::of(int number, std::u16string_view object) { return formatted(number, u"[%s]", {object}); }

Message Message::formatted(int number, std::u16string_view arg_format, std::initializer_list<FormatArg> args) {
  Message m;
  m.number = number;
  // Starts true, so an empty argument list also leaves the argument empty. An empty object gives
  // no brackets, while "x" gives "[x]".
  bool empty = true;
  for (const FormatArg& a : args) {
    const auto* text = std::get_if<std::u16string_view>(&a);
    if (!text || !text->empty()) empty = false;
  }
  // "[%s]" of nothing adds nothing, as in a box.
  if (!empty) m.argument = cut_to_capacity(format_text(arg_format, args), kMessageCapacity);
  return m;
}

// The argument already has its brackets, so a plain placeholder is used; "[%s]" would double them.
std::u16string Message::text() const { return compose_message(number, u"%s", {std::u16string_view(argument)}); }

Outcome Outcome::done(Counts counts) {
  Outcome o;
  o.counts = counts;
  return o;
}

Outcome Outcome::failed(Message message, Counts counts) {
  Outcome o;
  o.status = OutcomeStatus::Failed;
  o.message = std::move(message);
  o.counts = counts;
  return o;
}

Outcome Outcome::failed(int number, std::u16string_view object) { return failed(Message::of(number, object)); }

Outcome Outcome::partial(Message message, Counts counts) {
  Outcome o = failed(std::move(message), counts);
  o.status = OutcomeStatus::Partial;
  return o;
}

Outcome Outcome::of(const Step& step, Counts counts) { return step ? done(counts) : failed(step.why(), counts); }

Outcome Outcome::usage() {
  Outcome o;
  o.status = OutcomeStatus::Usage;
  return o;
}

Outcome Outcome::shown_failure() {
  Outcome o;
  o.status = OutcomeStatus::Failed;
  o.message_shown = true;
  return o;
}

void Outcome::add_problem(Message problem) {
  // The first problem also becomes the outcome's message, unless one is set. The copy must come
  // before the move below.
  if (!message) message = problem;
  problems.push_back(std::move(problem));
}

// Stored 3 and failed 1 is Partial, stored 0 and failed 1 is Failed; no failures is Done, even
// when nothing was stored.
OutcomeStatus status_of(const Counts& counts) {
  if (counts.failed == 0) return OutcomeStatus::Done;
  return counts.stored > 0 ? OutcomeStatus::Partial : OutcomeStatus::Failed;
}

bool report(Owner owner, const Step& step) {
  if (step) return true;
  // A failed step without a message still returns false, but shows nothing.
  if (step.why())
    show_message(owner, step.why().number, BoxStyle::Warning, u"%s", {std::u16string_view(step.why().argument)});
  return false;
}

bool BoxQuestions::confirm(const Message& question) {
  return show_message(owner, question.number, BoxStyle::Question, u"%s", {std::u16string_view(question.argument)}) ==
         BoxResult::Yes;
}

BoxResult show_outcome(Owner owner, const Outcome& outcome) {
  // An outcome already shown is skipped here, so the user does not see the same failure twice.
  if (outcome.message_shown || !outcome.message) return BoxResult::Ok;
  BoxStyle style = outcome.ok() ? BoxStyle::Information : BoxStyle::Warning;
  return show_message(owner, outcome.message.number, style, u"%s", {std::u16string_view(outcome.message.argument)});
}

}  // namespace tovik
