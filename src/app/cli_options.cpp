// The option-table machinery of tovik-cli: parsing a command's words by its
// table, the usage and help texts, and the one mapping from an outcome to the
// standard-error line and the exit status.
#include <unistd.h>

#include <cstring>
#include <iostream>

#include "app/cli.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"

namespace tovik::cli {

namespace {

// The parser looks here only after the command's own table, so a command may define an option of
// the same name and its entry wins. The help text lists these; the usage line leaves them out.
constexpr Option kCommonOptions[] = {
    {"--json", nullptr, "one JSON object a line where the command prints records"},
    {"--help", nullptr, "this command's usage and options"},
};

// The number of values an option takes: the words of its argument.
int value_count(const Option& o) {
  if (!o.argument) return 0;
  // Words are counted by their spaces: "FILE" is one value and "LAT LON" two. The argument text in
  // a table is therefore not just for display: a stray second space would make the parser demand
  // another value.
  int n = 1;
  for (const char* c = o.argument; *c; ++c)
    if (*c == ' ') ++n;
  return n;
}

// Names must match exactly; no shortened form is accepted. The result points into the table, and
// the Context keeps that pointer, so the table must live as long as the Context does.
const Option* find_option(std::span<const Option> table, std::string_view name) {
  for (const Option& o : table)
    if (name == o.name) return &o;
  return nullptr;
}

// "-", "-35.5" and "-.5" are operands, not options.
bool looks_like_option(const std::string& word) {
  if (word.size() < 2 || word[0] != '-') return false;
  char c = word[1];
  // The second character decides. "--" alone also counts as an option here, and parse_command_line
  // relies on that to see it before it could become an operand.
  return !(c >= '0' && c <= '9') && c != '.';
}
}  // namespace

std::string option_text(const Option& o) {
  return std::string(o.name) + (o.argument ? " " + std::string(o.argument) : "");
}
std::span<const Option> common_options() { return kCommonOptions; }

bool Context::has(std::string_view name) const {
  for (const Given& g : options)
    if (name == g.option->name) return true;
  return false;
}

// The last option given wins, and of its words only the first is returned: "--max 20 --max 40"
// gives "40". An option that takes no value never shows up here; has() finds it.
std::optional<std::string> Context::value(std::string_view name) const {
  std::optional<std::string> v;
  for (const Given& g : options)
    if (name == g.option->name && !g.values.empty()) v = g.values.front();
  return v;
}

// All occurrences are joined in the order given, without marks between them, so a caller that
// wants the last group counts back from the end.
std::vector<std::string> Context::values(std::string_view name) const {
  std::vector<std::string> v;
  for (const Given& g : options)
    if (name == g.option->name) v.insert(v.end(), g.values.begin(), g.values.end());
  return v;
}

std::string usage_line(const Command& c) {
  std::string line = std::string("tovik-cli ") + c.name;
  // An empty usage adds nothing, but it must not be null, since it is read without a test.
  if (*c.usage) line += std::string(" ") + c.usage;
  for (const Option& o : c.options) line += " [" + option_text(o) + "]";
  return line;
}

std::string command_help(const Command& c) {
  std::string out = "usage: " + usage_line(c) + "\n\n" + c.help + "\n";
  out += "\nOptions:\n";
  for (const Option& o : c.options) out += "  " + option_text(o) + "\n      " + o.help + "\n";
  for (const Option& o : kCommonOptions) out += "  " + option_text(o) + "\n      " + o.help + "\n";
  return out;
}

// Returns nothing on success, otherwise the reason as text. The context is appended to, so it
// should come in fresh, and after an error it holds what was parsed up to that word.
std::optional<std::string> parse_command_line(const Command& command, const std::vector<std::string>& words,
                                              Context& ctx) {
  ctx.command = &command;
  bool operands_only = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // The flag is tested first, so after "--" each word is an operand, even "--json" or a second
    // "--".
    if (operands_only || !looks_like_option(w)) {
      ctx.args.push_back(w);
      continue;
    }
    if (w == "--") {
      operands_only = true;
      continue;
    }
    // Only the first equals sign splits: "--png=a=b" gives the value "a=b". Without one, substr
    // takes the whole word as the name.
    std::size_t eq = w.find('=');
    std::string name = w.substr(0, eq);
    const Option* o = find_option(command.options, name);
    if (!o) o = find_option(kCommonOptions, name);
    if (!o) return "unknown option " + name;
    Context::Given given{o, {}};
    int n = value_count(*o);
    if (eq != std::string::npos) {
      // The form with "=" can carry just one value, so it is refused for options with none or
      // several. "--png=" passes, with an empty value.
      if (n != 1) return name + (n == 0 ? " takes no value" : " takes " + std::string(o->argument) + ", not one value");
      given.values.push_back(w.substr(eq + 1));
    } else {
      for (int k = 0; k < n; ++k) {
        // The words that follow are taken as they are, without asking whether they look like
        // options. So a value may begin with a dash, and "--png --json" makes "--json" the file
        // name.
        if (i + 1 >= words.size()) return name + " needs " + o->argument;
        given.values.push_back(words[++i]);
      }
    }
    if (name == "--json") ctx.json = true;
    ctx.options.push_back(std::move(given));
  }
  return std::nullopt;
}

