// The file choice of the dialogs: an open-file dialog sized to the device
// screen, starting at a folder or file, with filters of description and
// pattern pairs. The chosen name is tidied: a leading doubled separator loses
// one, a trailing "." goes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QFileDialog;
class QRect;
class QWidget;

namespace tovik {

struct FileFilter {
  std::u16string description;  // "XML File (*.xml)"
  std::u16string pattern;      // "*.xml"
};

// The filters the callers use.
std::vector<FileFilter> xml_file_filters();
std::vector<FileFilter> program_file_filters();

// Shows the dialog; true with `path` set to the chosen file, false (path
// untouched) when cancelled.
bool choose_file(QWidget* owner, std::u16string& path, std::u16string_view default_extension,
                 const std::vector<FileFilter>& filters);

// The dialog's start: a folder as it is, a file in its folder and selected.
void start_file_dialog_at(QFileDialog& dialog, const std::u16string& path);
// Sizes the dialog to the device screen at `screen` (desktop pixels), in the
// screen's text size.
void fit_file_dialog(QFileDialog& dialog, QRect screen);

// The tidying of a chosen name.
std::u16string tidy_chosen_path(std::u16string_view chosen);

// Tests answer the dialog themselves: the chooser gets the initial path and
// returns the choice (false = cancelled). nullptr restores the dialog.
using FileChooser = std::function<bool(std::u16string& path)>;
void set_file_chooser(FileChooser chooser);

}  // namespace tovik
