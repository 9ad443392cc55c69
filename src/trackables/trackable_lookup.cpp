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

// Shows a message of the reading as the lookup's own.
void show_reading_message(Owner owner, const Message& message) {
  show_message(owner, message.number, BoxStyle::Warning, u"%s", {message.argument});
}

// The page in the page buffers read and made the current trackable, then
// stored; then its site icons fetched when a handle is given. A page that is
// not a trackable's leaves the current trackable alone.
bool store_trackable_page(Owner owner, HttpSession* internet) {
  TrackablePageReading reading = parse_trackable_page(page_text_view(), distances_in_miles());
  for (const Message& problem : reading.problems) show_reading_message(owner, problem);
  if (!reading.ok()) {
    show_reading_message(owner, reading.refusal);
    return false;
  }
  current_trackable = std::move(reading.record);
  if (!save_trackable_record(owner, kTrackableDbFolder, current_trackable.cache_code)) return false;
  if (!internet) return true;
  // Only the site's own icons that are not stored yet; pictures come when a
  // viewer shows them.
  set_single_open_options();
  const TrackableRecord& r = current_trackable;
  download_images(internet, r.goal, download_options.skip_description_images, false, r.cache_code);
  download_images(internet, r.about, download_options.skip_description_images, false, r.cache_code);
  for (int n = 0; n < r.trackable_log_count && n < static_cast<int>(kMaxTrackableLogs); ++n)
    download_images(internet, r.logs[static_cast<std::size_t>(n)].log_post_comment, download_options.skip_log_images,
                    false, r.cache_code);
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

bool fetch_site_page(Owner owner, InternetHandle& internet, std::u16string_view url, std::u16string_view file) {
  if (!fetch_url(owner, internet.get(), url, kHttpLogFolder, file, false)) return false;
  if (!is_login_form_page(page_text_view())) return true;
  // The session ran out: log in afresh and ask once more.
  internet.reset();
  internet = log_in(owner);
  if (!internet) return false;
  if (!fetch_url(owner, internet.get(), url, kHttpLogFolder, file, false)) return false;
  if (!is_login_form_page(page_text_view())) return true;
  show_message(owner, 1052, BoxStyle::Warning, u"%s", {u""});
  return false;
}

bool refresh_trackable(Owner owner, InternetHandle& internet, bool by_guid, std::u16string_view key) {
  if (!fetch_site_page(owner, internet, trackable_details_url(by_guid, key), kTrackableDetailFile)) return false;
  return store_trackable_page(owner, internet.get());
}

bool look_up_trackable(Owner owner, bool by_guid, std::u16string_view wanted, bool force) {
  // The reload passes the remembered key itself: it is copied before it is replaced.
  const std::u16string key(wanted);
  last_trackable_lookup = {by_guid, key};
  if (!force && load_trackable_record(owner, key)) return true;
  if (settings.REG_OFFLINE_MODE == 1) {
    show_message(owner, 1190, BoxStyle::Warning, u"", {});
    return false;
  }
  if (key.empty()) {
    show_message(owner, 1160, BoxStyle::Warning, u"%s", {u""});
    return false;
  }
  if (!establish_connection(owner)) return false;
  InternetHandle internet = log_in(owner);
  if (!internet) return false;
  if (!fetch_site_page(owner, internet, trackable_details_url(by_guid, key), kTrackableDetailFile)) return false;
  return store_trackable_page(owner, internet.get());
}

bool reparse_trackable_page(Owner owner, std::u16string_view path) {
  if (!read_stored_response(owner, path)) return false;
  return store_trackable_page(owner, nullptr);
}

}  // namespace tovik