// The text is put together first and written in one call. The outcome it returns is one for which
// exit_status prints nothing more, so the user sees the reason once.
Outcome usage_error(const Command& command, std::string_view reason) {
  std::string text;
  text += "tovik-cli " + std::string(command.name) + ": " +
          (reason.empty() ? std::string("these arguments do not fit its usage") : std::string(reason)) + "\n";
  text += "usage: " + usage_line(command) + "\n";
  text += "(tovik-cli " + std::string(command.name) + " --help tells more)\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  return Outcome::usage();
}

// Zero is a valid result here. Commands that cannot use it, such as search near, test for it
// themselves, while areamap accepts it.
std::optional<double> coordinate_arg(const std::string& text, Axis axis) {
  auto typed = read_typed_coordinate(utf8_to_u16(text), axis);
  if (!typed) return std::nullopt;
  return typed->degrees;
}

Outcome bad_coordinate(const std::string& text) { return Outcome::failed(1042, utf8_to_u16(text)); }

// Gives the position in the table, not the count, because that is what cmd_search puts in the
// setting. The count must match an entry exactly; nothing is rounded to the nearest one.
std::optional<std::uint32_t> cache_max_index(std::string_view count) {
  auto n = parse_int(count);
  for (std::uint32_t i = 0; i < std::size(kCacheMaxCounts); ++i)
    if (n && *n == kCacheMaxCounts[i]) return i;
  return std::nullopt;
}

namespace {
// True while the cursor stands at the end of a progress line that has no line break yet.
bool progress_shown = false;
}  // namespace

void progress(std::u16string_view text) {
  // Asked once, at the first call. When standard error goes to a file or a pipe, no progress is
  // written at all.
  static const bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (!terminal) return;
  // The carriage return writes over the previous progress text, and the three spaces wipe the end
  // of one that was up to three characters longer. Escaping keeps a line break in the text from
  // splitting the line.
  std::string line = "\r" + escape_controls(u16_to_utf8(text)) + "   ";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  progress_shown = true;
}

void end_progress() {
  // Moves off the progress line so that the next message starts on a line of its own. Without
  // progress shown it writes nothing, so it may be called at any time.
  if (progress_shown) std::fputs("\n", stderr);
  progress_shown = false;
}

