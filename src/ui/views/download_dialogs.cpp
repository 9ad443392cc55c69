/*
 * Builds the download dialogs, which copy settings into controls when created and back on OK, and
 * the progress window of a download-all run. The download-all and reload dialogs share SkipOptions
 * for their check boxes and log count. On OK each dialog changes the global settings in memory and
 * then calls save_settings; only the download-all dialog can refuse, since it must also store the
 * list under its title. Combo boxes store an index and not the number shown, so the item lists and
 * the settings have to keep the same order.
 */
#include "ui/views/download_dialogs.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "platform/fs.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/download.hpp"
#include "store/cache_list.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/progress_window.hpp"
#include "ui/platform/wait_cursor.hpp"

namespace tovik {

namespace {

QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

// A value out of range becomes 0, not the nearest end: with 7 entries, 6 stays 6 but 9 gives 0.
// The comparison is unsigned, so a huge stored value cannot turn into a negative index.
int clamp_index(std::uint32_t value, int count) {
  return value < static_cast<std::uint32_t>(count) ? static_cast<int>(value) : 0;
}

// The skip check boxes of a download dialog, each standing for its setting,
// and the log count list under them.
struct SkipBox {
  const char* name;
  const char* text;
  // A pointer to member, so one table can serve both for reading the setting into the box and for
  // writing it back.
  std::uint32_t Settings::*setting;
};

// boxes_ and checks_ run in parallel: checks_[k] shows the setting of boxes_[k]. The dialog must
// call add once, in its constructor, before take can be used, because logs_ is null until then.
class SkipOptions {
 public:
  void add(DialogBase* dialog, std::initializer_list<SkipBox> boxes) {
    boxes_ = boxes;
    for (const SkipBox& b : boxes_)
      checks_.push_back(dialog->add_check_box(b.name, QString::fromLatin1(b.text), settings.*b.setting != 0));
    dialog->add_label(QStringLiteral("Download Log Count"));
    // The 7 must equal the number of entries in log_count_items().
    logs_ = dialog->add_combo_box("log_count", log_count_items(), clamp_index(settings.REG_CACHE_LOG_MAX, 7));
  }
  // Into the settings (saved by the dialog).
  void take() const {
    // The checked state is stored as 1 or 0, whatever non-zero value the setting had before.
    for (std::size_t k = 0; k < boxes_.size(); ++k) settings.*boxes_[k].setting = checks_[k]->isChecked();
    // A combo box without a selection reports -1, which would become a huge unsigned number; it is
    // stored as 0.
    settings.REG_CACHE_LOG_MAX = static_cast<std::uint32_t>(std::max(0, logs_->currentIndex()));
  }

 private:
  std::vector<SkipBox> boxes_;
  std::vector<QCheckBox*> checks_;
  QComboBox* logs_ = nullptr;
};

constexpr const char* kSkipImages = "Skip downloaded Images.";
constexpr const char* kSkipDescription = "Skip Description Images.";
constexpr const char* kSkipLog = "Skip Log Images.";

class DownloadAllDialog : public DialogBase {
 public:
  DownloadAllDialog() : DialogBase(152) {
    add_label(QStringLiteral("Cache List title"));
    title_ = add_line_edit("title", qs(cache_list.list_title), 256);
    options_.add(this, {{"skip_caches", "Skip downloaded Caches.", &Settings::REG_DOWNLOAD_ALL_SKIP_DOWNLOADED_CACHE},
                        {"skip_images", kSkipImages, &Settings::REG_DOWNLOAD_ALL_SKIP_DOWNLOADED_IMAGE},
                        {"skip_description", kSkipDescription, &Settings::REG_DOWNLOAD_ALL_SKIP_SPOILER_DESCRIPTION},
                        {"skip_log", kSkipLog, &Settings::REG_DOWNLOAD_ALL_SKIP_SPOILER_LOG}});
    add_stretch();
  }

 protected:
  // Everything that can make the user return to the dialog comes first: an empty title, a title
  // with no usable path, or a refusal to replace an existing file. Only after that are the options
  // taken over. A false result means the OK was not accepted.
  bool accept_values() override {
    std::u16string title = title_->text().toStdU16String();
    if (title.empty()) return fail(this, 1017, u"");
    auto path = report(this, saved_list_path(title));
    if (!path) return false;
    if (path_is_file(*path) && !ask(this, 1018, title)) return false;
    options_.take();
    // Comes after take(), so that the run's options are set from the values just chosen.
    set_download_all_options();
    {
      WaitCursor wait;
      // The title was asked about already: the list file is written directly.
      std::u16string file = title + u".xml";
      if (!report(this, write_cache_list(kCacheListFolder, file, false))) return false;
      // The list takes the new title only once the file has been written, so a failed write leaves
      // the old title in place.
      cache_list.list_title = title;
    }
    save_settings(false);
    return true;
  }

