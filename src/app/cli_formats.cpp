// tovik-cli export and import: the exchange files, written and read as the
// window's commands do.
#include <cstdio>
#include <iostream>
#include <string>

#include "app/cli.hpp"
#include "formats/gpx_export.hpp"
#include "formats/gpx_import.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "site/search.hpp"
#include "store/cache_list_files.hpp"
#include "views/cache_sort.hpp"

namespace tovik::cli {

namespace {

void put(const std::string& line) { std::cout << line << "\n"; }

// export gpx TITLE [--list SAVED_TITLE] [--overwrite]
Outcome export_gpx(Context& ctx) {
  // The first operand is the word gpx itself, so two operands mean exactly one title. A title with
  // spaces has to arrive as one quoted word.
  if (ctx.args.size() != 2) return usage_error("export", "gpx takes one TITLE");
  std::u16string title = utf8_to_u16(ctx.args[1]), saved = utf8_to_u16(ctx.value("--list").value_or(""));
  bool overwrite = ctx.has("--overwrite");
  Owner owner = console_owner();
  // Both loaders fill the shared cache_list, which write_gpx reads further down, so this has to
  // come before the write. A missing --list and an empty one are treated alike and take the
  // previous list.
  bool loaded = saved.empty() ? report(owner, load_previous_list()) : report(owner, load_saved_list(saved));
  if (!loaded) return Outcome::shown_failure();
  Checked<std::u16string> usual = gpx_export_path(title);
  if (!usual) return Outcome::failed(usual.why());
  ExportOutput output(ctx);
  // The path built from the title is a proposal. ExportOutput has the last word, and the checks
  // and the writing below use its answer.
  auto path = output.path(*usual);
  if (!path) return Outcome::failed(1013, u"-");
  // The window asks before replacing a file; here --overwrite answers.
  if (path_is_file(*path) && !overwrite) return Outcome::failed(1018, *path);
  GpxExportCounts counts;
  Outcome outcome = write_gpx(cache_list, *path, &counts);
  if (!outcome.ok()) return outcome;
  // The companion's name is derived from the main path after the write. Standard output carries
  // the main file alone, so a companion is mentioned on stderr there, which keeps the message out
  // of the exported data.
  auto companion = gpx_companion_path(*path);
  if (output.to_stdout()) {
    if (companion)
      std::fprintf(stderr, "tovik-cli: the waypoints' companion file goes with a file only: --output FILE\n");
    return output.deliver(*path);
  }
  if (ctx.json) {
    put("{\"main\":" + json_string(*path) + ",\"companion\":" + json_string(companion ? *companion : u"") +
        ",\"caches\":" + format_int(counts.caches) + ",\"waypoints\":" + format_int(counts.waypoints) +
        ",\"skipped\":" + format_int(counts.skipped) + "}");
  } else {
    put(u16_to_utf8(*path));
    if (companion) put(u16_to_utf8(*companion));
  }
  return outcome;
}

void print_progress() {
  // The text of the previous call is kept between calls, so a callback that comes again with the
  // same text prints nothing.
  static std::u16string last;
  std::u16string text = gpx_import_progress_text();
  if (text == last) return;
  last = text;
  progress(text);
}

// import gpx FILE
Outcome import_gpx(Context& ctx) {
  if (ctx.args.size() != 2) return usage_error("import");
  std::u16string path = utf8_to_u16(ctx.args[1]);
  // The window's file dialog only offers files that exist.
  if (!path_is_file(path)) return Outcome::failed(1010, path);
  // The importer calls print_progress as it works. The progress line is ended right after it, on
  // success and on failure, so that the result starts on a clean line.
  Outcome outcome = import_gpx_file(path, print_progress, measure_from_current_position);
  end_progress();
  // The counters are printed before the outcome is looked at, so an import that fails halfway
  // still tells how far it came.
  auto& c = gpx_import_counters;
  if (ctx.json) {
    put("{\"caches\":" + format_int(c.caches_imported) + ",\"waypoints\":" + format_int(c.waypoints_added) +
        ",\"logs\":" + format_int(c.logs) + ",\"skipped\":" + format_int(c.caches_skipped) +
        ",\"failed\":" + format_int(c.caches_failed) + ",\"cut_short\":" + (c.cut_short ? "true" : "false") +
        ",\"at_capacity\":" + (c.at_capacity ? "true" : "false") + ",\"title\":" + json_string(cache_list.list_title) +
        "}");
  } else {
    put(u16_to_utf8(gpx_import_result_text()));
  }
  return outcome;
}

}  // namespace

Outcome cmd_export(Context& ctx) {
  // Anything but gpx, including no operand at all, is left to cmd_export_points, which does its
  // own argument checks.
  if (!ctx.args.empty() && ctx.args[0] == "gpx") return export_gpx(ctx);
  return cmd_export_points(ctx);
}

Outcome cmd_import(Context& ctx) {
  if (!ctx.args.empty() && ctx.args[0] == "gpx") return import_gpx(ctx);
  return usage_error("import");
}

}  // namespace tovik::cli
