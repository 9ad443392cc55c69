/*
 * Builds three small dialogs that edit the global settings. Each constructor fills its controls
 * from the settings, bringing stored numbers into the range of their combo boxes, and
 * accept_values writes the controls back and saves. Until then the settings stay untouched, even
 * when the "File" button has put another path into an edit. The combo boxes store positions or
 * offsets, so the order of their entries is part of the stored format.
 */
#include "ui/views/settings_dialogs.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/text.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/file_choice.hpp"
#include "ui/platform/qt_text.hpp"
#include "shell/settings.hpp"

namespace tovik {

namespace {

// REG_LOG_COUNT holds the position in this list, so reordering or inserting entries would change
// the meaning of stored settings.
const QStringList kLogCounts = {QStringLiteral("  5 Logs"), QStringLiteral(" 10 Logs"), QStringLiteral(" 15 Logs"),
                                QStringLiteral(" 20 Logs"), QStringLiteral(" 25 Logs"), QStringLiteral(" 50 Logs"),
                                QStringLiteral("100 Logs")};

// Levels start at 8, so entry i stands for zoom i + 8; a last level of 19 gives 12 entries.
QStringList zoom_levels(int last) {
  QStringList out;
  for (int z = 8; z <= last; ++z) out << QString::number(z);
  return out;
}

// A path edit with its "File" button on one row.
QLineEdit* add_path_row(DialogBase* d, const char* name, const std::u16string& path) {
  QLineEdit* edit = d->add_line_edit(name, to_qstring(path), 256);
  auto* file = new QPushButton(QStringLiteral("File"), d);
  file->setObjectName("file");
  d->form()->addWidget(file, 0, Qt::AlignRight);
  // The dialog is the context object, so the connection ends with it and the captured pointers are
  // not used afterwards.
  QObject::connect(file, &QPushButton::clicked, d, [d, edit] { browse_program_path(d, edit); });
  return edit;
}

class StaticMapSettingsDialog : public DialogBase {
 public:
  StaticMapSettingsDialog() : DialogBase(kStaticMapSettingsDialog) {
    static const char* names[6] = {"Huge Area", "Large Area", "Middle Area", "Small Area", "Pinpoint", "Pinpoint+2"};
    for (int k = 0; k < 6; ++k) {
      auto* row = new QHBoxLayout;
      maps_[k] = new QCheckBox(QString::fromLatin1(names[k]), this);
      maps_[k]->setObjectName(QStringLiteral("map_%1").arg(k));
      maps_[k]->setChecked(settings.REG_STATIC_MAP[k] == 1);
      zooms_[k] = new QComboBox(this);
      zooms_[k]->setObjectName(QStringLiteral("zoom_%1").arg(k));
      // The first four maps go up to zoom 19, the last two up to 21.
      int last = k < 4 ? 19 : 21;
      zooms_[k]->addItems(zoom_levels(last));
      // The cast comes before the subtraction so that a level below 8 turns negative instead of
      // wrapping. A stored 15 selects entry 7; a stored 5 gives -3 and is clamped to entry 0, zoom
      // 8.
      int index = static_cast<int>(settings.REG_STATIC_MAP_ZOOM_LEVEL[k]) - 8;
      zooms_[k]->setCurrentIndex(std::clamp(index, 0, last - 8));
      row->addWidget(maps_[k], 1);
      row->addWidget(zooms_[k]);
      form()->addLayout(row);
    }
    add_stretch();
  }

 protected:
  bool accept_values() override {
    for (int k = 0; k < 6; ++k) {
      settings.REG_STATIC_MAP[k] = maps_[k]->isChecked() ? 1 : 0;
      // Reverses the offset of the constructor: entry 7 is stored as zoom 15.
      settings.REG_STATIC_MAP_ZOOM_LEVEL[k] = static_cast<uint32_t>(zooms_[k]->currentIndex() + 8);
    }
    save_settings(false);
    return true;
  }

 private:
  QCheckBox* maps_[6];
  QComboBox* zooms_[6];
};

class ImageViewerDialog : public DialogBase {
 public:
  ImageViewerDialog() : DialogBase(kImageViewerDialog) {
    add_label(QStringLiteral("Image Viewer"));
    path_ = add_path_row(this, "image_viewer_path", settings.REG_IMAGE_VIEWER_PATH);
    add_stretch();
  }

 protected:
  bool accept_values() override {
    settings.REG_IMAGE_VIEWER_PATH = cut_to_capacity(path_->text().toStdU16String(), kSettingTextCapacity);
    save_settings(false);
    return true;
  }

 private:
  QLineEdit* path_;
};

class BrowserSettingsDialog : public DialogBase {
 public:
  BrowserSettingsDialog() : DialogBase(kBrowserSettingsDialog) {
    add_label(QStringLiteral("Web Browser"));
    path_ = add_path_row(this, "browser_path", settings.REG_BROWSER_PATH);
    add_label(QStringLiteral("Log Count"));
    QStringList counts = kLogCounts;
    // "ALL" becomes entry 7, the upper bound of the clamp below; a larger stored count therefore
    // shows as "ALL".
    counts << QStringLiteral("ALL");
    logs_ = add_combo_box("log_count", counts, std::clamp(static_cast<int>(settings.REG_LOG_COUNT), 0, 7));
    decrypt_ = add_check_box("decrypt_hint", QStringLiteral("Decrypt Hint"), settings.REG_LOG_DECRYPT == 1);
    add_stretch();
  }

 protected:
  bool accept_values() override {
    settings.REG_BROWSER_PATH = cut_to_capacity(path_->text().toStdU16String(), kSettingTextCapacity);
    settings.REG_LOG_COUNT = static_cast<uint32_t>(logs_->currentIndex());
    settings.REG_LOG_DECRYPT = decrypt_->isChecked() ? 1 : 0;
    save_settings(false);
    return true;
  }

 private:
  QLineEdit* path_;
  QComboBox* logs_;
  QCheckBox* decrypt_;
};

}  // namespace

void browse_program_path(QWidget* owner, QLineEdit* edit) {
  std::u16string path = edit->text().toStdU16String();
  // Keeps the folder with its trailing slash: "/usr/bin/viewer" starts the choice in "/usr/bin/",
  // and a bare name or an empty edit starts it in "/".
  auto slash = path.rfind(u'/');
  path = slash == std::u16string::npos ? u"/" : path.substr(0, slash + 1);
  // The variable carries the start folder in and the chosen file out; the edit keeps its text when
  // nothing is chosen.
  if (choose_file(owner, path, u"", program_file_filters())) edit->setText(to_qstring(path));
}

int static_map_settings_dialog(DeviceFrame* frame) { return (new StaticMapSettingsDialog)->exec(frame); }
int image_viewer_dialog(DeviceFrame* frame) { return (new ImageViewerDialog)->exec(frame); }
int browser_settings_dialog(DeviceFrame* frame) { return (new BrowserSettingsDialog)->exec(frame); }

}  // namespace tovik
