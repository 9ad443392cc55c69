/*
 * Builds the text of a numbered message and hands it to the sink in use. A call to show_message
 * composes the text from the catalogue and the formatted argument, fetches the caption, and passes
 * both on. The sink pointer is shared by all callers; while it is null, messages go to standard
 * error. A call without an owner returns before anything is composed.
 */
#include "shell/messages.hpp"

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <variant>

#include "platform/install_config.hpp"

namespace tovik {

namespace {
struct CatalogueEntry {
  int number;
  const char16_t* text;
};
const CatalogueEntry catalogue[] = {
#include "resources/messages.inc"
};

// Built once, on first use. When a number occurs twice in the table, the later text wins.
const std::map<int, const char16_t*>& catalogue_map() {
  static const std::map<int, const char16_t*> m = [] {
    std::map<int, const char16_t*> r;
    for (auto& e : catalogue) r[e.number] = e.text;
    return r;
  }();
  return m;
}

StderrSink stderr_sink;
std::atomic<MessageSink*> current_sink{nullptr};
// Its address alone matters: it is not null, so it differs from kNoOwner and messages get shown.
const char console_window_tag = 0;
}  // namespace

Owner console_owner() { return &console_window_tag; }

bool catalogue_has(int number) { return catalogue_map().count(number) != 0; }

std::u16string load_catalogue_text(int number, std::size_t capacity) {
  auto it = catalogue_map().find(number);
  if (it == catalogue_map().end()) return u"**********";
  std::u16string text = it->second;
  // The site name goes in before the length check, so the expanded text is what counts against the
  // capacity. One occurrence is replaced, the first.
  auto site = text.find(u"<site>");
  if (site != std::u16string::npos) text.replace(site, 6, utf8_to_u16(install_setting("site.name")));
  // With a capacity of 256, a text of 255 characters passes and one of 256 becomes the hashes.
  if (text.size() >= capacity) return u"##########";
  return text;
}

void set_message_sink(MessageSink* sink) { current_sink.store(sink); }

MessageSink* message_sink() {
  // Loaded once into a local, so the null test and the returned pointer agree even if another
  // thread changes the sink in between.
  MessageSink* s = current_sink.load();
  return s ? s : &stderr_sink;
}

namespace {
// An argument made only of empty texts ("[%s]" of nothing) adds nothing: not
// "[]", and not the space before it either.
bool argument_is_empty(std::initializer_list<FormatArg> args) {
  for (const FormatArg& a : args) {
    // A number counts as content, even 0; an empty list counts as empty.
    const auto* text = std::get_if<std::u16string_view>(&a);
    if (!text || !text->empty()) return false;
  }
  return true;
}
}  // namespace

std::u16string compose_message(int number, std::u16string_view arg_format, std::initializer_list<FormatArg> args) {
  std::u16string text = load_catalogue_text(number, kMessageCapacity);
  if (argument_is_empty(args)) {
    std::size_t at = text.find(u"%s");
    if (at != std::u16string::npos) {
      // For "Failed %s." the placeholder is at 7 and the space at 6, so three characters go and
      // "Failed." remains.
      std::size_t from = at > 0 && text[at - 1] == u' ' ? at - 1 : at;
      text.erase(from, at + 2 - from);
    }
    return cut_to_capacity(format_text(text, {std::u16string_view()}), kMessageCapacity);
  }
  // The argument is formatted and cut on its own, then put in as a value; the whole is cut again
  // because the two together may exceed the capacity.
  std::u16string argument = cut_to_capacity(format_text(arg_format, args), kMessageCapacity);
  return cut_to_capacity(format_text(text, {std::u16string_view(argument)}), kMessageCapacity);
}

BoxResult show_message(Owner owner, int number, BoxStyle style, std::u16string_view arg_format,
                       std::initializer_list<FormatArg> args) {
  // Nobody can answer here, so a question counts as declined.
  if (owner == kNoOwner) return style == BoxStyle::Question ? BoxResult::No : BoxResult::Ok;
  std::u16string text = compose_message(number, arg_format, args);
  std::u16string caption = load_catalogue_text(1, kMessageCapacity);
  return message_sink()->show(owner, number, style, text, caption);
}

BoxResult show_plain_text(Owner owner, BoxStyle style, std::u16string_view text) {
  if (owner == kNoOwner) return style == BoxStyle::Question ? BoxResult::No : BoxResult::Ok;
  return message_sink()->show(owner, 0, style, std::u16string(text), load_catalogue_text(1, kMessageCapacity));
}

BoxResult StderrSink::show(Owner, int number, BoxStyle style, const std::u16string& text,
                           const std::u16string& caption) {
  // "Tovik: 1081 Internet URL open failed. [...]": the number lets a script
  // tell the messages apart whatever their argument.
  std::string line = u16_to_utf8(caption) + ": " + std::to_string(number) + " " + u16_to_utf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return style == BoxStyle::Question ? BoxResult::No : BoxResult::Ok;
}

}  // namespace tovik