std::string escape_controls(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    // Where char is signed, a byte of a UTF-8 sequence would be negative and pass for a control
    // character. As unsigned it is 0x80 or more and goes through unchanged.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      case '\t': out += '\t'; break;
      default:
        // The escape byte 0x1b becomes the four characters \x1b: the high half gives "1", the low
        // half "b". A backslash already in the text is not doubled, so the result cannot be turned
        // back with certainty.
        if (c < 0x20 || c == 0x7f) {
          static const char hex[] = "0123456789abcdef";
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

namespace {
// Set by use_command_line_messages and not owned, so the command must outlive every message shown
// after that call.
const Command* running_command = nullptr;

bool running_command_takes(std::string_view option) {
  // With no command known, the hint about the option is given rather than held back.
  if (!running_command) return true;
  for (const Option& o : running_command->options)
    if (option == o.name) return true;
  return false;
}
}  // namespace

std::string command_line_text(int number, std::u16string_view window_text) {
  std::string text = u16_to_utf8(window_text);
  // The window's menu path, as the command that does the same here.
  struct Replacement {
    const char* window;
    const char* command_line;
  } const replacements[] = {
      {"[Menu]-[Option]-[Login ID/Password]",
       "(tovik-cli settings set REG_LOGIN_ID NAME; tovik-cli settings set REG_LOGIN_PW reads the password from "
       "standard input)"},
  };
  for (const Replacement& r : replacements)
    if (auto at = text.find(r.window); at != std::string::npos) text.replace(at, std::strlen(r.window), r.command_line);
  // A question the command line cannot ask: the answer is no, and the option
  // of the command that says yes is named.
  struct Answer {
    int number;
    const char* question;
    const char* option;
  } const answers[] = {{1018, "Overwrite? ", "--overwrite"}};
  for (const Answer& q : answers)
    if (number == q.number)
      if (auto at = text.find(q.question); at != std::string::npos) {
        // "Overwrite? [a.gpx]" becomes "[a.gpx]; use --overwrite", but the hint is left out for a
        // command whose table has no such option.
        text.erase(at, std::strlen(q.question));
        if (running_command_takes(q.option)) text += std::string("; use ") + q.option;
      }
  // Some messages come in lines ("2 cache(s)\n3 waypoint(s)"): those stay.
  std::string out;
  // Each line is escaped by itself and the line breaks are put back between them, since
  // escape_controls would turn them into visible "\n". On the last line nl is npos, and the
  // oversized length makes substr take the rest.
  for (std::size_t from = 0;;) {
    std::size_t nl = text.find('\n', from);
    out += escape_controls(std::string_view(text).substr(from, nl - from));
    if (nl == std::string::npos) break;
    out += '\n';
    from = nl + 1;
  }
  return out;
}

namespace {
void print_message_line(int number, std::u16string_view text) {
  // "Tovik: 1081 Internet URL open failed. [...]": the number lets a script
  // tell the messages apart whatever their argument.
  std::string line = u16_to_utf8(load_catalogue_text(1)) + ": " + std::to_string(number) + " " +
                     command_line_text(number, text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}
void print_message_line(const Message& message) { print_message_line(message.number, message.text()); }

// Messages that an operation still shows itself, in the command line's words.
struct CommandLineSink : MessageSink {
  // Nothing waits for the user: a question is answered No at once and any other box Ok, so an
  // operation that asks before it acts is told not to.
  BoxResult show(Owner, int number, BoxStyle style, const std::u16string& text, const std::u16string&) override {
    print_message_line(number, text);
    std::fflush(stderr);
    return style == BoxStyle::Question ? BoxResult::No : BoxResult::Ok;
  }
};
}  // namespace

std::streambuf::int_type EscapingBuffer::overflow(int_type c) {
  // The end-of-file value carries no character to write; not_eof turns it into a value that does
  // not signal failure to the stream.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}

// Sends plain stretches in one piece and breaks them only at a control character, with "from"
// marking the first byte not yet sent. Unlike escape_controls, it lets line breaks through. The
// result counts the bytes taken in, not the longer escaped text.
std::streamsize EscapingBuffer::xsputn(const char* s, std::streamsize n) {
  std::size_t from = 0;
  const auto size = static_cast<std::size_t>(n);
  for (std::size_t i = 0; i < size; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) {
      out_->sputn(s + from, static_cast<std::streamsize>(i - from));
      std::string e = escape_controls(std::string_view(s + i, 1));
      out_->sputn(e.data(), static_cast<std::streamsize>(e.size()));
      from = i + 1;
    }
  }
  out_->sputn(s + from, static_cast<std::streamsize>(size - from));
  return n;
}

void use_command_line_messages(const Command* command) {
  running_command = command;
  // Static because set_message_sink is given its address, which must stay valid after this
  // function returns.
  static CommandLineSink sink;
  set_message_sink(&sink);
}

int exit_status(const Outcome& outcome) {
  // Leaves before any printing, because usage_error and the commands that check their own values
  // have already said what was wrong.
  if (outcome.status == OutcomeStatus::Usage) return kUsage;
  if (!outcome.message_shown) {
    if (outcome.message) print_message_line(outcome.message);
    // The message is the first problem; the others follow it, each named.
    for (std::size_t i = 0; i < outcome.problems.size(); ++i)
      if (i > 0 || !(outcome.problems[i] == outcome.message)) print_message_line(outcome.problems[i]);
    // A command that did nothing or only part of its work never ends silently.
    if (!outcome.ok() && !outcome.message && outcome.problems.empty()) {
      const Counts& c = outcome.counts;
      std::string line = outcome.status == OutcomeStatus::Partial
                             ? "tovik-cli: only part of the work was done: " + std::to_string(c.stored) + " stored, " +
                                   std::to_string(c.skipped) + " skipped, " + std::to_string(c.failed) + " failed\n"
                             : std::string("tovik-cli: the command failed\n");
      std::fwrite(line.data(), 1, line.size(), stderr);
    }
  }
  std::fflush(stderr);
  return outcome.ok() ? kOk : kFailed;
}

// The replace handler puts the Unicode replacement character where the text is not valid UTF-8;
// the default handler would throw. The indent of -1 keeps the result on one line.
std::string json_string(const std::string& s) { return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace); }

void print_json(const Json& object) {
  std::string line = object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

std::string json_string(const std::u16string& text) { return json_string(u16_to_utf8(text)); }
}  // namespace tovik::cli
