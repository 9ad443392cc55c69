// The file choice of the dialogs: an open-file dialog sized to the device
// screen, starting at a folder or file, with filters of description and
// pattern pairs. The chosen name is tidied: a leading doubled separator loses
// one, a trailing "." goes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The tidying of a chosen name.
std::u16string tidy_chosen_path(std::u16string_view chosen);

// Tests answer the dialog themselves: the chooser gets the initial path and
// returns the choice (false = cancelled). nullptr restores the dialog.
using FileChooser = std::function<bool(std::u16string& path)>;
void set_file_chooser(FileChooser chooser);

}  // namespace tovik
