// tovik-cli's manual page, from the command table that --help prints.
#include <cstring>

#include "app/cli.hpp"
#include "platform/text.hpp"
#include "shell/man_page.hpp"
#include "shell/messages.hpp"

namespace tovik::cli {

std::string cli_man_page(const Command* commands, std::size_t count) {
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
  page.sections.push_back({"OPTIONS",
                           "",
                           {{"--data-root DIR", "the data root for this run"},
                            {"--config FILE", "installation settings file (also $TOVIK_CONFIG)"},
                            {"--json", "one JSON object a line where a command prints records"},
                            {"--help", "list the commands and exit"},
                            {"--version", "print the version and exit"}}});
  ManSection table{"COMMANDS", "", {}};
  for (std::size_t i = 0; i < count; ++i) {
    const Command& c = commands[i];
    table.entries.push_back(
        {std::string(c.name) + (std::strlen(c.usage) ? std::string(" ") + c.usage : std::string()), c.help});
  }
  page.sections.push_back(table);
  page.sections.push_back({"EXIT STATUS",
                           "",
                           {{"0", "success"},
                            {"1", "the operation failed; its numbered message is on standard error"},
                            {"2", "a usage error"}}});
  page.sections.push_back({"FILES",
                           "",
                           {{"$XDG_CONFIG_HOME/tovik/registry", "the user's settings (tovik-cli settings)"},
                            {"$XDG_CONFIG_HOME/tovik/tovik.conf", "the installation settings"},
                            {"$XDG_DATA_HOME/tovik", "the data root: caches, lists, logs and exports"}}});
  page.see_also = "tovik(1)";
  return render_man_page(page, u16_to_utf8(load_catalogue_text(100)));
}

}  // namespace tovik::cli
