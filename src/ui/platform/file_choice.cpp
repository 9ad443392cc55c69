#include "ui/platform/file_choice.hpp"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QStringList>
#include <QTimer>

#include "ui/platform/device_frame.hpp"
#include "ui/platform/fonts.hpp"
#include "shell/skin_layout.hpp"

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

void start_file_dialog_at(QFileDialog& dialog, const std::u16string& path) {
  // A file name opens its folder with the file selected; a folder opens as it is.
  const QFileInfo start(QString::fromStdU16String(path));
  if (path.empty() || start.isDir()) {
    dialog.setDirectory(start.absoluteFilePath());
    return;
  }
  dialog.setDirectory(start.absolutePath());
  dialog.selectFile(start.fileName());
}

void fit_file_dialog(QFileDialog& dialog, QRect screen) {
  dialog.setFont(ui_font(kDialogFontUnits));
  // The desktop's dialog is wider than a small screen: the places beside the
  // list and the buttons a pocket screen can do without go first, and the
  // drop-down lists may be narrower than their longest entry.
  for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(4);
  }
  for (const char* name : {"sidebar", "backButton", "forwardButton", "newFolderButton", "detailModeButton"}) {
    if (dialog.minimumSizeHint().width() <= screen.width()) break;
    if (auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(name))) w->hide();
  }
  if (QLayout* layout = dialog.layout(); layout && dialog.minimumSizeHint().width() > screen.width()) {
    // Still too wide: tighter spacing, and the controls share what there is.
    layout->setContentsMargins(2 * scale(), 2 * scale(), 2 * scale(), 2 * scale());
    layout->setSpacing(2 * scale());
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    dialog.setMinimumSize(0, 0);
  }
  dialog.setGeometry(screen);
  // The desktop's window frame counts too: known once the window shows, and
  // under a window manager only a moment later.
  auto inside_frame = [&dialog, screen] {
    const QRect outer = dialog.frameGeometry(), inner = dialog.geometry();
    if (outer == inner || screen.contains(outer)) return;
    dialog.setGeometry(screen.adjusted(inner.left() - outer.left(), inner.top() - outer.top(),
                                       inner.right() - outer.right(), inner.bottom() - outer.bottom()));
  };
  QTimer::singleShot(0, &dialog, inside_frame);
  QTimer::singleShot(200, &dialog, inside_frame);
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
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  start_file_dialog_at(dialog, path);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QString::fromStdU16String(std::u16string(default_extension)));
  QStringList names;
  for (const FileFilter& f : filters)
    names << QString::fromStdU16String(f.description).section(u'(', 0, 0).trimmed() + " (" +
                 QString::fromStdU16String(f.pattern) + ")";
  dialog.setNameFilters(names);
  // As large as the device screen it stands for, over it.
  if (owner) fit_file_dialog(dialog, screen_rect_on_desktop(owner));
  const bool chosen_one = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  if (owner) activate_screen_window(owner);
  if (!chosen_one) return false;
  path = tidy_chosen_path(dialog.selectedFiles().front().toStdU16String());
  return true;
}

}  // namespace tovik
