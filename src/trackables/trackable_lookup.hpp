// Looking a trackable up: from its stored record when there is one (no
// network), else from its details page on the listing site, which is read,
// stored under its reference code and guid, and whose site icons are fetched.
// The mode and key of the last lookup are remembered for the reload.
#pragma once

#include <string>
#include <string_view>

#include "shell/outcome.hpp"
#include "site/transport.hpp"
#include "trackables/trackable_record.hpp"

namespace tovik {

inline constexpr std::u16string_view kTrackableDetailFile = u"13_TrackableDetail.html";

// The last lookup: by guid (an inventory item) or by a typed tracking number
// or reference code.
struct TrackableLookup {
  bool by_guid = false;
  std::u16string key;
};
extern TrackableLookup last_trackable_lookup;

// The site's "/track/details.aspx?guid=KEY" or "?tracker=KEY", the key
// URL-encoded.
std::u16string trackable_details_url(bool by_guid, std::u16string_view key);
// The trackable's gallery ("/track/gallery.aspx?ID=%s") and details page, for
// the web browser: by guid, or by reference code for a record read without
// one (a page saved while logged out).
std::u16string trackable_gallery_url(std::u16string_view gallery_id);
std::u16string trackable_page_url(const TrackableRecord& record);

// Done when the current trackable is loaded: from Trackable_DB unless force,
// else fetched and stored (one stored, with the problems of its page)
// (1190 in offline mode when nothing is stored). Failed otherwise with the
// session's failure: 1160 for a page that is not a trackable's, the
// transport's (a reply other than 2xx is named by its status, 1081) and the
// login's for the network.
Outcome look_up_trackable(SiteSession& site, bool by_guid, std::u16string_view key, bool force);

// Fetches a page of the listing site into HTTP_Log/file with the logged-in
// handle; when the site answers with its login form (the session ran out),
// logs in again once and asks again. `internet` may be replaced by the new
// login's handle. A reply other than 2xx is refused with its status.
bool fetch_site_page(SiteSession& site, InternetHandle& internet, std::u16string_view url, std::u16string_view file);

// Reads the details page of the trackable (by guid, or by tracking number or
// reference code) again with the open handle, stores it and fetches its
// icons. False with its message kept in the session.
bool refresh_trackable(SiteSession& site, InternetHandle& internet, bool by_guid, std::u16string_view key);

// A trackable page saved earlier, read into Trackable_DB as a lookup would
// store it, without the network: done as a lookup is, or failed.
Outcome reparse_trackable_page(SiteSession& site, std::u16string_view path);

}  // namespace tovik
