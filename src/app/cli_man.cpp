// tovik-cli's manual page, from the command table that --help prints.
#include <cstring>

#include "app/cli.hpp"
#include "platform/text.hpp"
#include "shell/man_page.hpp"
#include "shell/messages.hpp"

namespace tovik::cli {

// Collects the page as data and leaves the formatting to render_man_page. The sections appear in
// the order they are pushed. main calls this while it still reads the global options, so nothing
// here may need the started core.
std::string cli_man_page() {
  ManPage page;
  page.name = "tovik-cli";
  page.summary = "the Tovik core without a window";
  page.synopsis =
      "tovik-cli [--data-root DIR] [--config FILE] [--json] COMMAND [ARGUMENTS]\n"
      "tovik-cli --help | --version";
  page.description =
      "tovik-cli runs the core of Tovik, the offline geocaching client, without a window: it searches the cache "
      "listing web site, downloads caches into the local store, shows what is stored and computes positions, for "
      "scripts and checks. A failure prints its numbered message on standard error as \"Tovik: ...\".";
  ManSection global{"OPTIONS",
                     "Before the command. An option's value may follow it as the next word or after \"=\" "
                     "(--config=FILE).",
                     {}};
  // The term is the name, followed by the placeholder if there is one: "--config FILE", but plain
  // "--json". The null test is needed because a std::string cannot be built from a null pointer.
  for (const Option& o : global_options())
    global.entries.push_back({std::string(o.name) + (o.argument ? std::string(" ") + o.argument : ""), o.help});
  // push_back stores a copy, so the entries must be complete by now; later changes to global would
  // not reach the page.
  page.sections.push_back(global);
  ManSection table{"COMMANDS",
                   "Each command takes its own options (listed under it) and --json and --help, anywhere after "
                   "its name; \"--\" ends the options, so that an operand may begin with \"-\". \"-\" as a file "
                   "reads standard input. \"tovik-cli help COMMAND\" prints the same as \"tovik-cli COMMAND --help\".",
                   {}};
  for (const Command& c : command_table()) {
    // Drops the leading program name by its length, as general_help does, with the same reliance
    // on how usage_line begins.
    table.entries.push_back({usage_line(c).substr(std::string("tovik-cli ").size()), c.help});
    // A command's options follow directly after its own entry. The command name goes in front, as
    // in "gps --baud N", because names such as --type and --date occur under several commands with
    // different meanings.
    for (const Option& o : c.options)
      table.entries.push_back(
          {std::string(c.name) + " " + o.name + (o.argument ? std::string(" ") + o.argument : ""), o.help});
  }
  page.sections.push_back(table);
  page.sections.push_back({"JSON", json_shapes_text(), {}});
  // Written by hand, like the shorter wording in general_help; a change to the exit statuses has
  // to be made in both.
  page.sections.push_back({"EXIT STATUS",
                           "",
                           {{"0", "success: everything the command was asked to do"},
                            {"1", "the operation failed or did only part of its work; its numbered message (and "
                                  "each thing that failed) is on standard error as \"Tovik: N text\""},
                            {"2", "a usage error: the reason and the usage line are on standard error"}}});
  page.sections.push_back({"FILES",
                           "",
                           {{"$XDG_CONFIG_HOME/tovik/registry", "the user's settings (tovik-cli settings)"},
                            {"$XDG_CONFIG_HOME/tovik/tovik.conf", "the installation settings"},
                            {"$XDG_DATA_HOME/tovik", "the data root: caches, lists, logs and exports"}}});
  page.see_also = "tovik(1)";
  // Catalogue text 100 is also what --version prints, so the page and the program show the same
  // text.
  return render_man_page(page, u16_to_utf8(load_catalogue_text(100)));
}

}  // namespace tovik::cli
