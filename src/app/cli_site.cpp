// tovik-cli commands of the website client.
#include <cstdio>

#include "app/cli.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "shell/paths.hpp"
#include "site/transport.hpp"

namespace tovik::cli {

// fetch URL NAME: one GET through the transport, as every on-line operation
// makes it, into HTTP_Log/NAME.
Outcome cmd_fetch(Context& ctx) {
  if (ctx.args.size() != 2) return usage_error("fetch");
  std::u16string name = utf8_to_u16(ctx.args[1]);
  // The name is a file of HTTP_Log, never a path elsewhere.
  if (name.empty() || name == u"." || name == u".." || name.find(u'/') != std::u16string::npos)
    return usage_error("fetch");
  SiteSession site;
  if (!establish_connection(site)) return site.failed();
  InternetHandle internet = open_internet(site);
  if (!internet) return site.failed();
  if (!fetch_url(site, internet.get(), utf8_to_u16(ctx.args[0]), kHttpLogFolder, name, false)) return site.failed();
  std::size_t stored = site.page_bytes.size();
  if (ctx.json)
    print_json({{"file", u16_to_utf8(data_file_path(kHttpLogFolder, name))}, {"bytes", stored}});
  else
    std::printf("%zu\n", stored);
  return Outcome::done();
}

}  // namespace tovik::cli
