// gpsbabel and the OV2 record walker of the exporter tests.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "formats/export_fixture.hpp"

extern char** environ;

namespace tovik::test {

int run_on_path(const std::vector<std::string>& argv, const std::string& out_file, const std::string& err_file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 2 are opened in the child, so the test's own output stays untouched.
  // Existing files are emptied first.
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The pointers borrow from argv, which outlives the call. The list must end with a null pointer,
  // and argv must hold at least the program name, since args[0] is what gets looked up on PATH.
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  // A signal can interrupt the wait with a negative result; waiting again makes sure status is
  // filled before it is read.
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A child ended by a signal gives -1, the same as one that could not start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// One line of unicsv: fields split at commas outside double quotes.
std::vector<std::string> csv_fields(const std::string& line) {
  // Starting with one empty field keeps empty columns: "a,,b" gives three fields and an empty line
  // gives one.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      // Inside quotes a doubled quote stands for one quote character, so the second is skipped
      // here and does not close the field.
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        out.back().push_back('"');
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == ',' && !quoted) {
      out.emplace_back();
    } else if (c != '\r') {
      out.back().push_back(c);
    }
  }
  return out;
}

// Least significant byte first. Each byte passes through unsigned char, because a negative char
// would otherwise fill the upper bits with ones. The caller must make sure that four bytes are
// there.
std::uint32_t u32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

}  // namespace

bool gpsbabel_available() {
  TempDir t;
  return run_on_path({"gpsbabel", "-V"}, t.file("out"), t.file("err")) == 0;
}

std::vector<BabelRow> gpsbabel_read(const std::string& format, const std::string& path, std::string* error) {
  TempDir t;
  std::vector<BabelRow> rows;
  int rc = run_on_path({"gpsbabel", "-i", format, "-f", path, "-o", "unicsv,utf8", "-F", t.file("out.csv")},
                       t.file("stdout"), t.file("stderr"));
  // Read before the exit status is checked, so the caller gets the text of a failed run too. An
  // empty result alone does not tell a failure from a file without waypoints.
  if (error) *error = read_text_file(t.file("stderr"));
  if (rc != 0) return rows;
  std::string text = read_text_file(t.file("out.csv"));
  std::vector<std::string> header;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> f = csv_fields(text.substr(pos, end - pos));
    pos = end + 1;
    // The first line names the columns. Values are found by these names, so the order of the
    // columns does not matter and others are ignored.
    if (header.empty()) {
      header = f;
      continue;
    }
    BabelRow row;
    for (std::size_t k = 0; k < f.size() && k < header.size(); ++k) {
      if (header[k] == "Latitude") row.latitude = std::stod(f[k]);
      if (header[k] == "Longitude") row.longitude = std::stod(f[k]);
      if (header[k] == "Name") row.name = f[k];
    }
    rows.push_back(row);
  }
  return rows;
}

bool read_ov2(const std::string& b, std::vector<Ov2Record>& records) {
  std::size_t at = 0;
  while (at < b.size()) {
    Ov2Record r;
    r.type = static_cast<unsigned char>(b[at]);
    if (at + 5 > b.size()) return false;
    if (r.type == 1) {
      // An area ("skipper") record: a fixed 21 bytes, its number is the size
      // of the area's block.
      r.length = 21;
    } else {
      r.length = u32(b, at + 1);
      // The length counts the type byte and its own four bytes. Accepting a length of 0 would keep
      // the walk at the same record for good.
      if (r.length < 5) return false;
    }
    if (at + r.length > b.size()) return false;
    if (r.type == 2 || r.type == 3) {
      // 14 bytes are the least: 1 for the type, 4 for the length, 8 for the coordinates and 1 for
      // the final NUL. A record of length 20 thus has 6 bytes of text.
      if (r.length < 14) return false;
      r.longitude = static_cast<std::int32_t>(u32(b, at + 5));
      r.latitude = static_cast<std::int32_t>(u32(b, at + 9));
      r.text = b.substr(at + 13, r.length - 14);
      if (b[at + r.length - 1] != '\0') return false;
    }
    records.push_back(r);
    at += r.length;
  }
  return true;
}

}  // namespace tovik::test
