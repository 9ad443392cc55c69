#include "platform/xml_reader.hpp"

#include <expat.h>

#include <algorithm>
#include <cstring>

namespace tovik {

namespace {

// Between the namespace URI and the local name in expat's names. A local
// name never holds it, so the last one splits the two.
constexpr char kSeparator = '\n';
// The parser holds a whole token (a tag with its attributes, a comment) in
// memory; a document whose token grows beyond this is refused, so that no
// file makes the reader's memory grow without bound. Text is handed over in
// pieces and never counts.
constexpr long long kMaxTokenBytes = 32ll * 1024 * 1024;
// Bytes handed to the parser at once.
constexpr std::size_t kPieceBytes = 1024 * 1024;

void split_name(const char* full, std::string_view& ns, std::string_view& local) {
  std::string_view name(full);
  std::size_t at = name.rfind(kSeparator);
  if (at == std::string_view::npos) {
    ns = {};
    local = name;
  } else {
    ns = name.substr(0, at);
    local = name.substr(at + 1);
  }
}

}  // namespace

struct XmlReader::State {
  XML_Parser parser = nullptr;
  XmlHandler* handler = nullptr;
  bool in_cdata = false;
  bool refused = false;  // an entity declaration
  bool stopped = false;
  bool failed = false;
  std::string refusal;
  long long fed = 0;         // bytes handed to the parser
  long long last_event = 0;  // where the last event began
};

namespace {

// The state of a handler call, with the place of its event noted.
XmlReader::State& state_of(void* data) {
  auto& s = *static_cast<XmlReader::State*>(data);
  s.last_event = XML_GetCurrentByteIndex(s.parser);
  return s;
}

void on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
  std::string_view ns, local;
  split_name(name, ns, local);
  state_of(data).handler->start_element(ns, local, XmlAttributes(attributes));
}

void on_end(void* data, const XML_Char* name) {
  std::string_view ns, local;
  split_name(name, ns, local);
  state_of(data).handler->end_element(ns, local);
}

void on_characters(void* data, const XML_Char* text, int length) {
  auto& s = state_of(data);
  s.handler->characters(std::string_view(text, static_cast<std::size_t>(length)), s.in_cdata);
}

void on_cdata_start(void* data) { state_of(data).in_cdata = true; }
void on_cdata_end(void* data) { state_of(data).in_cdata = false; }

// Any entity declared by the document: refused, so that nothing the
// document defines is ever expanded.
void on_entity_declaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                           const XML_Char*, const XML_Char*) {
  auto& s = state_of(data);
  if (s.refused) return;
  s.refused = true;
  s.refusal = "entity declaration refused at line " + std::to_string(XML_GetCurrentLineNumber(s.parser));
  XML_StopParser(s.parser, XML_FALSE);
}

}  // namespace

const char* XmlAttributes::find(std::string_view name, std::string_view ns) const {
  if (!pairs_) return nullptr;
  for (const char** p = pairs_; p[0] && p[1]; p += 2) {
    std::string_view attr_ns, local;
    split_name(p[0], attr_ns, local);
    if (local == name && attr_ns == ns) return p[1];
  }
  return nullptr;
}

XmlReader::XmlReader(XmlHandler& handler, const char* encoding) : state_(std::make_unique<State>()) {
  state_->handler = &handler;
  state_->parser = XML_ParserCreateNS(encoding, kSeparator);
  if (!state_->parser) {
    state_->failed = true;
    state_->refusal = "out of memory";
    return;
  }
  XML_Parser p = state_->parser;
  XML_SetUserData(p, state_.get());
  XML_SetElementHandler(p, on_start, on_end);
  XML_SetCharacterDataHandler(p, on_characters);
  XML_SetCdataSectionHandler(p, on_cdata_start, on_cdata_end);
  XML_SetEntityDeclHandler(p, on_entity_declaration);
  XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlReader::~XmlReader() {
  if (state_->parser) XML_ParserFree(state_->parser);
}

XmlStatus XmlReader::feed(std::string_view bytes, bool last) {
  State& s = *state_;
  if (s.failed || s.refused) return XmlStatus::Error;
  if (s.stopped) return XmlStatus::Stopped;
  // In parts, so that a token that grows too long is seen early.
  while (true) {
    std::size_t part = std::min<std::size_t>(bytes.size(), kPieceBytes);
    bool final_part = last && part == bytes.size();
    XML_Status status = XML_Parse(s.parser, bytes.data(), static_cast<int>(part), final_part ? XML_TRUE : XML_FALSE);
    if (status == XML_STATUS_ERROR) {
      if (s.refused) return XmlStatus::Error;
      if (XML_GetErrorCode(s.parser) == XML_ERROR_ABORTED) {
        s.stopped = true;
        return XmlStatus::Stopped;
      }
      s.failed = true;
      return XmlStatus::Error;
    }
    bytes.remove_prefix(part);
    s.fed += static_cast<long long>(part);
    if (s.fed - s.last_event > kMaxTokenBytes) {
      s.failed = true;
      s.refusal = "a token of more than " + std::to_string(kMaxTokenBytes / (1024 * 1024)) + " MB at line " +
                  std::to_string(XML_GetCurrentLineNumber(s.parser));
      return XmlStatus::Error;
    }
    if (bytes.empty()) return XmlStatus::Ok;
  }
}

void XmlReader::stop() {
  if (state_->parser) XML_StopParser(state_->parser, XML_FALSE);
}

std::string XmlReader::error_text() const {
  const State& s = *state_;
  if (!s.refusal.empty()) return s.refusal;
  if (!s.failed) return {};
  return std::string(XML_ErrorString(XML_GetErrorCode(s.parser))) + " at line " + std::to_string(line());
}

long XmlReader::line() const {
  return state_->parser ? static_cast<long>(XML_GetCurrentLineNumber(state_->parser)) : 0;
}

long long XmlReader::byte_offset() const {
  return state_->parser ? static_cast<long long>(XML_GetCurrentByteIndex(state_->parser)) : 0;
}

}  // namespace tovik
