#include "trackables/trackable_lookup.hpp"

#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/download.hpp"
#include "site/encoding.hpp"
#include "site/images.hpp"
#include "site/log_form.hpp"
#include "site/login.hpp"
#include "site/page_text.hpp"
#include "site/transport.hpp"
#include "trackables/trackable_page.hpp"

namespace tovik {

TrackableLookup last_trackable_lookup;

namespace {

// The session's page read and made the current trackable, then stored; then
// its site icons fetched when a handle is given. A page that is not a
// trackable's leaves the current trackable alone.
bool store_trackable_page(SiteSession& site, HttpSession* internet) {
  TrackablePageReading reading = parse_trackable_page(site.page_text, distances_in_miles());
  for (const Message& problem : reading.problems) site.warn(problem);
  if (!reading.ok()) return site.fail(reading.refusal);
  current_trackable = std::move(reading.record);
  if (!site.check(save_trackable_record(kTrackableDbFolder, current_trackable.cache_code))) return false;
  if (!internet) return true;
  // Only the site's own icons that are not stored yet; pictures come when a
  // viewer shows them.
  set_single_open_options();
  const TrackableRecord& r = current_trackable;
  download_images(internet, site.proxy, r.goal, download_options.skip_description_images, false, r.cache_code);
  download_images(internet, site.proxy, r.about, download_options.skip_description_images, false, r.cache_code);
  for (int n = 0; n < r.trackable_log_count && n < static_cast<int>(kMaxTrackableLogs); ++n)
    download_images(internet, site.proxy, r.logs[static_cast<std::size_t>(n)].log_post_comment,
                    download_options.skip_log_images, false, r.cache_code);
  return true;
}

// A typed key in a query: no character of it can end the value or add
// another.
std::u16string query_value(std::u16string_view text) { return utf8_to_u16(form_escape(text)); }

}  // namespace

std::u16string trackable_details_url(bool by_guid, std::u16string_view key) {
  return site_base_address() + (by_guid ? u"/track/details.aspx?guid=" : u"/track/details.aspx?tracker=") +
         query_value(key);
}

std::u16string trackable_gallery_url(std::u16string_view gallery_id) {
  return site_base_address() + u"/track/gallery.aspx?ID=" + query_value(gallery_id);
}

std::u16string trackable_page_url(const TrackableRecord& record) {
  if (record.guid.empty()) return trackable_details_url(false, record.cache_code);
  return trackable_details_url(true, record.guid);
}

bool fetch_site_page(SiteSession& site, InternetHandle& internet, std::u16string_view url, std::u16string_view file) {
  // An error page is named by its status, never read as a missing trackable.
  if (!fetch_page(site, internet.get(), url, kHttpLogFolder, file, false)) return false;
  if (!is_login_form_page(site.page_text)) return true;
  // The session ran out: log in afresh and ask once more.
  internet.reset();
  internet = log_in(site);
  if (!internet) return false;
  if (!fetch_page(site, internet.get(), url, kHttpLogFolder, file, false)) return false;
  if (!is_login_form_page(site.page_text)) return true;
  return site.fail_plain(1052);
}

bool refresh_trackable(SiteSession& site, InternetHandle& internet, bool by_guid, std::u16string_view key) {
  if (!fetch_site_page(site, internet, trackable_details_url(by_guid, key), kTrackableDetailFile)) return false;
  return store_trackable_page(site, internet.get());
}

Outcome look_up_trackable(SiteSession& site, bool by_guid, std::u16string_view wanted, bool force) {
  // The reload passes the remembered key itself: it is copied before it is replaced.
  const std::u16string key(wanted);
  last_trackable_lookup = {by_guid, key};
  if (!force && load_trackable_record(key)) return site.done();
  if (settings.REG_OFFLINE_MODE == 1) return site.fail_plain(1190), site.failed();
  if (key.empty()) return site.fail_plain(1160), site.failed();
  if (!establish_connection(site)) return site.failed();
  InternetHandle internet = log_in(site);
  if (!internet) return site.failed();
  if (!fetch_site_page(site, internet, trackable_details_url(by_guid, key), kTrackableDetailFile) ||
      !store_trackable_page(site, internet.get()))
    return site.failed();
  return site.done(Counts{1, 0, 0, 0});
}

Outcome reparse_trackable_page(SiteSession& site, std::u16string_view path) {
  if (!read_stored_response(site, path) || !store_trackable_page(site, nullptr)) return site.failed();
  return site.done(Counts{1, 0, 0, 0});
}

}  // namespace tovik
