#include "ui/platform/file_choice.hpp"

#include <QFileDialog>
#include <QStringList>

#include "ui/platform/device_frame.hpp"

namespace tovik {

namespace {
FileChooser& chooser() {
  static FileChooser c;
  return c;
}
}  // namespace

std::vector<FileFilter> xml_file_filters() { return {{u"XML File (*.xml)", u"*.xml"}, {u"ALL Files (*.*)", u"*"}}; }
std::vector<FileFilter> program_file_filters() { return {{u"EXE File (*.exe)", u"*"}, {u"ALL Files (*.*)", u"*"}}; }

std::u16string tidy_chosen_path(std::u16string_view chosen) {
  std::u16string s(chosen);
  auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  if (s.size() >= 2 && separator(s[0]) && separator(s[1])) s.erase(0, 1);
  if (!s.empty() && s.back() == u'.') s.pop_back();
  return s;
}

void set_file_chooser(FileChooser c) { chooser() = std::move(c); }

bool choose_file(QWidget* owner, std::u16string& path, std::u16string_view default_extension,
                 const std::vector<FileFilter>& filters) {
  std::u16string chosen = path;
  if (chooser()) {
    if (!chooser()(chosen)) return false;
    path = tidy_chosen_path(chosen);
    return true;
  }
  // While the zoom window draws the screen the dialog is a window of its own
  // over the drawn screen: the desktop's file dialog does not fit into a small
  // device screen's scene.
  Qt::WindowFlags flags = Qt::Dialog;
  if (owner && drawn_in_zoom_window(owner)) flags |= Qt::BypassGraphicsProxyWidget;
  QFileDialog dialog(owner, flags);
  dialog.setWindowTitle(QStringLiteral("Open"));
  dialog.setDirectory(QString::fromStdU16String(path));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QString::fromStdU16String(std::u16string(default_extension)));
  QStringList names;
  for (const FileFilter& f : filters)
    names << QString::fromStdU16String(f.description).section(u'(', 0, 0).trimmed() + " (" +
                 QString::fromStdU16String(f.pattern) + ")";
  dialog.setNameFilters(names);
  // As large as the device screen it stands for, over it.
  if (owner) dialog.setGeometry(screen_rect_on_desktop(owner));
  const bool chosen_one = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  if (owner) activate_screen_window(owner);
  if (!chosen_one) return false;
  path = tidy_chosen_path(dialog.selectedFiles().front().toStdU16String());
  return true;
}

}  // namespace tovik
