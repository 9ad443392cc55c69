// A streaming XML reader: the text is fed in chunks of any size and the
// handler hears each start tag (namespace and local name, its attributes),
// each end tag and the character data, as they come. Memory stays bounded by
// the largest single token, whatever the size of the file.
//
// Entities: only the five predefined ones and character references are
// expanded. A document that declares an entity is refused (no external
// entities, no entity expansion attacks); external DTDs are never read.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tovik {

// The attributes of one start tag, looked up by local name in any order.
class XmlAttributes {
 public:
  explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}
  // The value of the attribute with this local name and namespace ("" for an
  // attribute without a prefix, which is what most attributes are).
  const char* find(std::string_view name, std::string_view ns = {}) const;

 private:
  const char** pairs_;
};

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // `ns` is the namespace URI ("" when the element has none), `name` the
  // local name, both UTF-8.
  virtual void start_element(std::string_view ns, std::string_view name, const XmlAttributes& attributes) = 0;
  virtual void end_element(std::string_view ns, std::string_view name) = 0;
  // A piece of character data (UTF-8, references decoded); one text node may
  // arrive in several pieces. `cdata` when it is inside a CDATA section.
  virtual void characters(std::string_view text, bool cdata) = 0;
};

enum class XmlStatus {
  Ok,       // fed; more may follow
  Stopped,  // the handler asked for the end (stop())
  Error,    // not well-formed, or refused; error_text() says why
};

class XmlReader {
 public:
  // `encoding` ("UTF-8" for text already decoded) overrides what the
  // document declares; without it the declaration (or UTF-8) holds.
  explicit XmlReader(XmlHandler& handler, const char* encoding = nullptr);
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // Feeds the next piece of the document; `last` on the final one (an empty
  // piece may be the final one), which checks that the document is complete.
  XmlStatus feed(std::string_view bytes, bool last);
  // From inside a handler call: ends the parse after the current event.
  void stop();

  // What went wrong, in English, with its line ("unclosed token at line 3").
  std::string error_text() const;
  long line() const;
  // Bytes of the document consumed so far.
  long long byte_offset() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tovik
