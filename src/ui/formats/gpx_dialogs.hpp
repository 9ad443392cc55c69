// The windows of the GPX files: the title dialog of an export (dialog 140),
// the GPX folder (dialog 165), and the "Import GPX" command with its file
// dialog and the progress window (dialog 157).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/platform/device_frame.hpp"

namespace tovik {

class DialogBase;

// What an export dialog needs to know of its format.
struct ExportKind {
  QString label = QStringLiteral("List Title");  // control 201
  // The file for a title; nothing after the message that refuses it.
  std::function<std::optional<std::u16string>(DialogBase* owner, std::u16string_view title)> path_for;
  // Writes the file (under the wait cursor); false after its message.
  std::function<bool(DialogBase* owner, std::u16string_view path)> write;
};

// Dialog 140, field 1042 starting with the list's title. OK: an empty title
// shows 1017 and the dialog stays; an existing file asks 1018 (No stays);
// then the file is written and the dialog closes. kDialogOk or kDialogCancelled.
DialogBase* new_export_title_dialog(ExportKind kind);
int export_gpx_dialog(DeviceFrame* frame);

// Dialog 165, "Export GPX Folder" (REG_GPX_DIRECTORY): field 1046; OK stores
// it (at most 255 characters) and saves the settings.
int gpx_folder_dialog(DeviceFrame* frame);

// "Import GPX": the file dialog in the GPX folder, the import on its worker
// behind the progress window, the summary in a box titled "GPX import
// result". True when caches were imported: the caller opens the list view.
bool import_gpx_command(QWidget* owner);

// Dialog 157 over `owner` until the GPX import worker has ended, and what it
// polls.
void gpx_import_progress_window(QWidget* owner);
struct ProgressSource;
ProgressSource gpx_import_progress_source();

}  // namespace tovik
