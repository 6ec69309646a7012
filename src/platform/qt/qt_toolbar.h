// The toolbar: keyed tool buttons over one of the window's image lists, laid out left
// to right in rows, a customise dialog of check boxes, and the arrangement kept in the
// settings store under three strings.
#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_controls.h"
#include "platform/toolbar.h"

class QDialog;
class QToolButton;

namespace jorv::qt {

class QtToolbar;

class QtToolbarButton : public platform::ToolbarButton {
 public:
  QtToolbarButton(QtToolbar& toolbar, const platform::ToolbarButtonForm& form, QToolButton* button);
  const std::string& Key() const override { return form_.key; }
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override;
  std::int16_t Value() const override;
  void SetValue(std::int16_t value) override;
  platform::Status SetImage(const std::string& image_key) override;
  std::string Image() const override { return image_; }
  std::string ToolTipText() const override { return tooltip_; }
  void SetToolTipText(const std::string& text) override;
  std::string Description() const override { return form_.description; }

  QToolButton* Widget() const { return button_; }
  bool CheckStyle() const { return form_.check_style; }
  void ShowImage();

 private:
  QtToolbar& toolbar_;
  platform::ToolbarButtonForm form_;
  QToolButton* button_;
  std::string image_;
  std::string tooltip_;
  bool visible_ = true;
};

class QtToolbar : public QtControl<platform::Toolbar> {
 public:
  QtToolbar(QtWindow& window, const platform::ControlForm& control,
            const platform::ToolbarForm* form, platform::WindowHandle h);

  int ButtonCount() const override { return static_cast<int>(buttons_.size()); }
  platform::Result<platform::ToolbarButton*> Button(int index) override;
  platform::Status SetImageList(const std::string& image_list) override;
  std::string ImageList() const override { return image_list_; }
  platform::Twips ButtonWidth() const override;
  platform::Twips ButtonHeight() const override;
  void SetButtonWidth(platform::Twips width) override;
  void SetButtonHeight(platform::Twips height) override;
  void SetWidth(platform::Twips width) override;
  void SetHeight(platform::Twips height) override;
  void Refresh() override;
  void Customize() override;
  platform::Status SaveToolbar(const std::string& key1, const std::string& key2,
                               const std::string& key3) override;
  platform::Status RestoreToolbar(const std::string& key1, const std::string& key2,
                                  const std::string& key3) override;

  // --- for the buttons and the tests ---
  const platform::ImageListForm* CurrentImageList() const;
  int ImagePixels() const;
  // Places the visible buttons, left to right, in rows as wide as the toolbar.
  void Relayout();
  QtToolbarButton* FindButton(const std::string& key);

 protected:
  void ApplyPlace() override;

 private:
  std::vector<std::unique_ptr<QtToolbarButton>> buttons_;
  QPointer<QDialog> customise_;  // the customise dialog while it is open
  std::string image_list_;
  int asked_width_px_;
  int asked_height_px_;
  int button_width_px_;
  int button_height_px_;
};

}  // namespace jorv::qt
