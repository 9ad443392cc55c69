// tovik-cli commands of the application shell: paths, settings, message.
#include <algorithm>
#include <iostream>
#include <string>

#include "app/cli.hpp"
#include "platform/fs.hpp"
#include "platform/registry.hpp"
#include "platform/text.hpp"
#include "shell/lifecycle.hpp"
#include "shell/messages.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/settings_file.hpp"

namespace tovik::cli {

Outcome cmd_paths(Context& ctx) {
  if (!ctx.args.empty()) return usage_error("paths");
  struct Row {
    const char* name;
    std::u16string value;
  } rows[] = {{"program_folder", program_folder()},
              {"data_root", data_root()},
              {"registry_file", registry_file_path()},
              {"installation_settings", installation_settings_path()}};
  // The same rows serve both forms: name=path lines, or one JSON object for each row.
  for (auto& r : rows) {
    if (ctx.json)
      print_json({{"name", r.name}, {"path", u16_to_utf8(r.value)}});
    else
      std::cout << r.name << "=" << u16_to_utf8(r.value) << "\n";
  }
  return Outcome::done();
}

namespace {
// A password is never given out, just whether one is set. Both list and get, with or without
// --json, obtain their text here, so the rule holds for all of them.
std::string shown_value(const SettingRef& r) {
  switch (r.kind) {
    case SettingKind::Dword: return format_int(*r.dword);
    case SettingKind::Sz: return u16_to_utf8(*r.text);
    case SettingKind::Password: return r.text->empty() ? "(empty)" : "(set)";
  }
  return {};
}

void print_setting(const Context& ctx, const SettingRef& r) {
  std::string v = shown_value(r);
  if (ctx.json) {
    // A number stays a number in JSON; text and the password's state become strings.
    Json value = r.kind == SettingKind::Dword ? Json(*r.dword) : Json(v);
    print_json({{"name", r.name}, {"value", value}});
  } else {
    std::cout << r.name << "=" << v << "\n";
  }
}

// Changes one value in the registry file: find the setting, lock, load, set, save. The value may
// be null for the password, which is read from standard input; the text branch uses the pointer
// untested, so its caller must pass one.
Outcome settings_set(const std::string& name, const std::string* value) {
  auto ref = find_setting(settings, name);
  if (!ref) {
    std::cerr << "tovik-cli: no setting " << name << " (see settings list)\n";
    return Outcome::usage();
  }
  FolderLock lock(registry_folder());  // a running tovik saves under the same lock
  // Loaded afresh under the lock, which is held until the function returns. What another program
  // saved before is thus kept, and only this one value changes.
  Registry reg(registry_file_path());
  if (!reg.load()) {
    fail(console_owner(), 1012, registry_file_path());
    return Outcome::shown_failure();
  }
  reg.create_key(kSettingsKey);
  switch (ref->kind) {
    case SettingKind::Dword: {
      auto n = value ? parse_int(*value) : std::nullopt;
      // The check comes before the cast to 32 bits, which would otherwise cut the number:
      // 4294967295 passes, while 4294967296 is refused and not stored as 0.
      if (!n || *n < 0 || *n > 0xFFFFFFFFLL) {
        std::cerr << "tovik-cli: " << name << " takes a number from 0 to 4294967295\n";
        return Outcome::usage();
      }
      reg.set(kSettingsKey, name, RegValue::dword(static_cast<uint32_t>(*n)));
      break;
    }
    case SettingKind::Sz: reg.set(kSettingsKey, name, RegValue::sz(utf8_to_u16(*value))); break;
    case SettingKind::Password: {
      // Never from the command line: one line from standard input.
      std::string line;
      std::getline(std::cin, line);
      // Input with Windows line ends leaves a carriage return after getline, and it would become
      // part of the password.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      auto cipher = encrypt_password(utf8_to_u16(line));
      if (!cipher) {
        fail(console_owner(), 1013, u"security.pass_phrase");
        return Outcome::shown_failure();
      }
      reg.set(kSettingsKey, name, RegValue::binary(*cipher));
      // Called after the value is set and before the save, so whatever it changes in reg is
      // written with the rest.
      move_password_to_keyring(reg, utf8_to_u16(line));
      std::fill(line.begin(), line.end(), '\0');
      break;
    }
  }
  // Up to here the change is only in reg. The early returns above skip this call, so a refused
  // number or a failed encryption is not saved.
  if (!reg.save()) {
    fail(console_owner(), 1013, registry_file_path());
    return Outcome::shown_failure();
  }
  return Outcome::done();
}
}  // namespace

Outcome cmd_settings(Context& ctx) {
  auto& a = ctx.args;
  if (a.size() == 1 && a[0] == "list") {
    for (auto& r : setting_table(settings)) print_setting(ctx, r);
    return Outcome::done();
  }
  if (a.size() == 2 && a[0] == "get") {
    auto ref = find_setting(settings, a[1]);
    if (!ref) {
      std::cerr << "tovik-cli: no setting " << a[1] << " (see settings list)\n";
      return Outcome::usage();
    }
    // Without --json, get prints the bare value with no name before it, so a script can take the
    // output as it is.
    if (ctx.json)
      print_setting(ctx, *ref);
    else
      std::cout << shown_value(*ref) << "\n";
    return Outcome::done();
  }
  if (a.size() <= 2 && !a.empty() && a[0] == "export") {
    // Without a path the usual settings file is used. The path is printed only when the export
    // succeeded, so the output always names a file that was written.
    std::u16string path = a.size() == 2 ? utf8_to_u16(a[1]) : settings_file_path();
    Outcome written = export_settings(path);
    if (written.ok()) std::cout << u16_to_utf8(path) << "\n";
    return written;
  }
  if (a.size() == 2 && a[0] == "import") return import_settings(utf8_to_u16(a[1]));
  // The password setting is accepted only without a value and every other setting only with one.
  // "set REG_LOGIN_PW" followed by a value fits neither line and ends in the usage error.
  if (a.size() == 2 && a[0] == "set" && a[1] == "REG_LOGIN_PW") return settings_set(a[1], nullptr);
  if (a.size() == 3 && a[0] == "set" && a[1] != "REG_LOGIN_PW") return settings_set(a[1], &a[2]);
  return usage_error("settings");
}

Outcome cmd_message(Context& ctx) {
  if (ctx.args.empty() || ctx.args.size() > 2) return usage_error("message");
  auto n = parse_int(ctx.args[0]);
  if (!n) return usage_error("message");
  std::u16string arg = ctx.args.size() == 2 ? utf8_to_u16(ctx.args[1]) : u"";
  // The second operand goes into the bracketed part, so "abc" is passed on as "[abc]". Without it
  // the format is empty and the message gets no argument.
  std::u16string text = ctx.args.size() == 2 ? compose_message(static_cast<int>(*n), u"[%s]", {arg})
                                             : compose_message(static_cast<int>(*n), u"", {});
  if (ctx.json)
    print_json({{"number", *n}, {"text", u16_to_utf8(text)}});
  else
    std::cout << u16_to_utf8(text) << "\n";
  return Outcome::done();
}

}  // namespace tovik::cli