 private:
  QLineEdit* title_ = nullptr;
  SkipOptions options_;
};

class ReloadSettingsDialog : public DialogBase {
 public:
  ReloadSettingsDialog() : DialogBase(160) {
    options_.add(this, {{"skip_images", kSkipImages, &Settings::REG_RELOAD_SKIP_DOWNLOADED_IMAGE},
                        {"skip_description", kSkipDescription, &Settings::REG_RELOAD_SKIP_SPOILER_DESCRIPTION},
                        {"skip_log", kSkipLog, &Settings::REG_RELOAD_SKIP_SPOILER_LOG}});
    add_stretch();
  }

 protected:
  // There is nothing to check here, so OK is always accepted.
  bool accept_values() override {
    options_.take();
    save_settings(false);
    return true;
  }

 private:
  SkipOptions options_;
};

// The entries of "Download Cache Max" and the setting each one stands for.
const std::uint32_t kCacheMaxValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// Runs in parallel with kCacheMaxValues: entry 5 reads "200 Caches" and stores 5. A new entry
// needs both tables and the loop limit in cache_max_items changed together.
const int kCacheMaxCounts[] = {20, 40, 60, 80, 100, 200, 300, 400, 500};

class DownloadSettingsDialog : public DialogBase {
 public:
  DownloadSettingsDialog() : DialogBase(161) {
    add_label(QStringLiteral("Download Data Stored Folder"));
    folder_ = add_line_edit("folder", qs(settings.REG_CACHE_DIRECTORY), 256);
    add_label(QStringLiteral("Download Log Count"));
    logs_ = add_combo_box("log_count", log_count_items(), clamp_index(settings.REG_CACHE_LOG_MAX, 7));
    add_label(QStringLiteral("Download Cache Max"));
    QStringList items = cache_max_items();
    // The limit is the actual length of the list, which can be shorter than the table. If the list
    // stops at 300 it has 7 entries, so a stored 7 (400) falls outside and entry 0 is shown.
    max_ = add_combo_box("cache_max", items, clamp_index(settings.REG_CACHE_DOWNLOAD_MAX, items.size()));
    add_stretch();
  }

 protected:
  bool accept_values() override {
    settings.REG_CACHE_DIRECTORY = folder_->text().toStdU16String();
    settings.REG_CACHE_LOG_MAX = static_cast<std::uint32_t>(std::max(0, logs_->currentIndex()));
    // The index is valid for the table because the items are always its first entries without
    // gaps.
    settings.REG_CACHE_DOWNLOAD_MAX = kCacheMaxValues[std::max(0, max_->currentIndex())];
    save_settings(false);
    return true;
  }

 private:
  QLineEdit* folder_;
  QComboBox* logs_;
  QComboBox* max_;
};

}  // namespace

// The position in this list is what REG_CACHE_LOG_MAX stores, so entries cannot be reordered or
// inserted without changing the meaning of saved settings.
QStringList log_count_items() {
  return {QStringLiteral("  5 Logs"), QStringLiteral(" 10 Logs"), QStringLiteral(" 15 Logs"),
          QStringLiteral(" 20 Logs"), QStringLiteral(" 25 Logs"), QStringLiteral(" 50 Logs"),
          QStringLiteral("100 Logs")};
}

// The first five entries are always there. From 200 on, each must fit REG_CACHE_LIST_MAX, and the
// first that does not ends the list: a maximum of 350 gives 200 and 300 but not 400. The width of
// 3 pads "20" to " 20".
QStringList cache_max_items() {
  QStringList items;
  for (int k = 0; k < 9; ++k) {
    if (k >= 5 && settings.REG_CACHE_LIST_MAX < static_cast<std::uint32_t>(kCacheMaxCounts[k])) break;
    items << QStringLiteral("%1 Caches").arg(kCacheMaxCounts[k], 3);
  }
  return items;
}

DialogBase* new_download_all_dialog() { return new DownloadAllDialog; }
DialogBase* new_reload_settings_dialog() { return new ReloadSettingsDialog; }
DialogBase* new_download_settings_dialog() { return new DownloadSettingsDialog; }

// Waits until the dialog is closed; the new_ functions give the same dialog to callers that do not
// want to wait.
int download_all_dialog(DeviceFrame* frame) { return new_download_all_dialog()->exec(frame); }
int reload_settings_dialog(DeviceFrame* frame) { return new_reload_settings_dialog()->exec(frame); }
int download_settings_dialog(DeviceFrame* frame) { return new_download_settings_dialog()->exec(frame); }

// The progress window knows nothing of downloading and asks through these functions. The counters
// are read with load() because the worker changes them while the window is open.
void download_progress_window(QWidget* owner) {
  ProgressSource source;
  source.running = [] { return download_running(); };
  source.text = [] { return download_progress_text(); };
  source.position = [] { return download_counters.current_index.load(); };
  source.range = [] { return download_counters.entries.load(); };
  // This only asks the worker to stop. The run is over when `running` says so, which can be
  // somewhat later.
  source.abort = [] { request_download_abort(); };
  run_progress_window(owner, std::move(source));
}

}  // namespace tovik
