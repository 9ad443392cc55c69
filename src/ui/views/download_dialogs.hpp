// The dialogs of downloading: "Download All Caches" (dialog 152), the reload
// settings (dialog 160), the download settings (dialog 161), and the
// progress window of a download-all run (dialog 157).
#pragma once

#include <QStringList>

#include "ui/platform/device_frame.hpp"

namespace tovik {

// "  5 Logs" … "100 Logs" for REG_CACHE_LOG_MAX 0..6.
QStringList log_count_items();
// " 20 Caches" … "100 Caches", and 200 … 500 only when REG_CACHE_LIST_MAX is
// at least that many.
QStringList cache_max_items();

// Dialog 152: the list title and the options of the run. On OK the list is
// saved under the title and the options go into the settings. kDialogOk or
// kDialogCancelled.
int download_all_dialog(DeviceFrame* frame);
// Dialog 160: the options of "Reload Cache".
int reload_settings_dialog(DeviceFrame* frame);
// Dialog 161: the data folder, the log count and the number of caches a
// search fetches.
int download_settings_dialog(DeviceFrame* frame);

// The dialogs themselves, for a caller that opens them without waiting.
class DialogBase;
DialogBase* new_download_all_dialog();
DialogBase* new_reload_settings_dialog();
DialogBase* new_download_settings_dialog();

// Dialog 157 over `owner` until the download-all worker has ended.
void download_progress_window(QWidget* owner);

}  // namespace tovik
